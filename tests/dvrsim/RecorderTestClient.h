#pragma once
// A plain blocking client of the recorder, built from the wire-format code alone: it sends the
// client's packets and splits what arrives into packets by their "DVR PACKET" header, counting
// any bytes between packets. Every wait is bounded.

#include "link/DvrPacket.h"

#include <optional>
#include <string>
#include <vector>

struct ReceivedPacket {
    DVR_PACKET_HEADER header{};
    std::vector<BYTE> payload; // 32 bytes
    std::vector<BYTE> data;    // the data block
    DWORD Word(int n) const { return PayloadWord(payload.data(), n); }
};

class RecorderTestClient {
public:
    static constexpr int WAIT_MS = 5000;

    RecorderTestClient() = default;
    ~RecorderTestClient();
    RecorderTestClient(const RecorderTestClient&) = delete;
    RecorderTestClient& operator=(const RecorderTestClient&) = delete;

    bool Connect(WORD wPort);
    void Close();

    // The client's packets, carrying the packet id of the last login reply.
    bool Login(const char* szUser, const char* szPassword);
    bool Live(WORD wSelChannel);
    bool Stop();
    bool Playback(BYTE bySelChannel, DWORD dwPlayStart, DWORD dwPlayEnd, DWORD dwPlayControl);
    bool Ptz(BYTE byFunction, BYTE byDirection, BYTE byPtzCamera, BYTE byPtzType);
    bool Alarm(WORD wAlarmConfig);
    bool EventLog();
    bool Watchdog();
    bool SendRaw(const std::vector<BYTE>& bytes);

    // The next packet; nothing when none arrives in time or the connection ends.
    std::optional<ReceivedPacket> Receive(int nTimeoutMs = WAIT_MS);
    // The next packet with this command, skipping at most nSkip others.
    std::optional<ReceivedPacket> ReceiveCommand(DWORD dwCommand, int nSkip = 100,
                                                 int nTimeoutMs = WAIT_MS);
    // True when nothing at all arrives for that long.
    bool Silent(int nMs);
    // True when the recorder closes the connection within the time.
    bool ClosedByPeer(int nTimeoutMs = WAIT_MS);
    // The sizes of the reads so far, and the bytes found between packets.
    const std::vector<size_t>& ReadSizes() const { return m_readSizes; }
    size_t BytesBetweenPackets() const { return m_nSkipped; }
    // The login reply's version, as the link keeps it.
    BYTE Version() const { return m_byVersion; }

private:
    bool SendPacket(BYTE bySendCode, const BYTE* pPayload);
    // Reads what is there within the time; false on timeout or end of connection.
    bool ReadMore(int nTimeoutMs);

    int m_nSocket = -1;
    bool m_bPeerClosed = false;
    char m_szVersion[DVR_PACKET_ID_SIZE] = {};
    BYTE m_byVersion = DVR_VERSION_2;
    std::vector<BYTE> m_input;
    std::vector<size_t> m_readSizes;
    size_t m_nSkipped = 0;
};
