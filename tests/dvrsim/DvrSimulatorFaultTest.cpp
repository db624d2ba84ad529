// The simulator's fault switches: writes in pieces, stalls, closed connections, a cut camera,
// a reboot, refused logins, damaged pictures, wrong packet types and garbage.
#include "MarkReader.h"
#include "RecorderTestClient.h"
#include "SimulatorSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <thread>
#include <vector>

namespace {

using namespace simtest;

TEST(DvrSimulator, ChunkedWritesStillCarryWholePackets) {
    DvrSimOptions options = TestOptions();
    options.nWidth = 320;
    options.nQuality = 30;
    // Writes go out in pieces of at most 1000 bytes with a 10 ms pause between them. The four live
    // pictures cycle through channels 0 to 3. nBytes starts at one DVR_PACKET_SIZE and adds each
    // picture's dwStructSize.
    options.faults.nChunk = 1000;
    options.faults.nChunkPauseMs = 10;
    auto pSimulator = Started(options);
    RecorderTestClient client;
    LogIn(client, *pSimulator);
    ASSERT_TRUE(client.Live(0x0100));
    size_t nBytes = DVR_PACKET_SIZE;
    for (int i = 0; i < 4; ++i) {
        const auto picture = client.ReceiveCommand(COMMAND_R_LIVE, 0);
        ASSERT_TRUE(picture);
        EXPECT_EQ(ReadMarks(picture->data).nChannel, i);
        nBytes += picture->header.dwStructSize;
    }
    // The pieces arrive one by one; a busy machine may let the reader take two at once now
    // and then, so count pieces instead of requiring every read to be a single one.
    size_t nSmallReads = 0;
    for (size_t nRead : client.ReadSizes()) {
        nSmallReads += nRead <= 1000 ? 1 : 0;
    }
    // At least 70 percent of the expected 1000-byte pieces must appear as single small reads. For
    // example, nBytes of 25000 gives 25 pieces, so nSmallReads * 10 must reach 175, which means 18
    // reads.
    EXPECT_GE(nSmallReads * 10, (nBytes / 1000) * 7);
}

TEST(DvrSimulator, StallsAfterNPacketsAndAnswersAgain) {
    DvrSimOptions options = TestOptions();
    options.faults.nStallAfter = 3;
    auto pSimulator = Started(options);
    RecorderTestClient client;
    LogIn(client, *pSimulator);
    ASSERT_TRUE(client.Live(0x0100));
    // With a stall after 3 packets, only two live pictures come through before the silence, which
    // suggests the login reply counts as one of the three.
    EXPECT_TRUE(client.ReceiveCommand(COMMAND_R_LIVE));
    EXPECT_TRUE(client.ReceiveCommand(COMMAND_R_LIVE));
    EXPECT_TRUE(client.Silent(QUIET_MS));
    EXPECT_TRUE(pSimulator->Counters().bStalled);
    // Requests are still read, but not answered.
    ASSERT_TRUE(client.Stop());
    EXPECT_TRUE(client.Silent(QUIET_MS));

    // Resume ends an untimed stall, and the next live request is answered at once.
    pSimulator->Resume();
    ASSERT_TRUE(client.Live(0x0100));
    EXPECT_TRUE(client.ReceiveCommand(COMMAND_R_LIVE));
    EXPECT_FALSE(pSimulator->Counters().bStalled);

    // A timed stall ends by itself; a login during it goes unanswered (the client repeats it).
    DvrSimFaults faults;
    faults.nStallAfter = 2;
    faults.nStallForMs = 1000;
    // The new faults replace the old ones: a stall after 2 packets that lasts 1000 ms, waited for
    // for up to 5000 ms. The first login from the second client goes unanswered during the stall,
    // so it is sent again once the stall ends. The count of 3 is the first client's login plus
    // both of these.
    pSimulator->SetFaults(faults);
    ASSERT_TRUE(pSimulator->WaitUntil([](const DvrSimCounters& c) { return c.bStalled; }, 5000));
    client.Close();
    RecorderTestClient again;
    ASSERT_TRUE(again.Connect(pSimulator->Port()));
    ASSERT_TRUE(again.Login("admin", "1"));
    ASSERT_TRUE(pSimulator->WaitUntil([](const DvrSimCounters& c) { return !c.bStalled; }, 5000));
    ASSERT_TRUE(again.Login("admin", "1"));
    const auto reply = again.ReceiveCommand(COMMAND_R_LOGIN, 0);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(LoginAccepted(reply->payload.data()));
    EXPECT_EQ(pSimulator->Counters().nLoginsAccepted, 3) << "both logins were handled";
}

TEST(DvrSimulator, ClosesEachConnectionAfterNPackets) {
    DvrSimOptions options = TestOptions();
    options.faults.nCloseAfter = 4;
    auto pSimulator = Started(options);
    for (int nConnection = 0; nConnection < 2; ++nConnection) {
        RecorderTestClient client;
        LogIn(client, *pSimulator);
        ASSERT_TRUE(client.Live(0x0100));
        // The count starts at 1, for the packet already taken in LogIn, and the loop adds each
        // packet until the peer closes. Both connections reach 4, so the limit applies to each
        // connection anew.
        int nPackets = 1;
        while (client.Receive()) {
            ++nPackets;
        }
        EXPECT_TRUE(client.ClosedByPeer());
        EXPECT_EQ(nPackets, 4);
    }
}

// A cut camera: after a while its live pictures stop while the others go on, then come again.
TEST(DvrSimulator, ACutChannelStopsItsLivePicturesForAWhile) {
    DvrSimOptions options = TestOptions();
    options.faults.nCutChannel = 2;
    options.faults.nCutAfterMs = 300;
    // The cut runs from 300 ms to 900 ms. The windows checked, 450 to 750 and 1100 to 1800, leave
    // at least 150 ms of margin on each side for timing. The seenAtMs keys are the LiveChannel
    // values, so the cut channel appears as 1.
    options.faults.nCutForMs = 600;
    auto pSimulator = Started(options);
    RecorderTestClient client;
    LogIn(client, *pSimulator);
    ASSERT_TRUE(client.Live(0x0100));
    // Times from the first live picture, which starts the cut's clock.
    auto first = client.ReceiveCommand(COMMAND_R_LIVE);
    ASSERT_TRUE(first);
    const auto start = std::chrono::steady_clock::now();
    std::map<int, std::vector<int>> seenAtMs;
    // For 1800 ms after the first picture, records the arrival time of each live picture under its
    // channel.
    while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(1800)) {
        const auto picture = client.ReceiveCommand(COMMAND_R_LIVE);
        ASSERT_TRUE(picture);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
        seenAtMs[LiveChannel(picture->payload.data())].push_back(static_cast<int>(ms));
    }
    const auto during = [&](int channel, int from, int to) {
        return std::count_if(seenAtMs[channel].begin(), seenAtMs[channel].end(),
                             [&](int ms) { return ms > from && ms < to; });
    };
    EXPECT_EQ(during(1, 450, 750), 0);   // channel 2, cut
    EXPECT_GT(during(0, 450, 750), 0);   // channel 1 goes on
    EXPECT_GT(during(1, 1100, 1800), 0); // and channel 2 comes again
}

