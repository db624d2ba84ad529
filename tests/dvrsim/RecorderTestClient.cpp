/*
 * Acts as a recorder client over a loopback socket. Each request fills a fixed payload, and
 * SendPacket wraps it in a header: login packets use the login id and size, every other packet
 * uses the id taken from the last login reply. Incoming bytes collect in m_input. Receive cuts
 * packets out of it by finding the packet mark and reading the header's size, refilling through
 * ReadMore until a whole packet is there or the deadline passes. ReceiveCommand, Silent and
 * ClosedByPeer are built on Receive and ReadMore.
 */
#include "RecorderTestClient.h"

#include "support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// sizeof counts the char array's terminating zero, so one is taken off.
constexpr size_t MARK_LENGTH = sizeof(DVR_PACKET_MARK) - 1;
constexpr size_t READ_SIZE = 65536;

// Milliseconds left until end, clamped so a passed deadline gives 0 rather than a negative
// timeout.
int RemainingMs(std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

} // namespace

RecorderTestClient::~RecorderTestClient() {
    Close();
}

// Any earlier socket is closed first; returns false when the loopback connect fails.
bool RecorderTestClient::Connect(WORD wPort) {
    Close();
    m_nSocket = fixtures::ConnectToLoopback(wPort);
    return m_nSocket >= 0;
}

void RecorderTestClient::Close() {
    if (m_nSocket >= 0) {
        close(m_nSocket);
        m_nSocket = -1;
    }
}

// MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising SIGPIPE.
// Returns true only when one send call took every byte.
bool RecorderTestClient::SendRaw(const std::vector<BYTE>& bytes) {
    return send(m_nSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
}

// The payload is copied as nSize minus the header bytes, so the caller's buffer must hold that
// many: the login payload for SEND_LOGIN, the normal payload otherwise. Non-login packets carry
// m_szVersion, which only a received login reply sets.
bool RecorderTestClient::SendPacket(BYTE bySendCode, const BYTE* pPayload) {
    const bool bLogin = bySendCode == SEND_LOGIN;
    const int nSize = bLogin ? DVR_LOGIN_PACKET_SIZE : DVR_PACKET_SIZE;
    std::vector<BYTE> packet(static_cast<size_t>(nSize));
    BuildPacketHeader(packet.data(), bLogin ? DVR_LOGIN_PACKET_ID : m_szVersion,
                      static_cast<DWORD>(nSize), bLogin ? DVR_TYPE_LOGIN : DVR_TYPE_NORMAL,
                      CommandOfSendCode(bySendCode));
    std::memcpy(packet.data() + DVR_HEADER_SIZE, pPayload,
                static_cast<size_t>(nSize - DVR_HEADER_SIZE));
    return SendRaw(packet);
}

bool RecorderTestClient::Login(const char* szUser, const char* szPassword) {
    BYTE payload[DVR_LOGIN_PAYLOAD_SIZE];
    BuildLoginPayload(payload, szUser, szPassword);
    return SendPacket(SEND_LOGIN, payload);
}

bool RecorderTestClient::Live(WORD wSelChannel) {
    BYTE payload[DVR_PAYLOAD_SIZE];
    BuildLivePayload(payload, wSelChannel);
    return SendPacket(SEND_LIVE, payload);
}

bool RecorderTestClient::Stop() {
    BYTE payload[DVR_PAYLOAD_SIZE];
    BuildStopPayload(payload);
    return SendPacket(SEND_STOP, payload);
}

bool RecorderTestClient::Playback(BYTE bySelChannel, DWORD dwPlayStart, DWORD dwPlayEnd,
                                  DWORD dwPlayControl) {
    BYTE payload[DVR_PAYLOAD_SIZE];
    BuildRecorderPayload(payload, bySelChannel, dwPlayStart, dwPlayEnd, dwPlayControl);
    return SendPacket(SEND_PLAYBACK, payload);
}

bool RecorderTestClient::Ptz(BYTE byFunction, BYTE byDirection, BYTE byPtzCamera, BYTE byPtzType) {
    BYTE payload[DVR_PAYLOAD_SIZE];
    // MAKEWORD puts the function in the low byte and the direction in the high byte. The builder
    // takes the type before the camera.
    BuildPtzPayload(payload, MAKEWORD(byFunction, byDirection), byPtzType, byPtzCamera);
    return SendPacket(SEND_PTZ, payload);
}

bool RecorderTestClient::Alarm(WORD wAlarmConfig) {
    BYTE payload[DVR_PAYLOAD_SIZE];
    BuildAlarmPayload(payload, wAlarmConfig);
    return SendPacket(SEND_ALARM, payload);
}

bool RecorderTestClient::EventLog() {
    BYTE payload[DVR_PAYLOAD_SIZE];
    BuildEventLogPayload(payload);
    return SendPacket(SEND_EVENTLOG, payload);
}

bool RecorderTestClient::Watchdog() {
    BYTE payload[DVR_PAYLOAD_SIZE];
    BuildWatchdogPayload(payload);
    return SendPacket(SEND_WATCHDOG, payload);
}

// Waits up to nTimeoutMs for data, then appends one read of up to 65536 bytes to m_input and
// records its size in m_readSizes. A zero or failed read marks the peer closed, after which every
// call returns false at once.
bool RecorderTestClient::ReadMore(int nTimeoutMs) {
    if (m_nSocket < 0 || m_bPeerClosed) {
        return false;
    }
    if (!fixtures::WaitReadable(m_nSocket, nTimeoutMs)) {
        return false;
    }
    std::vector<BYTE> buffer(READ_SIZE);
    const ssize_t nRead = recv(m_nSocket, buffer.data(), buffer.size(), 0);
    if (nRead <= 0) {
        m_bPeerClosed = true;
        return false;
    }
    m_readSizes.push_back(static_cast<size_t>(nRead));
    m_input.insert(m_input.end(), buffer.begin(), buffer.begin() + nRead);
    return true;
}

std::optional<ReceivedPacket> RecorderTestClient::Receive(int nTimeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (;;) {
        // The recorder's ids start with the mark: bytes before it belong to no packet. A tail
        // that may be the start of a mark stays.
        const int nMark = FindPacketMark(m_input.data(), static_cast<int>(m_input.size()));
        // Bytes before a found mark belong to no packet and are dropped. With no mark found, the
        // last MARK_LENGTH - 1 bytes stay, since they may begin a mark that the next read
        // completes; with fewer bytes than a mark, nothing is dropped. Every dropped byte is
        // counted in m_nSkipped.
        const bool bFound = nMark >= 0;
        const size_t nDrop = bFound                          ? static_cast<size_t>(nMark)
                             : m_input.size() >= MARK_LENGTH ? m_input.size() - (MARK_LENGTH - 1)
                                                             : 0;
        m_nSkipped += nDrop;
        m_input.erase(m_input.begin(), m_input.begin() + static_cast<long>(nDrop));
        // The header is read only once a full fixed packet is buffered. A size below
        // DVR_PACKET_SIZE still consumes the fixed packet, so no packet is ever shorter than
        // header plus payload.
        if (bFound && m_input.size() >= static_cast<size_t>(DVR_PACKET_SIZE)) {
            const DVR_PACKET_HEADER header = ReadPacketHeader(m_input.data());
            const size_t nSize = std::max<size_t>(header.dwStructSize, DVR_PACKET_SIZE);
            if (m_input.size() >= nSize) {
                ReceivedPacket packet;
                packet.header = header;
                // The payload is the fixed part after the header. The data is whatever the
                // header's size adds beyond it, and is empty when the size is the fixed one.
                packet.payload.assign(m_input.begin() + DVR_HEADER_SIZE,
                                      m_input.begin() + DVR_PACKET_SIZE);
                packet.data.assign(m_input.begin() + DVR_PACKET_SIZE,
                                   m_input.begin() + static_cast<long>(nSize));
                m_input.erase(m_input.begin(), m_input.begin() + static_cast<long>(nSize));
                // A login reply sets the id and m_byVersion used by every later SendPacket.
                if (header.dwCommand == COMMAND_R_LOGIN) {
                    std::memcpy(m_szVersion, header.szPacketID, DVR_PACKET_ID_SIZE);
                    m_byVersion = DetectVersion(m_szVersion);
                }
                return packet;
            }
        }
        // Waits only for the time left on the single deadline, so repeated partial reads cannot
        // stretch the timeout.
        if (!ReadMore(RemainingMs(end))) {
            return std::nullopt;
        }
    }
}

// Reads up to nSkip + 1 packets under one shared deadline, discarding those with other commands;
// nSkip 0 means the next packet must match. Returns nullopt if no packet arrives in time or none
// of them matches.
std::optional<ReceivedPacket> RecorderTestClient::ReceiveCommand(DWORD dwCommand, int nSkip,
                                                                 int nTimeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    for (int i = 0; i <= nSkip; ++i) {
        std::optional<ReceivedPacket> packet = Receive(RemainingMs(end));
        if (!packet || packet->header.dwCommand == dwCommand) {
            return packet;
        }
    }
    return std::nullopt;
}

// True when no bytes arrive within nMs. It stops at the first read or when the peer closes, and a
// closed peer with nothing new counts as silent. Any bytes that did arrive stay buffered for
// Receive.
bool RecorderTestClient::Silent(int nMs) {
    const size_t nBefore = m_input.size();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    while (RemainingMs(end) > 0) {
        if (ReadMore(RemainingMs(end))) {
            break;
        }
        if (m_bPeerClosed) {
            break;
        }
    }
    return m_input.size() == nBefore;
}

// Keeps reading and buffering until the peer closes or the time runs out, then reports whether the
// peer closed.
bool RecorderTestClient::ClosedByPeer(int nTimeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    while (!m_bPeerClosed && RemainingMs(end) > 0) {
        ReadMore(RemainingMs(end));
    }
    return m_bPeerClosed;
}
