/*
 * Plays the recorder's end of the link over loopback TCP. The constructor listens on a free port,
 * and Accept takes one client at a time, dropping any earlier one. Read takes whole packets framed
 * by a 28-byte header whose little-endian size field counts the whole packet. Send writes bytes
 * the test built with RecorderPacket or WithStructSize. Pending, Delivered and ClientClosed read
 * the kernel's socket queues, so tests can wait on them.
 */
#include "support/ScriptedRecorder.h"

#include "support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace fixtures {
namespace {

// Little-endian: bytes 01 02 00 00 give 0x0201, which is 513.
std::uint32_t Le(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutLe(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

} // namespace

std::uint32_t ClientPacket::Word(int n) const {
    // Word n starts after the 28-byte header, so n = 2 reads bytes 36 to 39. A packet too short
    // for the word gives 0.
    const std::size_t at = 28 + 4 * static_cast<std::size_t>(n);
    return at + 4 <= bytes.size() ? Le(bytes.data() + at) : 0;
}

std::string ClientPacket::Text(int offset, int width) const {
    std::string text;
    // Stops at width characters, at the first NUL or at the end of the packet, whichever comes
    // first.
    for (int i = 0; i < width && static_cast<std::size_t>(offset + i) < bytes.size(); ++i) {
        const char c = static_cast<char>(bytes[static_cast<std::size_t>(offset + i)]);
        if (c == '\0') {
            break;
        }
        text += c;
    }
    return text;
}

ScriptedRecorder::ScriptedRecorder() {
    m_listen = ListenOnLoopback(m_port);
}

ScriptedRecorder::~ScriptedRecorder() {
    CloseClient();
    StopListening();
}

// m_port already holds the port bound the first time, so the client finds the recorder at the same
// address.
bool ScriptedRecorder::ListenAgain() {
    if (m_listen < 0) {
        m_listen = ListenOnLoopback(m_port);
    }
    return m_listen >= 0;
}

bool ScriptedRecorder::Accept(int timeoutMs) {
    // Waiting first keeps accept from blocking past the timeout. Any earlier client is closed
    // before the new one replaces it.
    if (m_listen < 0 || !WaitReadable(m_listen, timeoutMs)) {
        return false;
    }
    CloseClient();
    m_client = accept(m_listen, nullptr, nullptr);
    return m_client >= 0;
}

int ScriptedRecorder::Pending() const {
    int n = 0;
    if (m_client >= 0) {
        // FIONREAD gives the count of received bytes not yet read; without a client the count is
        // 0.
        ioctl(m_client, FIONREAD, &n);
    }
    return n;
}

bool ScriptedRecorder::Delivered() const {
    int unacknowledged = 0;
    // SIOCOUTQ gives the bytes the peer has not yet acknowledged, and 0 means the client's kernel
    // holds everything. With no client, everything counts as delivered.
    return m_client < 0 || (ioctl(m_client, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged == 0);
}

// The timeout applies to each wait rather than to the whole read. Failure comes on a timeout, an
// end of stream or an error.
bool ScriptedRecorder::ReadExact(std::uint8_t* out, std::size_t n, int timeoutMs) {
    std::size_t got = 0;
    while (got < n) {
        if (!WaitReadable(m_client, timeoutMs)) {
            return false;
        }
        const ssize_t r = recv(m_client, out + got, n - got, 0);
        if (r <= 0) {
            return false;
        }
        got += static_cast<std::size_t>(r);
    }
    return true;
}

bool ScriptedRecorder::Read(ClientPacket& packet, int timeoutMs) {
    if (m_client < 0) {
        return false;
    }
    packet.bytes.assign(28, 0);
    if (!ReadExact(packet.bytes.data(), 28, timeoutMs)) {
        return false;
    }
    // Size, type and command sit at offsets 16, 20 and 24. A size of 100 passes the check and 72
    // more bytes are read; a size below 28 or above 4096 makes Read fail.
    packet.size = Le(packet.bytes.data() + 16);
    packet.type = Le(packet.bytes.data() + 20);
    packet.command = Le(packet.bytes.data() + 24);
    if (packet.size < 28 || packet.size > 4096) {
        return false;
    }
    packet.bytes.resize(packet.size);
    return ReadExact(packet.bytes.data() + 28, packet.size - 28, timeoutMs);
}

std::vector<ClientPacket> ScriptedRecorder::ReadAll() {
    std::vector<ClientPacket> packets;
    ClientPacket p;
    // Reads only while bytes are already queued, giving each packet 200 ms to complete, and stops
    // at the first failure.
    while (Pending() > 0 && Read(p, 200)) {
        packets.push_back(p);
    }
    return packets;
}

void ScriptedRecorder::Send(const Bytes& bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return rather than a SIGPIPE, and sending
        // then stops without a report.
        const ssize_t n = send(m_client, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(n);
    }
}

bool ScriptedRecorder::ClientClosed(int timeoutMs) {
    if (m_client < 0) {
        return true;
    }
    std::uint8_t scratch[4096];
    // Pending bytes are read and discarded. An end of stream or an error counts as closed, and
    // silence for timeoutMs does not.
    while (WaitReadable(m_client, timeoutMs)) {
        const ssize_t n = recv(m_client, scratch, sizeof(scratch), 0);
        if (n <= 0) {
            return true;
        }
    }
    return false;
}

void ScriptedRecorder::StopListening() {
    if (m_listen >= 0) {
        close(m_listen);
        m_listen = -1;
    }
}

void ScriptedRecorder::CloseClient() {
    if (m_client >= 0) {
        close(m_client);
        m_client = -1;
    }
}

// Layout: the version text in 16 bytes (cut at 16, zero-filled), then size, type and command, up
// to eight words at 28 to 59, and the data from 60. Four data bytes give a 64-byte packet that
// announces 64. Words past the eighth are dropped.
Bytes RecorderPacket(const char* version, std::uint32_t command, std::vector<std::uint32_t> words,
                     const Bytes& data, std::uint32_t type) {
    Bytes packet(60 + data.size(), 0);
    std::memcpy(packet.data(), version, std::min<std::size_t>(std::strlen(version), 16));
    PutLe(packet.data() + 16, static_cast<std::uint32_t>(packet.size()));
    PutLe(packet.data() + 20, type);
    PutLe(packet.data() + 24, command);
    for (std::size_t i = 0; i < words.size() && i < 8; ++i) {
        PutLe(packet.data() + 28 + 4 * i, words[i]);
    }
    std::copy(data.begin(), data.end(), packet.begin() + 60);
    return packet;
}

Bytes WithStructSize(Bytes packet, std::uint32_t size) {
    // Only the size field changes, so the packet's real length and its announced size can differ.
    PutLe(packet.data() + 16, size);
    return packet;
}

} // namespace fixtures
