#pragma once
// One client connection: reads the client's packets (whatever bytes arrive), answers them,
// streams live or playback pictures and alarm reports, and writes through a queue so that a
// slow client never holds up the loop. Runs on the simulator's loop thread only.

#include "dvrsim/SimRecorder.h"
#include "link/DvrPacket.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class SimConnection {
public:
    // The largest packet a client sends (its whole send buffer).
    static constexpr int MAX_CLIENT_PACKET = 1024;
    // Pictures waiting in the queue before new ones are held back (or dropped at a fixed rate).
    static constexpr size_t MAX_QUEUED_PICTURES = 2;

    SimConnection(int nSocket, int nId, SimRecorder& recorder);
    ~SimConnection();
    SimConnection(const SimConnection&) = delete;
    SimConnection& operator=(const SimConnection&) = delete;

    int Socket() const { return m_nSocket; }
    bool IsClosed() const { return m_nSocket < 0; }
    // POLLIN, plus POLLOUT while bytes are due to be written.
    short PollEvents(std::int64_t nNowUs) const;
    // When Tick or the writer wants to run again (INT64_MAX when only input can wake it).
    std::int64_t NextDeadlineUs(std::int64_t nNowUs) const;

    void OnReadable(std::int64_t nNowUs);
    void OnWritable(std::int64_t nNowUs);
    // Queues the pictures and reports that are due.
    void Tick(std::int64_t nNowUs);

private:
    enum class Stream { None, Live, Playback };

    struct OutItem {
        std::vector<BYTE> bytes;
        size_t nSent = 0;
        bool bPicture = false;
        bool bPauseAfter = false;
    };

    void Close(const char* szReason);
    void ParseInput(std::int64_t nNowUs);
    // Logs and counts bytes thrown away while looking for a packet, then forgets them.
    void ReportSkipped(size_t& nSkipped);
    void HandlePacket(const DVR_PACKET_HEADER& header, const BYTE* pPayload, int nPayloadLen,
                      std::int64_t nNowUs);
    void OnLogin(const BYTE* pPayload, int nPayloadLen, std::string& strNote);
    void OnLive(const BYTE* pPayload, std::int64_t nNowUs, std::string& strNote);
    void OnStop(std::string& strNote);
    void OnRecorder(const BYTE* pPayload, std::int64_t nNowUs, std::string& strNote);
    void OnPtz(const BYTE* pPayload, std::int64_t nNowUs, std::string& strNote);
    void OnAlarm(const BYTE* pPayload, std::int64_t nNowUs, std::string& strNote);
    void OnEventLog(std::string& strNote);

    void StartStream(Stream stream, int nChannel, std::int64_t nNowUs);
    void ProduceStream(std::int64_t nNowUs);
    bool ProducePicture(std::int64_t nNowUs);
    void ProduceAlarm(std::int64_t nNowUs);
    void SendPlayResult(DWORD dwResult, int nChannel);
    // Queues one recorder packet, applying the faults; false when nothing may be sent.
    bool SendPacket(DWORD dwCommand, const BYTE* pPayload, std::vector<BYTE> data, bool bPicture);
    size_t QueuedPictures() const;
    int ChannelsStreamed() const;
    std::int64_t PictureIntervalUs() const;

    int m_nSocket;
    const int m_nId;
    SimRecorder& m_recorder;
    std::vector<BYTE> m_input;
    std::deque<OutItem> m_output;
    std::int64_t m_nWriteReadyUs;
    std::int64_t m_nNowUs;
    bool m_bCloseWhenDrained;
    bool m_bLoggedIn;
    int m_nPacketsSent;
    unsigned m_nPicturesSent;

    Stream m_stream;
    int m_nStreamChannel; // 0 for all channels, else 1-based
    int m_nNextChannel;   // position in the channel rotation
    std::int64_t m_nNextPictureUs;
    std::vector<unsigned> m_frames;
    bool m_bReverse;
    int m_nRate;
    std::int64_t m_nPositionMs;

    bool m_bAlarmReports;
    std::int64_t m_nNextAlarmUs;
};
