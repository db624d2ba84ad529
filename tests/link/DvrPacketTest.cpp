// The wire format byte for byte: whole client packets as they go out, recorder payloads as they
// are read, version texts and the rules that decide whether a received chunk starts a packet.
#include "link/DvrPacket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Expected packets are spelled field by field.
Bytes Text(const std::string& text, size_t width) {
    // Pads with zeros to the field width. A longer text is cut by the resize.
    Bytes b(text.begin(), text.end());
    b.resize(width, 0);
    return b;
}

// Little-endian, so 0x1011 becomes 11 10 00 00.
Bytes Le(DWORD v) {
    return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
            static_cast<BYTE>(v >> 24)};
}

Bytes Zeros(size_t n) {
    return Bytes(n, 0);
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// The field is zeroed first, and the copy leaves out the text's terminator. A 16-character text
// therefore fills the field with no zero.
void SetId(char (&id)[DVR_PACKET_ID_SIZE], const char* text) {
    std::memset(id, 0, sizeof(id));
    std::memcpy(id, text, std::strlen(text));
}

// A client packet as SendCommand puts it together: header with the echoed id, then the payload.
Bytes ClientPacket(const char* versionText, BYTE sendCode,
                   const std::function<void(BYTE*)>& buildPayload) {
    char id[DVR_PACKET_ID_SIZE];
    SetId(id, versionText);
    const bool login = sendCode == SEND_LOGIN;
    const int size = login ? DVR_LOGIN_PACKET_SIZE : DVR_PACKET_SIZE;
    // The 0xCC fill shows up in the comparison as any byte the builders failed to write, since
    // expected packets have zeros there.
    Bytes packet(static_cast<size_t>(size), 0xCC);
    // A login carries its fixed id, size and type. Every other packet echoes the version text and
    // takes its command from the send code.
    BuildPacketHeader(packet.data(), login ? DVR_LOGIN_PACKET_ID : id, static_cast<DWORD>(size),
                      login ? DVR_TYPE_LOGIN : DVR_TYPE_NORMAL, CommandOfSendCode(sendCode));
    buildPayload(packet.data() + DVR_HEADER_SIZE);
    return packet;
}

// The 16-byte id followed by size, type and command makes a 28-byte header.
Bytes Header(const std::string& id, DWORD size, DWORD type, DWORD command) {
    return Cat({Text(id, 16), Le(size), Le(type), Le(command)});
}

// The words are padded with zeros to the full payload, so each case spells out only its leading
// words.
Bytes Words(std::initializer_list<DWORD> words) {
    Bytes b;
    for (DWORD w : words) {
        Bytes le = Le(w);
        b.insert(b.end(), le.begin(), le.end());
    }
    b.resize(DVR_PAYLOAD_SIZE, 0);
    return b;
}

struct PacketCase {
    const char* name;
    Bytes built;
    Bytes expected;
};

TEST(DvrPacket, ClientPacketsAreByteExact) {
    // 31 characters plus a zero fit the 144-byte password field unchanged.
    const std::string password31(31, 'p');
    char lowerEcho[DVR_PACKET_ID_SIZE];
    // The check shows that a lower-case echo still counts as version 2 before it is used below.
    SetId(lowerEcho, "dvr packet1.2");
    ASSERT_EQ(DetectVersion(lowerEcho), DVR_VERSION_2);

    // Sizes are 300 for a login (28 header, 128 user, 144 password) and 60 for the rest (28
    // header, 32 payload).
    const PacketCase cases[] = {
        {"login with a 31-character password in clear text",
         ClientPacket("", SEND_LOGIN,
                      [&](BYTE* p) { BuildLoginPayload(p, "admin", password31.c_str()); }),
         Cat({Header("DVR PACKET1.0", 300, 2, 0x1001), Text("admin", 128), Text(password31, 144)})},
        {"login cuts texts longer than their fields",
         ClientPacket("", SEND_LOGIN,
                      [&](BYTE* p) {
                          // 200-character texts come out as 127 and 143 characters, so each field
                          // keeps a terminating zero.
                          BuildLoginPayload(p, std::string(200, 'u').c_str(),
                                            std::string(200, 'w').c_str());
                      }),
         Cat({Header("DVR PACKET1.0", 300, 2, 0x1001), Text(std::string(127, 'u'), 128),
              Text(std::string(143, 'w'), 144)})},
        {"live, all channels, to a version-2 recorder",
         ClientPacket("DVR PACKET1.2", SEND_LIVE, [](BYTE* p) { BuildLivePayload(p, 0x0100); }),
         Cat({Text("DVR PACKET1.2", 16),
              {0x3C, 0, 0, 0},
              {1, 0, 0, 0},
              {0x11, 0x10, 0, 0},
              {1, 0, 0, 0},
              {1, 0, 0, 0},
              Zeros(24)})},
        {"live, one channel (third)",
         ClientPacket("DVR PACKET1.2", SEND_LIVE, [](BYTE* p) { BuildLivePayload(p, 0x0002); }),
         Cat({Header("DVR PACKET1.2", 60, 1, 0x1011), Words({0, 3})})},
        {"a lower-case version text is echoed as received",
         ClientPacket(lowerEcho, SEND_LIVE, [](BYTE* p) { BuildLivePayload(p, 0x0100); }),
         Cat({Header("dvr packet1.2", 60, 1, 0x1011), Words({1, 1})})},
        {"stop", ClientPacket("DVR PACKET1.2", SEND_STOP, [](BYTE* p) { BuildStopPayload(p); }),
         Cat({Header("DVR PACKET1.2", 60, 1, 0x1013), Words({1})})},
        {"playback of all channels, reverse, speed 4, start",
         ClientPacket("DVR PACKET1.2", SEND_PLAYBACK,
                      [](BYTE* p) {
                          // The packed date reads 0x07D5 = 2005, 03, 0x0F = 15. The packed time
                          // reads 0x0D = 13, 0x2D = 45, 0x1E = 30 above a zero low byte. The
                          // control word holds the speed 4 in its third byte.
                          BuildRecorderPayload(p, PLAY_ALL_CHANNELS, MakePackedDate(2005, 3, 15),
                                               MakePackedTime(13, 45, 30),
                                               MakePlayControl(PLAY_REVERSE, 4, 1));
                      }),
         Cat({Header("DVR PACKET1.2", 60, 1, 0x1015),
              Words({0, 0x07D5030F, 0x0D2D1E00, 0x01040100})})},
        {"playback of the second channel, stop",
         ClientPacket("DVR PACKET1.0", SEND_PLAYBACK,
                      [](BYTE* p) { BuildRecorderPayload(p, 1, 1110894330, 1111000000, 0); }),
         Cat({Header("DVR PACKET1.0", 60, 1, 0x1015), Words({2, 1110894330, 1111000000, 0})})},
        {"PTZ release of pan right, camera 1, type 1",
         ClientPacket("DVR PACKET1.2", SEND_PTZ,
                      [](BYTE* p) { BuildPtzPayload(p, 0x0200, 0x0001, 0); }),
         Cat({Header("DVR PACKET1.2", 60, 1, 0x1031), Words({0, 2, 1, 1})})},
        {"alarm reports on",
         ClientPacket("DVR PACKET1.2", SEND_ALARM, [](BYTE* p) { BuildAlarmPayload(p, 0x0501); }),
         Cat({Header("DVR PACKET1.2", 60, 1, 0x1035), Words({5, 1})})},
        {"event log",
         ClientPacket("DVR PACKET1.2", SEND_EVENTLOG, [](BYTE* p) { BuildEventLogPayload(p); }),
         Cat({Header("DVR PACKET1.2", 60, 1, 0x1041), Words({1})})},
        {"watchdog",
         ClientPacket("DVR PACKET1.2", SEND_WATCHDOG, [](BYTE* p) { BuildWatchdogPayload(p); }),
         Cat({Header("DVR PACKET1.2", 60, 1, 0x2000), Zeros(32)})},
        {"before any login reply the id is empty",
         ClientPacket("", SEND_STOP, [](BYTE* p) { BuildStopPayload(p); }),
         Cat({Header("", 60, 1, 0x1013), Words({1})})},
    };
    for (const PacketCase& c : cases) {
        EXPECT_EQ(c.built, c.expected) << c.name;
    }
    // Send codes with no command map to 0.
    for (BYTE unused : {BYTE{0}, BYTE{7}, BYTE{9}, BYTE{99}, BYTE{101}}) {
        EXPECT_EQ(CommandOfSendCode(unused), 0u) << int(unused);
    }
}

TEST(DvrPacket, RecorderPayloadsAreReadPerVersion) {
    // Word 1, 0x02000004, gives the channel count 2 from its top byte and the channel info 4 from
    // its low byte.
    Bytes login = Words({1, 0x02000004, 0x07D5030F, 0x0D2D1E00, 0x07D50316, 0x08000000});
    EXPECT_TRUE(LoginAccepted(login.data()));
    EXPECT_EQ(LoginChannelNum(login.data()), 2);
    EXPECT_EQ(LoginChannelInfo(login.data()), 4);
    // Only word 0 equal to 1 is accepted here. 0, 2 and all ones are refused.
    for (DWORD refused : {0u, 2u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(LoginAccepted(Words({refused}).data())) << refused;
    }

    const struct {
        DWORD word3;
        BYTE channel;
    } live[] = {{0, 0}, {1, 0}, {4, 3}, {17, 16}, {256, 255}, {257, 255}, {0x10001, 255}};
    for (const auto& c : live) {
        EXPECT_EQ(LiveChannel(Words({0, 0, 0, c.word3}).data()), c.channel) << c.word3;
    }

    EXPECT_TRUE(StopAcknowledged(Words({1}).data()));
    EXPECT_FALSE(StopAcknowledged(Words({0}).data()));

    // Version 1: channel in byte 0, calendar time in word 1.
    Bytes v1 = Words({2, 1110894330, 0, PLAY_RESULT_PICTURE});
    EXPECT_EQ(RecorderResult(v1.data()), PLAY_RESULT_PICTURE);
    EXPECT_EQ(RecorderChannel(v1.data(), DVR_VERSION_1), 2);
    EXPECT_EQ(RecorderCalendarTime(v1.data()), 1110894330u);
    // Versions 2 and 3: channel in the top byte of the found date word.
    Bytes v2 = Words({(3u << 24) | MakeFoundDate(2005, 3), MakeFoundTime(15, 13, 45, 30), 0,
                      PLAY_RESULT_PICTURE});
    for (BYTE version : {DVR_VERSION_2, DVR_VERSION_3}) {
        EXPECT_EQ(RecorderChannel(v2.data(), version), 3);
    }
    EXPECT_EQ(FoundDateYear(RecorderFoundDate(v2.data())), 2005);
    EXPECT_EQ(FoundDateMonth(RecorderFoundDate(v2.data())), 3);
    const DWORD found = RecorderFoundTime(v2.data());
    EXPECT_EQ(FoundTimeDay(found), 15);
    EXPECT_EQ(FoundTimeHour(found), 13);
    EXPECT_EQ(FoundTimeMinute(found), 45);
    EXPECT_EQ(FoundTimeSecond(found), 30);
    EXPECT_EQ(RecorderResult(Words({0, 0, 0, PLAY_RESULT_END}).data()), PLAY_RESULT_END);

    // Channel 2, alarm 1, loss 0, motion 2; the low byte of word 1 gives way to the channel.
    Bytes alarm = Words({2, 0x010002FF});
    EXPECT_EQ(AlarmReportChannel(alarm.data()), 2);
    const DWORD status = AlarmReportStatus(alarm.data());
    // 0x010002FF becomes 0x01000202 once the channel 2 replaces the low byte.
    EXPECT_EQ(status, 0x01000202u);
    EXPECT_EQ(AlarmStatusChannel(status), 2);
    EXPECT_EQ(AlarmStatusAlarm(status), 1);
    EXPECT_EQ(AlarmStatusLoss(status), 0);
    EXPECT_EQ(AlarmStatusMotion(status), 2);

    // A header read back from the wire.
    Bytes header = Header("DVR PACKET1.2", 8060, 1, COMMAND_R_LIVE);
    const DVR_PACKET_HEADER h = ReadPacketHeader(header.data());
    EXPECT_STREQ(h.szPacketID, "DVR PACKET1.2");
    EXPECT_EQ(h.dwStructSize, 8060u);
    EXPECT_EQ(h.dwPacketType, 1u);
    EXPECT_EQ(h.dwCommand, COMMAND_R_LIVE);
    // The data block is the size beyond the 60-byte packet: 8060 gives 8000. A size under 60 gives
    // 0 rather than wrapping around.
    EXPECT_EQ(DataBlockSize(h.dwStructSize), 8000u);
    EXPECT_EQ(DataBlockSize(59), 0u);
}

TEST(DvrPacket, VersionTextDecidesTheVersion) {
    const struct {
        const char* text;
        BYTE version;
    } cases[] = {
        {"DVR PACKET1.0", 1}, {"dvr packet1.0", 1},  {"DVR PACKET1.2", 2}, {"Dvr Packet1.2", 2},
        {"DVR PACKET2.0", 3}, {"DVR PACKET1.2x", 3}, {"DVR PACKET1", 3},   {"", 3},
    };
    for (const auto& c : cases) {
        char id[DVR_PACKET_ID_SIZE];
        SetId(id, c.text);
        EXPECT_EQ(DetectVersion(id), c.version) << c.text;
    }
    // Sixteen characters without a terminating zero are read within the field only.
    char full[DVR_PACKET_ID_SIZE];
    // memcpy, not SetId, so no zero follows the 16 characters.
    std::memcpy(full, "DVR PACKET1.0AAA", DVR_PACKET_ID_SIZE);
    EXPECT_EQ(DetectVersion(full), DVR_VERSION_3);
}

TEST(DvrPacket, ChunkRecognition) {
    // Each chunk is zeros carrying a header of the given type, with the ten-byte mark written over
    // it at markAt. At 0 the mark covers the start of the id.
    auto chunk = [](size_t len, DWORD type, size_t markAt = 0, const char* mark = "DVR PACKET") {
        Bytes c(len, 0);
        Bytes h = Header("", 60, type, COMMAND_R_STOP);
        std::copy(h.begin(), h.end(), c.begin());
        std::memcpy(c.data() + markAt, mark, 10);
        return c;
    };
    const struct {
        const char* name;
        Bytes bytes;
        int kind;
    } cases[] = {
        {"59 bytes", chunk(59, 1), DVR_CHUNK_TOO_SHORT},
        {"60 bytes", chunk(60, 1), DVR_CHUNK_PACKET},
        {"type 0", chunk(60, 0), DVR_CHUNK_BAD_TYPE},
        {"type 1", chunk(60, 1), DVR_CHUNK_PACKET},
        {"type 3", chunk(60, 3), DVR_CHUNK_PACKET},
        {"type 4", chunk(60, 4), DVR_CHUNK_BAD_TYPE},
        {"65536 bytes", chunk(65536, 2), DVR_CHUNK_PACKET},
        {"65537 bytes", chunk(65537, 2), DVR_CHUNK_TOO_LONG},
        {"mark ending at byte 28 starts a packet (its type is then text)", chunk(60, 1, 18),
         DVR_CHUNK_BAD_TYPE},
        {"mark ending at byte 29", chunk(60, 1, 19), DVR_CHUNK_CONTINUATION},
        {"lower-case mark", chunk(60, 1, 0, "dvr packet"), DVR_CHUNK_PACKET},
        {"mixed-case mark", chunk(60, 1, 0, "Dvr Packet"), DVR_CHUNK_PACKET},
        {"near miss", chunk(60, 1, 0, "DVR_PACKET"), DVR_CHUNK_CONTINUATION},
        {"picture bytes", Bytes(9129, 0xFF), DVR_CHUNK_CONTINUATION},
        {"the mark in lower case",
         [&] {
             Bytes c = chunk(60, 1);
             std::memcpy(c.data(), "dvr packet", 10);
             return c;
         }(),
         DVR_CHUNK_PACKET},
        {"nine bytes of the mark", Bytes{'D', 'V', 'R', ' ', 'P', 'A', 'C', 'K', 'E'},
         DVR_CHUNK_CONTINUATION},
        {"the mark alone", Bytes{'D', 'V', 'R', ' ', 'P', 'A', 'C', 'K', 'E', 'T'},
         DVR_CHUNK_TOO_SHORT},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClassifyChunk(c.bytes.data(), static_cast<int>(c.bytes.size())), c.kind)
            << c.name;
    }
}

} // namespace
