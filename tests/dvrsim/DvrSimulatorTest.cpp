// The simulator over loopback, talked to by a plain client built from the wire-format code:
// a whole conversation, login per version, playback answers and encodings per version, PTZ,
// every fault switch, and hostile input.
#include "dvrsim/DvrSimulator.h"
#include "MarkReader.h"
#include "RecorderTestClient.h"
#include "SimulatorSession.h"
#include "dvrsim/LocalTime.h"
#include "dvrsim/SimArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace {

using namespace simtest;

// Splits the calendar moment into local year, month and day and packs them into the date word used
// by versions after the first. PackedTimeOf does the same with hour, minute and second, and the
// two words together name one second.
DWORD PackedDateOf(std::int64_t t) {
    const LocalTime m = LocalTime::FromCalendar(t);
    return MakePackedDate(static_cast<WORD>(m.nYear), static_cast<BYTE>(m.nMonth),
                          static_cast<BYTE>(m.nDay));
}

DWORD PackedTimeOf(std::int64_t t) {
    const LocalTime m = LocalTime::FromCalendar(t);
    return MakePackedTime(static_cast<BYTE>(m.nHour), static_cast<BYTE>(m.nMinute),
                          static_cast<BYTE>(m.nSecond));
}

// A playback request for a moment in the version's encoding.
bool RequestPlayback(RecorderTestClient& client, BYTE bySelChannel, std::int64_t tMoment,
                     DWORD dwPlayControl) {
    // Version 1 carries the moment as plain calendar seconds truncated to 32 bits, with NOW in the
    // end slot. Every other version puts the packed date in the start slot and the packed time in
    // the end slot.
    if (client.Version() == DVR_VERSION_1) {
        return client.Playback(bySelChannel, static_cast<DWORD>(tMoment), static_cast<DWORD>(NOW),
                               dwPlayControl);
    }
    return client.Playback(bySelChannel, PackedDateOf(tMoment), PackedTimeOf(tMoment),
                           dwPlayControl);
}

// A playback picture's moment in the version's encoding.
std::int64_t PictureTime(const ReceivedPacket& packet, BYTE byVersion) {
    // Mirrors RequestPlayback. Version 1 pictures carry one calendar time. The others carry a date
    // word and a time word: year and month come from the date word, and day, hour, minute and
    // second from the time word.
    if (byVersion == DVR_VERSION_1) {
        return RecorderCalendarTime(packet.payload.data());
    }
    const DWORD dwDate = RecorderFoundDate(packet.payload.data());
    const DWORD dwTime = RecorderFoundTime(packet.payload.data());
    return At(FoundDateYear(dwDate), FoundDateMonth(dwDate), FoundTimeDay(dwTime),
              FoundTimeHour(dwTime), FoundTimeMinute(dwTime), FoundTimeSecond(dwTime));
}

// Reads until the recorder has been quiet for a while; false if it never stops.
bool DrainsToSilence(RecorderTestClient& client, int nMaxPackets = 40) {
    // Each round first waits QUIET_MS for new bytes, and only if some arrived is one packet
    // consumed. A recorder still sending after nMaxPackets packets (40 by default) counts as never
    // going quiet.
    for (int i = 0; i < nMaxPackets; ++i) {
        if (client.Silent(QUIET_MS)) {
            return true;
        }
        client.Receive();
    }
    return false;
}

// Live, all channels: each picture's mark names the packet's channel; fields alternate.
void ExpectLiveQuad(RecorderTestClient& client) {
    // 0x0100 asks for all channels. The 16 pictures must come round-robin as channel i % 4, so
    // each of the four channels gets four, and each channel's own marks must run odd, even, odd,
    // even. dwStructSize covers the 60 fixed bytes plus the picture.
    ASSERT_TRUE(client.Live(0x0100));
    std::map<int, std::vector<bool>> fields;
    for (int i = 0; i < 16; ++i) {
        const auto picture = client.ReceiveCommand(COMMAND_R_LIVE);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->header.dwPacketType, DVR_TYPE_NORMAL);
        EXPECT_EQ(picture->header.dwStructSize, 60 + picture->data.size());
        EXPECT_GT(picture->data.size(), 3072u);
        const int nChannel = LiveChannel(picture->payload.data());
        EXPECT_EQ(nChannel, i % 4);
        const MarkReading marks = ReadMarks(picture->data);
        ASSERT_TRUE(marks.bDecoded);
        EXPECT_EQ(marks.nWidth, 704);
        EXPECT_EQ(marks.nHeight, 240);
        EXPECT_EQ(marks.nChannel, nChannel);
        fields[nChannel].push_back(marks.bOddField);
    }
    for (const auto& [nChannel, parity] : fields) {
        EXPECT_EQ(parity, (std::vector<bool>{true, false, true, false})) << nChannel;
    }
}