// A reboot: the connection ends, a new one is refused while the recorder is down, and taken
// on the same port once it is up again.
TEST(DvrSimulator, ARebootClosesRefusesAndThenAcceptsOnTheSamePort) {
    DvrSimOptions options = TestOptions();
    options.faults.nDownAfterMs = 300;
    options.faults.nDownForMs = 700;
    auto pSimulator = Started(options);
    RecorderTestClient client;
    LogIn(client, *pSimulator);
    ASSERT_TRUE(client.Live(0x0100));
    // Reads until the recorder closes the connection as it goes down. An immediate connect must be
    // refused, and the 900 ms wait covers the 700 ms down time.
    while (client.Receive()) {
    }
    EXPECT_TRUE(client.ClosedByPeer());
    RecorderTestClient refused;
    EXPECT_FALSE(refused.Connect(pSimulator->Port()));
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    RecorderTestClient again;
    LogIn(again, *pSimulator);
    ASSERT_TRUE(again.Live(0x0100));
    EXPECT_TRUE(again.ReceiveCommand(COMMAND_R_LIVE));
}

TEST(DvrSimulator, RefusesEveryLoginWhenAsked) {
    DvrSimOptions options = TestOptions();
    options.faults.bRefuseLogin = true;
    auto pSimulator = Started(options);
    RecorderTestClient client;
    ASSERT_TRUE(client.Connect(pSimulator->Port()));
    ASSERT_TRUE(client.Login("admin", "1"));
    // A reply still arrives, but it refuses the login.
    const auto reply = client.ReceiveCommand(COMMAND_R_LOGIN);
    ASSERT_TRUE(reply);
    EXPECT_FALSE(LoginAccepted(reply->payload.data()));
}

