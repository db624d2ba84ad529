// The save side of the AVI recording: a save worker takes the list that collected, writes its
// frames into one file and gives their blocks back for the next frames.
#include "archive/AviRecorder.h"

#include "platform/AviWriter.h"
#include "platform/TraceConsole.h"
#include "platform/WorkerThread.h"

#include <string>

namespace {

// Names tried when the picture time names a file that exists: "name (2).avi" and on.
constexpr int kMaxNameVariants = 99;

std::string NameVariant(const std::string& fileName, int n) {
    if (n == 1) {
        return fileName;
    }
    const auto dot = fileName.rfind('.');
    const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot);
    return stem + " (" + std::to_string(n) + ")" + ext;
}

} // namespace

int CAviRecorder::SwapFrameLists() {
    int n;
    if (!m_bFirstListSaving) {
        WriteTrace("m_saveRock = true %d\n", m_nFrameCount1);
        n = m_nFrameCount1;
        m_pSaveList = &m_frameList1;
        m_bFirstListSaving = TRUE;
    } else {
        WriteTrace("m_saveRock = false %d\n", m_nFrameCount2);
        n = m_nFrameCount2;
        m_pSaveList = &m_frameList2;
        m_bFirstListSaving = FALSE;
    }
    m_nFrameCount1 = 0;
    m_nFrameCount2 = 0;
    return n;
}

void CAviRecorder::FreeFrameList(int count) {
    // While capturing the blocks serve the next frames; else they are freed outside the lock.
    std::vector<FrameBlock> freed;
    const std::lock_guard<std::mutex> hold(m_lock);
    std::vector<FrameBlock>& to = m_bCapturing ? m_spareBlocks : freed;
    FrameList& list = m_bFirstListSaving ? m_frameList1 : m_frameList2;
    for (int i = 0; i < count; ++i) {
        FrameBlock& block = list[static_cast<std::size_t>(i)];
        if (block != nullptr) {
            m_heldBytes -= BlockBytes(block);
            --m_heldFrames;
            to.push_back(std::move(block));
        }
    }
}

void CAviRecorder::StartSave(const std::string& folder, const std::string& fileName) {
    auto job = std::make_unique<SaveJob>();
    {
        const std::lock_guard<std::mutex> hold(m_saveLock);
        job->ticket = m_nextTicket++;
    }
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_cuts.push_back(m_nQueued);
    }
    job->folder = folder;
    job->fileName = fileName;
    SaveJob* pJob = job.get();
    m_saveJobs.push_back(std::move(job));
    pJob->thread = std::thread(&CAviRecorder::SaveThreadProc, this, pJob);
}

void CAviRecorder::SaveThreadProc(SaveJob* job) {
    platform::LowerThreadPriority();
    Note(kNoteSaveStarted);
    WriteTrace("RECORD SAVE AVI\n");
    {
        // Saves run one after the other, in the order they were asked for.
        std::unique_lock<std::mutex> turn(m_saveLock);
        if (m_servingTicket != job->ticket) {
            WriteTrace("RECORD ROCK!!! \n");
        }
        m_saveTurn.wait(turn, [&] { return m_servingTicket == job->ticket; });
    }
    WriteTrace("RECORD OPEN!!! \n");
    int lost = 0;
    const BOOL saved = SaveAvi(job->folder, job->fileName, &lost);
    const WPARAM result = saved ? kSaved : (lost > 0 ? kSaveFailed : kNothingToSave);
    {
        const std::lock_guard<std::mutex> turn(m_saveLock);
        ++m_servingTicket;
        job->done = true;
    }
    m_saveTurn.notify_all();
    WriteTrace("RECORD Thread...!!\n");
    Note(kNoteSaveFinished, result, lost);
}

BOOL CAviRecorder::SaveAvi(const std::string& folder, const std::string& fileName, int* pLost) {
    int n;
    FrameList* list;
    {
        // Every picture handed over before this save was asked for is stored first.
        std::unique_lock<std::mutex> hold(m_lock);
        const std::uint64_t boundary = m_cuts.front();
        m_signal.wait(hold, [&] { return m_nStored >= boundary; });
        n = SwapFrameLists();
        list = m_pSaveList;
        m_cuts.pop_front();
        m_signal.notify_all();
    }
    // From here on new frames go to the other list; this one belongs to this save alone.
    if (n == 0 || (*list)[0] == nullptr) {
        FreeFrameList(n);
        WriteTrace("AVI tempPtr = NULL\n");
        return FALSE;
    }
    const BOOL written = WriteAvi(*list, n, folder, fileName);
    FreeFrameList(n);
    if (!written) {
        *pLost = n;
        const std::lock_guard<std::mutex> hold(m_lock);
        CountLost(n);
        return FALSE;
    }
    WriteTrace("AVIStreamSave OK\n");
    return TRUE;
}

BOOL CAviRecorder::WriteAvi(FrameList& list, int count, const std::string& folder,
                            const std::string& fileName) {
    platform::AviWriter writer;
    if (!writer.Open(folder)) {
        WriteTrace("open failed\n");
        return FALSE;
    }
    const BITMAPINFOHEADER& first = HeaderOf(list[0]);
    platform::AviStreamInfo info;
    info.fccType = platform::streamtypeVIDEO;
    info.fccHandler = 0;
    info.dwScale = kStreamScale;
    info.dwRate = kStreamRate;
    info.dwSuggestedBufferSize = first.biSizeImage;
    info.rcFrame = CRect(0, 0, first.biWidth, first.biHeight);
    if (!writer.CreateStream(info)) {
        WriteTrace("avi create failed\n");
        return FALSE;
    }
    if (!writer.SetFormat(list[0].get(), kHeaderBytes + ColourTableBytes(first))) {
        WriteTrace("AVIStreamSetFormat failed\n");
        return FALSE;
    }
    for (int i = 0; i < count; ++i) {
        const FrameBlock& block = list[static_cast<std::size_t>(i)];
        if (block == nullptr) {
            continue;
        }
        const BITMAPINFOHEADER& bih = HeaderOf(block);
        const BYTE* rows = block.get() + kHeaderBytes + ColourTableBytes(bih);
        if (!writer.Write(kPositionStep * static_cast<DWORD>(i), rows, bih.biSizeImage,
                          platform::AVIIF_KEYFRAME)) {
            WriteTrace("write  failed\n");
            return FALSE;
        }
    }
    std::string base = folder;
    if (base.empty() || base.back() != '/') {
        base += '/';
    }
    for (int n = 1; n <= kMaxNameVariants; ++n) {
        switch (writer.Commit(base + NameVariant(fileName, n))) {
        case platform::AviWriter::CommitResult::kDone:
            return TRUE;
        case platform::AviWriter::CommitResult::kNameTaken:
            continue;
        case platform::AviWriter::CommitResult::kFailed:
            WriteTrace("write  failed\n");
            return FALSE;
        }
    }
    WriteTrace("write  failed\n");
    return FALSE;
}