TEST(DvrSimulator, ConversationLiveQuadPlaybackEventsAlarmsStop) {
    auto pSimulator = Started(TestOptions());
    RecorderTestClient client;
    LogIn(client, *pSimulator);

    ASSERT_NO_FATAL_FAILURE(ExpectLiveQuad(client));

    // One channel only.
    ASSERT_TRUE(client.Live(0x0002));
    // Pictures from the four-channel stream may still be queued, so those before the first
    // channel-2 picture are dropped. After that, every picture must be channel 2, and its mark
    // must agree.
    auto picture = client.ReceiveCommand(COMMAND_R_LIVE);
    while (picture && LiveChannel(picture->payload.data()) != 2) {
        picture = client.ReceiveCommand(COMMAND_R_LIVE);
    }
    for (int i = 0; i < 4; ++i) {
        picture = client.ReceiveCommand(COMMAND_R_LIVE);
        ASSERT_TRUE(picture);
        EXPECT_EQ(LiveChannel(picture->payload.data()), 2);
        EXPECT_EQ(ReadMarks(picture->data).nChannel, 2);
    }

    // Playback of all four channels from a recorded moment.
    const std::int64_t tFrom = At(2024, 1, 10, 10, 0, 0);
    // With all channels selected, one picture per channel 0 to 3 arrives in order, each stamped
    // with the requested moment itself.
    ASSERT_TRUE(RequestPlayback(client, PLAY_ALL_CHANNELS, tFrom,
                                MakePlayControl(PLAY_FORWARD, 1, PLAY_ACTION_START)));
    for (int i = 0; i < 4; ++i) {
        const auto played = client.ReceiveCommand(COMMAND_R_RECORDER);
        ASSERT_TRUE(played);
        EXPECT_EQ(RecorderResult(played->payload.data()), PLAY_RESULT_PICTURE);
        EXPECT_EQ(RecorderChannel(played->payload.data(), DVR_VERSION_2), i);
        EXPECT_EQ(ReadMarks(played->data).nChannel, i);
        EXPECT_EQ(PictureTime(*played, DVR_VERSION_2), tFrom);
    }

    // The event file, unchanged, while playback goes on.
    ASSERT_TRUE(client.EventLog());
    const auto events = client.ReceiveCommand(COMMAND_R_EVENTLOG);
    ASSERT_TRUE(events);
    // The bytes must equal what SimArchive(7) builds for NOW, so a running playback leaves the
    // event file unaltered. The size field again counts 60 bytes plus the file.
    EXPECT_EQ(events->data, SimArchive(7).EventFile(NOW));
    EXPECT_EQ(events->header.dwStructSize, 60 + events->data.size());

    // Alarm reports for channels 1 to 4.
    ASSERT_TRUE(client.Alarm(0x0501));
    // Three reports are read. Each must name a channel from 1 to 4, and word 1 must be nonzero
    // with a zero low byte.
    for (int i = 0; i < 3; ++i) {
        const auto report = client.ReceiveCommand(COMMAND_R_ALARM);
        ASSERT_TRUE(report);
        const BYTE byChannel = AlarmReportChannel(report->payload.data());
        EXPECT_GE(byChannel, 1);
        EXPECT_LE(byChannel, 4);
        EXPECT_EQ(report->Word(1) & 0xFF, 0u);
        EXPECT_NE(report->Word(1), 0u);
    }
    ASSERT_TRUE(client.Alarm(0x0500));

    // The watchdog gets no answer; stop ends the stream with its acknowledgement.
    ASSERT_TRUE(client.Watchdog());
    // The watchdog gets no reply, so the next packet matched is the stop acknowledgement. Silent
    // then shows that nothing else follows it.
    ASSERT_TRUE(client.Stop());
    const auto stopped = client.ReceiveCommand(COMMAND_R_STOP);
    ASSERT_TRUE(stopped);
    EXPECT_TRUE(StopAcknowledged(stopped->payload.data()));
    EXPECT_TRUE(client.Silent(QUIET_MS));
    // The 9 received packets are the login, two live requests, the playback, the event log, two
    // alarm requests, the watchdog and the stop.
    EXPECT_EQ(pSimulator->Counters().nPacketsReceived, 9);
}

