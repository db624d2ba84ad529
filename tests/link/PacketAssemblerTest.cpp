// Packet assembly on its own: a recorded session cut into reads anywhere gives the same packets
// and blocks as the session read whole.
#include "link/PacketAssembler.h"

#include "support/JpegFixtures.h"
#include "support/ScriptedRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using fixtures::Bytes;
using fixtures::RecorderPacket;

constexpr const char* kVersion = "DVR PACKET1.2";

// Writes down what the assembler hands over, as the link would treat it: replies that carry
// pictures or the event log have their block collected, and a complete block is taken away.
class Transcript final : public CPacketHandler {
public:
    PacketAction OnPacket(const DVR_PACKET_HEADER& header, const BYTE* packet) override {
        entries.push_back("packet " + std::to_string(header.dwCommand) + " " +
                          std::string(packet + DVR_HEADER_SIZE, packet + DVR_PACKET_SIZE));
        const bool block = header.dwCommand == COMMAND_R_LIVE ||
                           header.dwCommand == COMMAND_R_RECORDER ||
                           header.dwCommand == COMMAND_R_EVENTLOG;
        return block ? PacketAction::kCollectBlock : PacketAction::kPacketOnly;
    }
    bool OnContinuation() override { return true; }
    void OnBlockComplete(BOOL) override {
        entries.push_back("block " + std::string(assembler->Block(),
                                                 assembler->Block() + assembler->BlockSize()));
        assembler->ResetBlock();
    }
    void OnBlockChunk() override {}

    CPacketAssembler* assembler = nullptr;
    std::vector<std::string> entries;
};

struct Session {
    Bytes bytes;
    std::vector<std::string> expected;
};

// Replies as a recorder sends them in one session: login, live pictures larger and smaller than
// a read, alarms and stops between them, playback, an event log and an empty block.
Session RecordedSession() {
    Session session;
    auto add = [&](std::uint32_t command, std::vector<std::uint32_t> words, const Bytes& block) {
        const Bytes packet = RecorderPacket(kVersion, command, words, block);
        session.bytes.insert(session.bytes.end(), packet.begin(), packet.end());
        session.expected.push_back(
            "packet " + std::to_string(command) + " " +
            std::string(packet.begin() + DVR_HEADER_SIZE, packet.begin() + DVR_PACKET_SIZE));
        if (!block.empty()) {
            session.expected.push_back("block " + std::string(block.begin(), block.end()));
        }
    };
    add(COMMAND_R_LOGIN, {1, 4, 4}, {});
    for (int i = 0; i < 12; ++i) {
        const int width = i % 3 == 0 ? 704 : 352;
        const Bytes jpeg = fixtures::MakeJpeg(
            fixtures::MakeScene(width, 240, static_cast<unsigned>(i + 1)), i % 2 == 0 ? 95 : 40);
        add(COMMAND_R_LIVE, {0, 0, 0, static_cast<std::uint32_t>(i % 4 + 1)}, jpeg);
        if (i % 4 == 1) {
            add(COMMAND_R_ALARM, {static_cast<std::uint32_t>(i % 4 + 1), 0x01000002}, {});
        }
    }
    add(COMMAND_R_STOP, {1}, {});
    add(COMMAND_R_RECORDER, {(2u << 24) | (2026u << 8) | 12u, 0, 0, 1},
        fixtures::MakeJpeg(fixtures::MakeScene(704, 240, 99), 80));
    add(COMMAND_R_RECORDER, {0, 0, 0, 3}, Bytes(1, 0x11));
    add(COMMAND_R_EVENTLOG, {}, Bytes(10 * 37, 0x5A));
    add(COMMAND_R_LIVE, {0, 0, 0, 1}, {}); // announces no block
    add(COMMAND_R_ALARM, {2, 0x01000004}, {});
    return session;
}

// Feeds the bytes in reads whose lengths the cutter picks, given the room the assembler has.
template <typename Cutter> std::vector<std::string> Assemble(const Bytes& bytes, Cutter cut) {
    Transcript transcript;
    CPacketAssembler assembler(transcript);
    transcript.assembler = &assembler;
    assembler.Open();
    for (std::size_t at = 0; at < bytes.size();) {
        const int room = assembler.ReadRoom();
        const int n = std::min(cut(room), static_cast<int>(bytes.size() - at));
        std::copy_n(bytes.begin() + static_cast<long>(at), n, assembler.PrepareRead());
        assembler.Parse(n);
        at += static_cast<std::size_t>(n);
    }
    return transcript.entries;
}

TEST(PacketAssemblerTest, ASessionCutAnywhereGivesTheSamePacketsAndBlocks) {
    const Session session = RecordedSession();
    ASSERT_EQ(Assemble(session.bytes, [](int room) { return room; }), session.expected);
    for (unsigned seed = 1; seed <= 150; ++seed) {
        std::mt19937 random(seed);
        // Mostly cuts near headers' sizes, where a mark or a header is split; some whole reads.
        const auto cut = [&](int room) {
            switch (random() % 3) {
            case 0:
                return 1 + static_cast<int>(random() % 12);
            case 1:
                return 1 + static_cast<int>(random() % 120);
            default:
                return 1 + static_cast<int>(random() % static_cast<unsigned>(room));
            }
        };
        ASSERT_EQ(Assemble(session.bytes, cut), session.expected) << "seed " << seed;
    }
}

} // namespace
