/*
 * Holds the state that every connection of one simulator shares, and guards its changing parts
 * with one mutex. Picture moves the channel's PTZ camera on under the lock, then draws and encodes
 * outside it. When no frame rate is set, it reuses a per-channel ring of cached encodings.
 * NotePacketSent, IsStalled, Stall and Resume all change the stall state through SetStalled, which
 * expects the mutex to be held. Every counter change notifies the condition variable that
 * WaitUntil waits on.
 */
#include "dvrsim/SimRecorder.h"

#include "dvrsim/ChannelMarkPainter.h"
#include "dvrsim/LocalTime.h"
#include "dvrsim/SceneRenderer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <limits>

namespace {

constexpr std::int64_t US_PER_MS = 1000;
constexpr std::int64_t NO_DEADLINE = std::numeric_limits<std::int64_t>::max();
// Scene time between the prepared pictures of a channel.
constexpr std::int64_t CACHED_FRAME_STEP_MS = 100;

// Compares the start of strText with DVR_PACKET_MARK, first folding each lowercase ASCII letter of
// the text to uppercase.
bool StartsWithMark(const std::string& strText) {
    const size_t nLen = std::strlen(DVR_PACKET_MARK);
    if (strText.size() < nLen) {
        return false;
    }
    for (size_t i = 0; i < nLen; ++i) {
        char c = strText[i];
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
        if (c != DVR_PACKET_MARK[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

SimRecorder::SimRecorder(const DvrSimOptions& options)
    : m_options(options), m_szPacketId{}, m_byVersion(DVR_VERSION_3),
      m_archive(options.nArchiveDays), m_log(options.bQuiet, options.logSink),
      m_random(options.nSeed), m_image(options.nWidth, options.nHeight),
      m_cache(static_cast<size_t>(options.nChannels),
              std::vector<CachedPicture>(static_cast<size_t>(CACHED_FRAMES))),
      m_cameras(static_cast<size_t>(options.nChannels)), m_faults(options.faults),
      m_nSentSinceArmed(0), m_bStallUsed(false), m_nStallUntilUs(0) {
    // Every packet must carry "DVR PACKET" for the client to see it, whatever the version.
    const std::string strId = StartsWithMark(options.strVersion)
                                  ? options.strVersion
                                  : std::string(DVR_PACKET_MARK) + options.strVersion;
    // The array starts zeroed and at most DVR_PACKET_ID_SIZE - 1 bytes are copied, so a long id is
    // cut and a terminating zero remains.
    std::memcpy(m_szPacketId, strId.data(),
                std::min(strId.size(), static_cast<size_t>(DVR_PACKET_ID_SIZE - 1)));
    // The version comes from the id as stored, after any mark was added and any cut was made.
    m_byVersion = DetectVersion(m_szPacketId);
}

std::int64_t SimRecorder::CalendarNow(const DvrSimOptions& options) {
    return options.tNow != 0 ? options.tNow : static_cast<std::int64_t>(std::time(nullptr));
}

bool SimRecorder::CheckLogin(const std::string& strUser, const std::string& strPassword) const {
    return !Faults().bRefuseLogin && strUser == m_options.strUser &&
           strPassword == m_options.strPassword;
}

std::vector<BYTE> SimRecorder::Render(int nChannel, bool bOddField, const PtzView& view,
                                      std::int64_t nSceneMs, const std::string& strCaption,
                                      const std::string& strClock) {
    // Draws into the one shared m_image, the scene first and the channel mark over it, then
    // encodes it; Picture calls this after releasing the mutex.
    SceneRenderer::Render(m_image, nChannel, view, nSceneMs, strCaption, strClock);
    ChannelMarkPainter::Paint(m_image, nChannel, bOddField);
    return m_encoder.Encode(m_image, m_options.nQuality);
}

std::vector<BYTE> SimRecorder::Picture(int nChannel, unsigned nFrame, std::int64_t nNowUs,
                                       std::int64_t nSceneMs, const std::string& strCaption,
                                       const std::string& strClock) {
    PtzView view;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        PtzCamera& camera = m_cameras[static_cast<size_t>(nChannel)];
        // The camera is moved on under the mutex because PtzCommand and CameraView work on the
        // same camera.
        camera.Advance(nNowUs / US_PER_MS);
        view = camera.View();
    }
    const bool bOddField = nFrame % 2 == 0;
    // With a frame rate set, every picture is drawn fresh; a rate of zero uses the cache.
    if (m_options.nFps != 0) {
        return Render(nChannel, bOddField, view, nSceneMs, strCaption, strClock);
    }
    // The slot is nFrame modulo CACHED_FRAMES, so frame 11 reuses slot 3; the even slot count
    // keeps each slot's field parity fixed.
    CachedPicture& cached =
        m_cache[static_cast<size_t>(nChannel)][nFrame % static_cast<unsigned>(CACHED_FRAMES)];
    // Only the camera view is compared, so a cached picture keeps the scene time, caption and
    // clock it was first drawn with.
    if (!cached.bValid || !(cached.view == view)) {
        cached.jpeg = Render(nChannel, bOddField, view, nSceneMs, strCaption, strClock);
        cached.view = view;
        // An empty encoding leaves the slot invalid, so the next request tries again.
        cached.bValid = !cached.jpeg.empty();
    }
    return cached.jpeg;
}

void SimRecorder::Prewarm(std::int64_t nNowUs) {
    // Fills all slots of every channel with one clock text, scene times 0, 100 ... 700 ms, and
    // captions CAM1, CAM2 and so on.
    const std::string strClock = LocalTime::FromCalendar(CalendarNow()).Text();
    for (int nChannel = 0; nChannel < m_options.nChannels; ++nChannel) {
        for (int nFrame = 0; nFrame < CACHED_FRAMES; ++nFrame) {
            Picture(nChannel, static_cast<unsigned>(nFrame), nNowUs, nFrame * CACHED_FRAME_STEP_MS,
                    "CAM" + std::to_string(nChannel + 1), strClock);
        }
    }
}

bool SimRecorder::PtzCommand(int nChannel, BYTE byFunction, BYTE byDirection, std::int64_t nNowUs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cameras[static_cast<size_t>(nChannel)].Command(byFunction, byDirection,
                                                            nNowUs / US_PER_MS);
}

PtzView SimRecorder::CameraView(int nChannel, std::int64_t nNowUs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    PtzCamera& camera = m_cameras[static_cast<size_t>(nChannel)];
    camera.Advance(nNowUs / US_PER_MS);
    return camera.View();
}

DvrSimFaults SimRecorder::Faults() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_faults;
}

void SimRecorder::SetFaults(const DvrSimFaults& faults) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults = faults;
    // New faults restart the count toward nStallAfter and allow the automatic stall once more.
    m_nSentSinceArmed = 0;
    m_bStallUsed = false;
}

void SimRecorder::SetStalled(bool bStalled, std::int64_t nUntilUs) {
    // Callers hold m_mutex; the log line is written only when the state changes.
    if (m_counters.bStalled != bStalled) {
        m_log.Line(bStalled ? "-- stalled: nothing is sent" : "-- answering again");
    }
    m_counters.bStalled = bStalled;
    m_nStallUntilUs = nUntilUs;
    m_changed.notify_all();
}

bool SimRecorder::IsStalled(std::int64_t nNowUs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // A zero deadline lasts until Resume; otherwise the stall ends at the first check made at or
    // after the deadline.
    if (m_counters.bStalled && m_nStallUntilUs != 0 && nNowUs >= m_nStallUntilUs) {
        SetStalled(false, 0);
    }
    return m_counters.bStalled;
}

void SimRecorder::NotePacketSent(std::int64_t nNowUs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_counters.nPacketsSent;
    ++m_nSentSinceArmed;
    // Fires once per arming: nStallAfter 5 stalls on the fifth packet after SetFaults, for
    // nStallForMs or, when that is zero, until Resume.
    if (m_faults.nStallAfter > 0 && !m_bStallUsed && m_nSentSinceArmed >= m_faults.nStallAfter) {
        m_bStallUsed = true;
        SetStalled(true, m_faults.nStallForMs > 0 ? nNowUs + m_faults.nStallForMs * US_PER_MS : 0);
    }
    m_changed.notify_all();
}

void SimRecorder::Stall() {
    std::lock_guard<std::mutex> lock(m_mutex);
    SetStalled(true, 0);
}

void SimRecorder::Resume() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Marking the stall used stops a pending nStallAfter from stalling again after a manual
    // resume.
    m_bStallUsed = true;
    SetStalled(false, 0);
}

std::int64_t SimRecorder::StallDeadlineUs() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counters.bStalled && m_nStallUntilUs != 0 ? m_nStallUntilUs : NO_DEADLINE;
}