TEST(DvrSimulator, DamagedPictureStartsAndEnds) {
    const struct {
        JpegStartFault fault;
        std::vector<std::vector<BYTE>> starts;
    } cases[] = {
        {JpegStartFault::Cycle,
         {{0xFF, 0xD8, 0xFF, 0xE0},
          {0xFF, 0xFF, 0xD8, 0xFF},
          {0xD8, 0xFF, 0xE0, 0x00},
          {0x00, 0x00, 0xFF, 0xD8},
          {0xFF, 0xD8, 0xFF, 0xE0}}},
        {JpegStartFault::Unrepairable, {{0xFF, 0xD8, 0xFF, 0xDB}}},
    };
    // Under Cycle, successive pictures get different damaged starts, and the fifth start matches
    // the first. Every picture lacks the end marker. The client's repair recovers the channel, i %
    // 4, under Cycle and returns nothing under Unrepairable.
    for (const auto& c : cases) {
        DvrSimOptions options = TestOptions();
        options.faults.jpegStart = c.fault;
        options.faults.bNoEndMarker = true;
        auto pSimulator = Started(options);
        RecorderTestClient client;
        LogIn(client, *pSimulator);
        ASSERT_TRUE(client.Live(0x0100));
        for (size_t i = 0; i < c.starts.size(); ++i) {
            const auto picture = client.ReceiveCommand(COMMAND_R_LIVE);
            ASSERT_TRUE(picture);
            const std::vector<BYTE>& jpeg = picture->data;
            EXPECT_EQ(std::vector<BYTE>(jpeg.begin(), jpeg.begin() + 4), c.starts[i]) << i;
            // The last two bytes must not form the JPEG end marker.
            EXPECT_FALSE(jpeg[jpeg.size() - 2] == 0xFF && jpeg.back() == 0xD9) << i;
            const std::vector<BYTE> repaired = RepairLikeClient(jpeg);
            if (c.fault == JpegStartFault::Unrepairable) {
                EXPECT_TRUE(repaired.empty());
            } else {
                EXPECT_EQ(ReadMarks(repaired).nChannel, static_cast<int>(i % 4)) << i;
            }
        }
    }
}

TEST(DvrSimulator, WrongPacketTypesAndGarbageBetweenPackets) {
    DvrSimOptions options = TestOptions();
    options.faults.nBadTypeEvery = 2;
    options.faults.nGarbageEvery = 3;
    auto pSimulator = Started(options);
    RecorderTestClient client;
    ASSERT_TRUE(client.Connect(pSimulator->Port()));
    ASSERT_TRUE(client.Login("admin", "1"));
    ASSERT_TRUE(client.ReceiveCommand(COMMAND_R_LOGIN));
    ASSERT_TRUE(client.Live(0x0100));
    // Packets 2, 4, 6 ... go out with type 0 and 4 in turn.
    const DWORD expected[] = {4, 1, 0, 1, 4, 1, 0};
    for (DWORD dwType : expected) {
        const auto picture = client.ReceiveCommand(COMMAND_R_LIVE);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->header.dwPacketType, dwType);
        EXPECT_TRUE(ReadMarks(picture->data).bDecoded);
    }
    // Garbage every third packet must leave bytes between packets, and over the login reply and
    // seven pictures at least two such insertions are counted.
    EXPECT_GT(client.BytesBetweenPackets(), 0u);
    EXPECT_GE(pSimulator->Counters().nGarbageSent, 2);
}

} // namespace