// Each version option must yield its packet id in the login reply, and the client adopts that id
// and version. A lowercase full id is echoed exactly as given and still maps to version 2.
TEST(DvrSimulator, LoginPerVersion) {
    const struct {
        const char* szOption;
        const char* szPacketId;
        BYTE byVersion;
    } cases[] = {
        {"1.0", "DVR PACKET1.0", DVR_VERSION_1},
        {"1.2", "DVR PACKET1.2", DVR_VERSION_2},
        {"dvr packet1.2", "dvr packet1.2", DVR_VERSION_2},
        {"2.0", "DVR PACKET2.0", DVR_VERSION_3},
    };
    // The first recorded moment. Version 1 reports it as plain seconds in word 2 with NOW in word
    // 3; later versions report it as packed words 2 and 3, with the last moment in words 4 and 5.
    const std::int64_t tFirst = At(2024, 1, 8, 12, 0, 0);
    for (const auto& c : cases) {
        DvrSimOptions options = TestOptions();
        options.strVersion = c.szOption;
        auto pSimulator = Started(options);

        RecorderTestClient client;
        ASSERT_TRUE(client.Connect(pSimulator->Port()));
        ASSERT_TRUE(client.Login("admin", "1"));
        const auto reply = client.ReceiveCommand(COMMAND_R_LOGIN);
        ASSERT_TRUE(reply) << c.szOption;
        EXPECT_STREQ(reply->header.szPacketID, c.szPacketId);
        EXPECT_EQ(client.Version(), c.byVersion);
        EXPECT_TRUE(LoginAccepted(reply->payload.data()));
        EXPECT_EQ(LoginChannelInfo(reply->payload.data()), 4);
        if (c.byVersion == DVR_VERSION_1) {
            EXPECT_EQ(reply->Word(2), static_cast<DWORD>(tFirst));
            EXPECT_EQ(reply->Word(3), static_cast<DWORD>(NOW));
        } else {
            EXPECT_EQ(reply->Word(2), MakePackedDate(2024, 1, 8)) << c.szOption;
            EXPECT_EQ(reply->Word(3), MakePackedTime(12, 0, 0));
            EXPECT_EQ(reply->Word(4), MakePackedDate(2024, 1, 15));
            EXPECT_EQ(reply->Word(5), MakePackedTime(12, 0, 0));
        }

        // A wrong password is refused, and that client's requests are ignored.
        RecorderTestClient intruder;
        // A refusal carries zero in word 0. A live request on the refused connection must then
        // draw nothing within QUIET_MS.
        ASSERT_TRUE(intruder.Connect(pSimulator->Port()));
        ASSERT_TRUE(intruder.Login("admin", "2"));
        const auto refused = intruder.ReceiveCommand(COMMAND_R_LOGIN);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->Word(0), 0u);
        ASSERT_TRUE(intruder.Live(0x0100));
        EXPECT_TRUE(intruder.Silent(QUIET_MS));
    }
}