void SimRecorder::Count(const std::function<void(DvrSimCounters&)>& change) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The change runs under the mutex, so it must not call methods of this class that lock it.
    change(m_counters);
    m_changed.notify_all();
}

DvrSimCounters SimRecorder::Counters() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_counters;
}

bool SimRecorder::WaitUntil(const std::function<bool(const DvrSimCounters&)>& condition,
                            int nTimeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is tested before waiting, so a condition that is already true returns at once;
    // false means it was still unmet at the timeout.
    return m_changed.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                              [&] { return condition(m_counters); });
}

bool SimRecorder::IsChannelCut(int nChannel, std::int64_t nNowUs) {
    const DvrSimFaults faults = Faults();
    // The first call for any channel, cut or not, starts the cut's clock.
    if (m_nFirstLiveUs < 0) {
        m_nFirstLiveUs = nNowUs;
    }
    // nCutChannel is 1-based, so zero cuts no channel.
    if (faults.nCutChannel != nChannel + 1) {
        return false;
    }
    const std::int64_t nSinceMs = (nNowUs - m_nFirstLiveUs) / US_PER_MS;
    // nCutAfterMs 2000 with nCutForMs 3000 holds pictures back from 2 s until just before 5 s;
    // nCutForMs 0 keeps the cut with no end.
    return nSinceMs >= faults.nCutAfterMs &&
           (faults.nCutForMs == 0 || nSinceMs < faults.nCutAfterMs + faults.nCutForMs);
}
