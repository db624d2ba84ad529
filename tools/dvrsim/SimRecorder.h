#pragma once
// What all connections of one simulator share: the options, the recorder's identity, its
// archive, its cameras, the pictures, the stall state, the log and the counters. The loop
// thread uses all of it; the control calls (faults, stall, resume, counters, camera views)
// may come from any thread.

#include "dvrsim/DvrSimCounters.h"
#include "dvrsim/DvrSimOptions.h"
#include "dvrsim/JpegEncoder.h"
#include "dvrsim/PtzCamera.h"
#include "dvrsim/SimArchive.h"
#include "dvrsim/SimImage.h"
#include "dvrsim/SimLog.h"
#include "link/DvrPacket.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <vector>

class SimRecorder {
public:
    // Pictures kept ready per channel when sending as fast as the connection takes them.
    static constexpr int CACHED_FRAMES = 8;

    explicit SimRecorder(const DvrSimOptions& options);

    const DvrSimOptions& Options() const { return m_options; }
    const char (&PacketId() const)[DVR_PACKET_ID_SIZE] { return m_szPacketId; }
    BYTE Version() const { return m_byVersion; }
    const SimArchive& Archive() const { return m_archive; }
    SimLog& Log() { return m_log; }
    std::mt19937& Random() { return m_random; }

    // The archive's now: pinned, or the clock.
    std::int64_t CalendarNow() const { return CalendarNow(m_options); }
    static std::int64_t CalendarNow(const DvrSimOptions& options);
    bool CheckLogin(const std::string& strUser, const std::string& strPassword) const;

    // A channel's picture as the camera sees it at nNowUs. Field parity follows nFrame (even
    // frames are odd fields, which carry the index pattern).
    std::vector<BYTE> Picture(int nChannel, unsigned nFrame, std::int64_t nNowUs,
                              std::int64_t nSceneMs, const std::string& strCaption,
                              const std::string& strClock);
    // Encodes the pictures served when sending as fast as possible.
    void Prewarm(std::int64_t nNowUs);

    bool PtzCommand(int nChannel, BYTE byFunction, BYTE byDirection, std::int64_t nNowUs);
    // Where the camera looks at nNowUs (a running function has moved it on).
    PtzView CameraView(int nChannel, std::int64_t nNowUs);

    DvrSimFaults Faults() const;
    void SetFaults(const DvrSimFaults& faults);
    // True while nothing may be sent; ends a timed stall that is due.
    bool IsStalled(std::int64_t nNowUs);
    // Counts a packet that goes out; may begin the stall the faults ask for.
    void NotePacketSent(std::int64_t nNowUs);
    void Stall();
    void Resume();
    // When a timed stall ends (INT64_MAX when none).
    std::int64_t StallDeadlineUs() const;
    // Whether a live picture of the channel (0-based) is held back by the channel cut; the
    // cut's clock starts with the first live picture asked about.
    bool IsChannelCut(int nChannel, std::int64_t nNowUs);

    void Count(const std::function<void(DvrSimCounters&)>& change);
    DvrSimCounters Counters() const;
    bool WaitUntil(const std::function<bool(const DvrSimCounters&)>& condition,
                   int nTimeoutMs) const;

private:
    struct CachedPicture {
        bool bValid = false;
        PtzView view;
        std::vector<BYTE> jpeg;
    };

    std::vector<BYTE> Render(int nChannel, bool bOddField, const PtzView& view,
                             std::int64_t nSceneMs, const std::string& strCaption,
                             const std::string& strClock);
    void SetStalled(bool bStalled, std::int64_t nUntilUs);

    const DvrSimOptions m_options;
    char m_szPacketId[DVR_PACKET_ID_SIZE];
    BYTE m_byVersion;
    SimArchive m_archive;
    SimLog m_log;
    std::mt19937 m_random;
    SimImage m_image;
    JpegEncoder m_encoder;
    std::vector<std::vector<CachedPicture>> m_cache;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<PtzCamera> m_cameras;
    DvrSimFaults m_faults;
    DvrSimCounters m_counters;
    int m_nSentSinceArmed;
    bool m_bStallUsed;
    std::int64_t m_nStallUntilUs;
    std::int64_t m_nFirstLiveUs = -1;
};