// Runs the same playback checks against a version 1 and a version 2 recorder, so both time
// encodings are exercised.
TEST(DvrSimulator, PlaybackAnswersAndEncodingsPerVersion) {
    for (const char* szVersion : {"1.0", "1.2"}) {
        SCOPED_TRACE(szVersion);
        DvrSimOptions options = TestOptions();
        options.strVersion = szVersion;
        auto pSimulator = Started(options);
        RecorderTestClient client;
        LogIn(client, *pSimulator);
        const BYTE byVersion = client.Version();
        const std::int64_t tFrom = At(2024, 1, 10, 10, 0, 0);

        // Reverse on the second channel: only that channel, time running back.
        ASSERT_TRUE(
            RequestPlayback(client, 1, tFrom, MakePlayControl(PLAY_REVERSE, 7, PLAY_ACTION_START)));
        // Starts one second past tFrom, so the first picture, stamped tFrom itself, passes the
        // strictly decreasing check.
        std::int64_t tPrevious = tFrom + 1;
        for (int i = 0; i < 4; ++i) {
            const auto played = client.ReceiveCommand(COMMAND_R_RECORDER);
            ASSERT_TRUE(played);
            ASSERT_EQ(RecorderResult(played->payload.data()), PLAY_RESULT_PICTURE);
            EXPECT_EQ(RecorderChannel(played->payload.data(), byVersion), 1);
            EXPECT_EQ(ReadMarks(played->data).nChannel, 1);
            const std::int64_t t = PictureTime(*played, byVersion);
            EXPECT_LT(t, tPrevious);
            tPrevious = t;
        }

        // Action 0 stops it.
        ASSERT_TRUE(client.Playback(1, 0, 0, 0));
        EXPECT_TRUE(DrainsToSilence(client));

        // Answers without pictures.
        const std::int64_t tGap = pSimulator->ArchiveGaps().front().tStart + 60;
        // Each of these must come back as a bare result code with no picture data. Channel 8 does
        // not exist on the four-channel recorder, the day before the first recording is an invalid
        // date, and an hour after the last moment reads as the end.
        const struct {
            const char* name;
            BYTE bySelChannel;
            std::int64_t tMoment;
            DWORD dwResult;
        } answers[] = {
            {"in a gap", 0, tGap, PLAY_RESULT_NOT_FOUND},
            {"the day before the first", 0, At(2024, 1, 7, 12, 0, 0), PLAY_RESULT_INVALID_DATE},
            {"after the last moment", 0, At(2024, 1, 15, 13, 0, 0), PLAY_RESULT_END},
            {"no such channel", 8, tFrom, PLAY_RESULT_ERROR},
        };
        for (const auto& a : answers) {
            ASSERT_TRUE(RequestPlayback(client, a.bySelChannel, a.tMoment,
                                        MakePlayControl(PLAY_FORWARD, 1, PLAY_ACTION_START)));
            // nSkip 0 means the very next packet must be the recorder answer; a packet with any
            // other command fails the read.
            auto answer = client.ReceiveCommand(COMMAND_R_RECORDER, 0);
            // A busy machine can deliver the stopped reverse run's last pictures late.
            while (answer && RecorderResult(answer->payload.data()) == PLAY_RESULT_PICTURE &&
                   RecorderChannel(answer->payload.data(), byVersion) == 1) {
                answer = client.ReceiveCommand(COMMAND_R_RECORDER, 0);
            }
            ASSERT_TRUE(answer) << a.name;
            EXPECT_EQ(RecorderResult(answer->payload.data()), a.dwResult) << a.name;
            EXPECT_TRUE(answer->data.empty()) << a.name;
            // The answer must come alone, with no pictures after it.
            EXPECT_TRUE(client.Silent(QUIET_MS)) << a.name;
        }
        // Month 13 can only be sent in the packed encoding; version 1 carries plain seconds, which
        // always name a real date.
        if (byVersion != DVR_VERSION_1) {
            ASSERT_TRUE(client.Playback(0, MakePackedDate(2024, 13, 1), MakePackedTime(0, 0, 0),
                                        MakePlayControl(PLAY_FORWARD, 1, PLAY_ACTION_START)));
            const auto answer = client.ReceiveCommand(COMMAND_R_RECORDER, 0);
            ASSERT_TRUE(answer);
            EXPECT_EQ(RecorderResult(answer->payload.data()), PLAY_RESULT_INVALID_DATE);
        }

        // Fast forward near the end plays on to the end of the data, then says so.
        ASSERT_TRUE(RequestPlayback(client, 3, NOW - 20,
                                    MakePlayControl(PLAY_FORWARD, 7, PLAY_ACTION_START)));
        // Fast forward at speed 7 on channel 3 from 20 seconds before NOW. The loop counts
        // pictures until a non-picture answer arrives, no packet comes, or 100 pictures are read;
        // the cap stops a stream that never ends. More than five pictures must come before
        // PLAY_RESULT_END.
        int nPictures = 0;
        std::optional<ReceivedPacket> played;
        while ((played = client.ReceiveCommand(COMMAND_R_RECORDER)) &&
               RecorderResult(played->payload.data()) == PLAY_RESULT_PICTURE && nPictures < 100) {
            ++nPictures;
        }
        ASSERT_TRUE(played);
        EXPECT_EQ(RecorderResult(played->payload.data()), PLAY_RESULT_END);
        EXPECT_GT(nPictures, 5);
        EXPECT_TRUE(client.Silent(QUIET_MS));
    }
}

