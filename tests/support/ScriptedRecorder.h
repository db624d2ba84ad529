#pragma once
// The recorder's side of a loopback connection, scripted by a test: it accepts the client,
// reads the client's packets whole and sends bytes in exactly the chunks the test gives.

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

struct ClientPacket {
    std::uint32_t command = 0;
    std::uint32_t size = 0;
    std::uint32_t type = 0;
    Bytes bytes;
    std::uint32_t Word(int n) const;
    std::string Text(int offset, int width) const;
};

class ScriptedRecorder {
public:
    ScriptedRecorder();
    ~ScriptedRecorder();
    ScriptedRecorder(const ScriptedRecorder&) = delete;
    ScriptedRecorder& operator=(const ScriptedRecorder&) = delete;

    unsigned Port() const { return m_port; }
    // Waits (real time) for the client's connection.
    bool Accept(int timeoutMs = 2000);
    // Bytes the client has sent that are not read yet.
    int Pending() const;
    // True once everything sent has arrived on the client's side of the connection.
    bool Delivered() const;
    // Reads one whole client packet; false when none arrives in time or the client closed.
    bool Read(ClientPacket& packet, int timeoutMs = 2000);
    std::vector<ClientPacket> ReadAll();
    void Send(const Bytes& bytes);
    // True once the client has closed its side (after pending bytes are read).
    bool ClientClosed(int timeoutMs = 2000);
    // Stops listening: later connection attempts are refused.
    void StopListening();
    // Listens again on the same port: the recorder is back.
    bool ListenAgain();
    void CloseClient();

private:
    bool ReadExact(std::uint8_t* out, std::size_t n, int timeoutMs);
    int m_listen = -1;
    int m_client = -1;
    unsigned m_port = 0;
};

// A recorder packet: header with the version text, payload words, optional data block.
Bytes RecorderPacket(const char* version, std::uint32_t command, std::vector<std::uint32_t> words,
                     const Bytes& data = {}, std::uint32_t type = 1);
// Overrides the announced size (for malformed packets).
Bytes WithStructSize(Bytes packet, std::uint32_t size);

} // namespace fixtures
