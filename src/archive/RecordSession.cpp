/*
 * Holds one recording's state for the archive window. Start resets the time left and the failure
 * and refusal flags and fixes the folder. SegmentPassed counts the time down. NotePictureDrawn and
 * Captured decide when a capture is due. SaveStarted and SaveFinished count running saves, so a
 * failure is told only after the last one ends.
 */
#include "archive/RecordSession.h"

#include "platform/UserPaths.h"

#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

constexpr const char* kDefaultRecordFolder = "RECORD";

constexpr int kSegmentLengths[] = {3000,  5000,  10000, 15000, 20000, 25000, 30000,
                                   35000, 40000, 45000, 50000, 55000, 60000};
constexpr int kDefaultSegmentLength = 15000;

} // namespace

int CRecordSession::SegmentLength(BYTE byRecordDuration) {
    const int choice = byRecordDuration;
    // Choice 1 gives 3000 ms and 13 gives 60000; 0 and 14 or above give 15000.
    if (choice >= 1 && choice <= static_cast<int>(std::size(kSegmentLengths))) {
        return kSegmentLengths[choice - 1];
    }
    return kDefaultSegmentLength;
}

std::string CRecordSession::EnterRecordFolder(const std::string& folder, BOOL* pFellBack) {
    namespace fs = std::filesystem;
    std::error_code error;
    const std::string wanted = folder.empty() ? platform::HomeDir() : folder;
    if (pFellBack != nullptr) {
        *pFellBack = FALSE;
    }
    // An existing folder comes back absolute and normalized, with *pFellBack left FALSE.
    if (platform::IsDirectory(wanted)) {
        return fs::absolute(wanted, error).lexically_normal().string();
    }
    if (pFellBack != nullptr) {
        *pFellBack = TRUE;
    }
    // Otherwise "RECORD" below the working folder is used if it is a folder, else the working
    // folder itself.
    const fs::path here = fs::current_path(error);
    const fs::path fallback = here / kDefaultRecordFolder;
    if (platform::IsDirectory(fallback.string())) {
        return fallback.string();
    }
    return here.string();
}

void CRecordSession::Start(const std::string& strFolder) {
    m_nRemain = kRecordTotalMs;
    m_bRecording = TRUE;
    // The folder is fixed for the whole recording; the process's folder never changes.
    m_strFolder = strFolder;
    m_bSaveFailed = FALSE;
    m_bSaveFailureShown = FALSE;
    m_bRefusalTold = FALSE;
    m_bCaptureOn = TRUE;
}

void CRecordSession::EndCapture() {
    m_bCaptureOn = FALSE;
    m_bNewPicture = FALSE;
}

int CRecordSession::SegmentPassed(int nSegmentMs) {
    // No floor at zero: for example, 1200000 less 80 segments of 15000 gives 0, and a further
    // segment makes it negative.
    m_nRemain -= nSegmentMs;
    return m_nRemain;
}

BOOL CRecordSession::NotePictureDrawn() {
    // Only the first picture after a capture returns TRUE; nothing counts while not recording.
    if (!m_bRecording || m_bNewPicture) {
        return FALSE;
    }
    m_bNewPicture = TRUE;
    return TRUE;
}

void CRecordSession::SaveStarted() {
    ++m_nSavesRunning;
}

void CRecordSession::SaveFinished() {
    // A finish without a matching start leaves the count at zero.
    if (m_nSavesRunning > 0) {
        --m_nSavesRunning;
    }
}

BOOL CRecordSession::TakeFailureToTell() {
    if (!m_bSaveFailed || m_nSavesRunning != 0 || m_bSaveFailureShown) {
        return FALSE;
    }
    m_bSaveFailureShown = TRUE;
    return TRUE;
}

BOOL CRecordSession::TakeRefusalToTell() {
    if (m_bRefusalTold) {
        return FALSE;
    }
    m_bRefusalTold = TRUE;
    return TRUE;
}