// Sends PTZ commands for camera 1 one at a time. After each start the view must move in the
// expected direction, and after each stop it must stay put for 100 ms.
TEST(DvrSimulator, PtzMovesTheCameraWhileTheFunctionRuns) {
    DvrSimOptions options = TestOptions();
    std::mutex mutex;
    std::vector<std::string> lines;
    // The mutex guards lines between the sink's calls and the final search at the end of the test.
    options.logSink = [&](const std::string& strLine) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(strLine);
    };
    auto pSimulator = Started(options);
    RecorderTestClient client;
    LogIn(client, *pSimulator);

    const PtzView home = pSimulator->CameraView(1);
    const struct {
        BYTE byFunction;
        BYTE byDirection;
        // pField points to the PtzView member the move changes, and nSign gives the direction it
        // must go; for example, tilt with PTZ_DECREASE must lower nCenterY.
        int PtzView::*pField;
        int nSign;
    } moves[] = {
        {PTZ_PAN, PTZ_INCREASE, &PtzView::nCenterX, +1},
        {PTZ_TILT, PTZ_DECREASE, &PtzView::nCenterY, -1},
        {PTZ_ZOOM, PTZ_INCREASE, &PtzView::nZoom, +1},
        {PTZ_PAN, PTZ_DECREASE, &PtzView::nCenterX, -1},
    };
    int nCommands = 0;
    // Waits up to 5000 ms until the simulator has processed exactly nCount PTZ commands, so the
    // view is read only after the command has taken effect.
    auto processed = [&](int nCount) {
        return pSimulator->WaitUntil(
            [nCount](const DvrSimCounters& c) { return c.nPtzCommands == nCount; }, 5000);
    };
    for (const auto& m : moves) {
        const PtzView before = pSimulator->CameraView(1);
        ASSERT_TRUE(client.Ptz(m.byFunction, m.byDirection, 1, 1));
        ASSERT_TRUE(processed(++nCommands));
        // The head keeps moving while the function runs.
        PtzView moving = before;
        // Polls every 10 ms, up to 500 times (about five seconds), until the view differs from the
        // one before the command.
        for (int i = 0; i < 500 && moving == before; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            moving = pSimulator->CameraView(1);
        }
        EXPECT_GT((moving.*m.pField - before.*m.pField) * m.nSign, 0) << int(m.byFunction);
        ASSERT_TRUE(client.Ptz(m.byFunction, PTZ_STOP, 1, 1));
        ASSERT_TRUE(processed(++nCommands));
        // Read once the stop has been processed; 100 ms later the view must be the same.
        const PtzView stopped = pSimulator->CameraView(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(pSimulator->CameraView(1), stopped) << "stopped";
    }
    // Camera 0 must still show the view that camera 1 had before any move.
    EXPECT_EQ(pSimulator->CameraView(0), home) << "other cameras stay";
    std::lock_guard<std::mutex> lock(mutex);
    // The first pan command must appear in the log with its raw words and a decoded part that
    // names camera 1 as camera 2 and PTZ_INCREASE as pan right.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [](const std::string& s) {
                               return s.find(
                                          "<- COMMAND_PTZ 00000000 00000001 00000002 00000001") !=
                                          std::string::npos &&
                                      s.find("camera 2 pan right, type 1") != std::string::npos;
                           }),
              lines.end());
}

// A second client sends garbage and malformed packets before logging in. Its login must still be
// found and accepted, while the first client keeps being served.
TEST(DvrSimulator, SurvivesHostileInputAndASecondClient) {
    auto pSimulator = Started(TestOptions());
    RecorderTestClient first;
    LogIn(first, *pSimulator);

    // Garbage, a header announcing a huge packet, a short packet, then a real login.
    std::mt19937 random(7);
    // The fixed seed 7 makes the 5000 garbage bytes the same on every run.
    std::vector<BYTE> garbage(5000);
    for (BYTE& by : garbage) {
        by = static_cast<BYTE>(random());
    }
    // Three malformed packets: a full-size packet whose header announces 0xFFFFFFFF bytes, a
    // header-only packet announcing 28 bytes, and a full packet with command 0x7777.
    std::vector<BYTE> huge(DVR_PACKET_SIZE, 0);
    char id[DVR_PACKET_ID_SIZE] = "DVR PACKET1.2";
    BuildPacketHeader(huge.data(), id, 0xFFFFFFFF, DVR_TYPE_NORMAL, COMMAND_LIVE);
    std::vector<BYTE> tiny(DVR_HEADER_SIZE, 0);
    BuildPacketHeader(tiny.data(), id, 28, DVR_TYPE_NORMAL, COMMAND_STOP);
    std::vector<BYTE> unknown(DVR_PACKET_SIZE, 0);
    BuildPacketHeader(unknown.data(), id, DVR_PACKET_SIZE, DVR_TYPE_NORMAL, 0x7777);

    RecorderTestClient second;
    ASSERT_TRUE(second.Connect(pSimulator->Port()));
    ASSERT_TRUE(second.SendRaw(garbage));
    ASSERT_TRUE(second.SendRaw(huge));
    ASSERT_TRUE(second.SendRaw(tiny));
    ASSERT_TRUE(second.SendRaw(unknown));
    ASSERT_TRUE(second.Login("admin", "1"));
    // nSkip 0: the login reply must be the first packet the second client receives.
    const auto reply = second.ReceiveCommand(COMMAND_R_LOGIN, 0);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(LoginAccepted(reply->payload.data()));
    // At least the 5000 garbage bytes must have been counted as skipped.
    EXPECT_GE(pSimulator->Counters().nBytesSkipped, 5000);

    // Both are served; a third leaves in the middle of a packet.
    ASSERT_TRUE(first.Live(0x0000));
    ASSERT_TRUE(second.Live(0x0003));
    const auto firstPicture = first.ReceiveCommand(COMMAND_R_LIVE);
    const auto secondPicture = second.ReceiveCommand(COMMAND_R_LIVE);
    ASSERT_TRUE(firstPicture && secondPicture);
    EXPECT_EQ(LiveChannel(firstPicture->payload.data()), 0);
    EXPECT_EQ(LiveChannel(secondPicture->payload.data()), 3);
    {
        // The destructor of third closes its socket after only 20 bytes of a header, in the middle
        // of a packet.
        RecorderTestClient third;
        ASSERT_TRUE(third.Connect(pSimulator->Port()));
        ASSERT_TRUE(third.SendRaw(std::vector<BYTE>(huge.begin(), huge.begin() + 20)));
    }
    // Three connections must have been accepted in all, with two still open. The first client must
    // keep receiving live pictures after the third is gone.
    ASSERT_TRUE(pSimulator->WaitUntil(
        [](const DvrSimCounters& c) { return c.nConnections == 3 && c.nOpenConnections == 2; },
        5000));
    EXPECT_TRUE(first.ReceiveCommand(COMMAND_R_LIVE));
}

// With nFps 0, pictures are sent as fast as the client reads them. Over 40 pictures from two 320
// by 240 channels, each channel's fields must start odd and then alternate.
TEST(DvrSimulator, AsFastAsTakenFromPicturesPreparedAhead) {
    DvrSimOptions options = TestOptions();
    options.nFps = 0;
    options.nWidth = 320;
    options.nHeight = 240;
    options.nChannels = 2;
    auto pSimulator = Started(options);
    RecorderTestClient client;
    LogIn(client, *pSimulator);
    ASSERT_TRUE(client.Live(0x0100));
    std::map<int, std::vector<bool>> fields;
    for (int i = 0; i < 40; ++i) {
        const auto picture = client.ReceiveCommand(COMMAND_R_LIVE);
        ASSERT_TRUE(picture);
        const MarkReading marks = ReadMarks(picture->data);
        EXPECT_EQ(marks.nChannel, LiveChannel(picture->payload.data()));
        EXPECT_EQ(marks.nWidth, 320);
        fields[marks.nChannel].push_back(marks.bOddField);
    }
    for (const auto& [nChannel, parity] : fields) {
        for (size_t i = 0; i < parity.size(); ++i) {
            EXPECT_EQ(parity[i], i % 2 == 0) << nChannel << " " << i;
        }
    }
}

} // namespace
