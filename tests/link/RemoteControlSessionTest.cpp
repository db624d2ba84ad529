// The link's session on virtual time against a scripted recorder on loopback: login, stream
// request, watchdog, retries, reconnection and the ways a session ends.
#include "support/ViewFixture.h"

#include "platform/Clock.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using fixtures::ClientPacket;
using fixtures::RecorderPacket;
using Status = RecordingView::Status;

// Counts the private messages it receives.
class MessageCounter : public CWnd {
public:
    int received = 0;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_USER) {
            ++received;
            return 0;
        }
        return CWnd::OnMessage(message, wParam, lParam);
    }
};

std::vector<std::uint32_t> Commands(const std::vector<ClientPacket>& packets) {
    std::vector<std::uint32_t> commands;
    for (const ClientPacket& p : packets) {
        commands.push_back(p.command);
    }
    return commands;
}

TEST_F(ViewFixture, NormalLiveSessionInOrder) {
    EditSettings(view, [&](MonitorSettings& s) { s.bUseAlertMode = TRUE; });
    ConnectLink();
    EXPECT_EQ(view.statuses.back().code, CTavorinView::kStatusEstablished);

    ClientPacket login;
    ASSERT_TRUE(recorder.Read(login));
    EXPECT_EQ(login.size, 300u);
    EXPECT_EQ(login.type, 2u);
    EXPECT_EQ(login.Text(0, 16), "DVR PACKET1.0");
    EXPECT_EQ(login.Text(28, 128), "admin");
    EXPECT_EQ(login.Text(156, 144), "1");
    EXPECT_TRUE(loop.HasTimer(link, CLinkSession::kTimerResponse));

    recorder.Send(RecorderPacket("dvr packet1.2", COMMAND_R_LOGIN, {1, 4}));
    Pump();
    std::vector<ClientPacket> after = recorder.ReadAll();
    // The stream request follows the alarm request after a pause that holds nothing else up.
    ASSERT_EQ(Commands(after), (std::vector<std::uint32_t>{COMMAND_ALARM}));
    loop.Advance(CRemoteControl::kLoginPauseMs - 1);
    EXPECT_TRUE(recorder.ReadAll().empty());
    loop.Advance(1);
    const std::vector<ClientPacket> stream = recorder.ReadAll();
    after.insert(after.end(), stream.begin(), stream.end());
    ASSERT_EQ(Commands(after), (std::vector<std::uint32_t>{COMMAND_ALARM, COMMAND_LIVE}));
    EXPECT_EQ(after[0].Word(0), 5u);
    EXPECT_EQ(after[0].Word(1), 1u);
    EXPECT_EQ(after[1].Word(0), 1u); // all channels
    EXPECT_EQ(after[1].Word(1), 1u);
    // Later packets echo the recorder's version text exactly as it came.
    EXPECT_EQ(after[1].Text(0, 16), "dvr packet1.2");
    EXPECT_EQ(LinkProbe(*link).Version(), 2);
    EXPECT_TRUE(loop.HasTimer(link, CRemoteControl::kTimerWatchdog));

    // Pictures keep the response timer quiet; the watchdog goes out every 20 s.
    recorder.Send(RecorderPacket(kVersion12, COMMAND_R_STOP, {1}));
    Pump();
    loop.Advance(20000);
    std::vector<ClientPacket> watchdog = recorder.ReadAll();
    ASSERT_EQ(Commands(watchdog), (std::vector<std::uint32_t>{COMMAND_WATCHDOG}));
    EXPECT_EQ(watchdog[0].size, 60u);
    EXPECT_EQ(LinkProbe(*link).LastCommand(), SEND_WATCHDOG);
}

// A recorder that answers one login many times in one write: only the first reply counts, and
// the window's other work goes on while the link waits to request the stream.
TEST_F(ViewFixture, BurstOfLoginRepliesIsAnsweredOnceWithoutHoldingTheWindow) {
    EditSettings(view, [&](MonitorSettings& s) { s.bUseAlertMode = TRUE; });
    ConnectLink();
    ClientPacket login;
    ASSERT_TRUE(recorder.Read(login));
    fixtures::Bytes burst;
    for (int i = 0; i < 150; ++i) {
        const fixtures::Bytes reply = RecorderPacket(kVersion12, COMMAND_R_LOGIN, {1, 4});
        burst.insert(burst.end(), reply.begin(), reply.end());
    }
    ASSERT_LE(burst.size(), static_cast<std::size_t>(CPacketAssembler::kRecvBufSize));
    const std::int64_t before = loop.Now();
    recorder.Send(burst);
    Pump();
    EXPECT_EQ(loop.Now(), before); // nothing blocked the thread
    EXPECT_EQ(Commands(recorder.ReadAll()), (std::vector<std::uint32_t>{COMMAND_ALARM}));

    // Posted work is served during the pause, ahead of the stream request.
    MessageCounter counter;
    ASSERT_TRUE(counter.Create(WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    counter.PostMessage(WM_USER);
    loop.Advance(CRemoteControl::kLoginPauseMs / 2);
    EXPECT_EQ(counter.received, 1);
    EXPECT_TRUE(recorder.ReadAll().empty());
    loop.Advance(CRemoteControl::kLoginPauseMs);
    EXPECT_EQ(Commands(recorder.ReadAll()), (std::vector<std::uint32_t>{COMMAND_LIVE}));
    EXPECT_TRUE(loop.HasTimer(link, CRemoteControl::kTimerWatchdog));
}

TEST_F(ViewFixture, RefusedLoginEndsTheSessionOnce) {
    ConnectLink();
    ClientPacket login;
    ASSERT_TRUE(recorder.Read(login));
    recorder.Send(RecorderPacket(kVersion12, COMMAND_R_LOGIN, {0, 4}));
    Pump();
    EXPECT_EQ(view.disconnects, 1);
    EXPECT_FALSE(LinkProbe(*link).HasSocket());
    EXPECT_EQ(ViewProbe(view).ConnectState(), CTavorinView::kStateWaiting);
    EXPECT_FALSE(loop.HasTimer(link, CRemoteControl::kTimerWatchdog));
    EXPECT_TRUE(recorder.ClientClosed());
    loop.Advance(30000);
    EXPECT_EQ(view.disconnects, 1);
}

TEST_F(ViewFixture, OperatorsRefusedConnectGoesBackToWaitingWithoutRetry) {
    recorder.StopListening();
    // The refusal arrives later, through the socket's connect notification.
    ASSERT_TRUE(link->Connect(view.LinkSettings()));
    ViewProbe(view).ConnectState() = CTavorinView::kStateConnecting;
    ASSERT_TRUE(loop.RunUntil([&] { return view.disconnects == 1; }));
    EXPECT_FALSE(LinkProbe(*link).HasSocket());
    loop.Advance(30000);
    EXPECT_EQ(view.disconnects, 1);
    EXPECT_FALSE(loop.HasTimer(link, CLinkSession::kTimerReconnect));
    EXPECT_EQ(view.StatusText(ViewProbe(view).ConnectState()), "WAITING FOR CONNECTION.");
    for (const Status& s : view.statuses) {
        EXPECT_NE(s.code, CTavorinView::kStatusReconnecting);
    }
}

TEST_F(ViewFixture, SilentRecorderIsAskedTwiceThenReconnectedThreeTimesThenGivenUp) {
    // A site that wants the link to give up after its reconnection count.
    EditSettings(view, [](MonitorSettings& s) { s.bKeepReconnecting = FALSE; });
    LogIn();
    recorder.StopListening();
    recorder.CloseClient();
    const std::int64_t t0 = loop.Now();
    view.statuses.clear();
    loop.Advance(40000);
    std::vector<Status> relevant;
    int attempts = 0;
    for (const Status& s : view.statuses) {
        if (s.code == CTavorinView::kStatusRetrying ||
            (s.code == CTavorinView::kStatusReconnecting && s.at - t0 <= 15000)) {
            relevant.push_back({s.at - t0, s.code, s.retry});
        }
        if (s.code == CTavorinView::kStatusReconnecting && s.at - t0 > 15000) {
            ++attempts;
        }
    }
    EXPECT_EQ(relevant, (std::vector<Status>{{5000, CTavorinView::kStatusRetrying, 1},
                                             {10000, CTavorinView::kStatusRetrying, 2},
                                             {15000, CTavorinView::kStatusReconnecting, 0}}));
    EXPECT_EQ(attempts, 4); // three attempts 5 s apart, the fourth tick gives up
    EXPECT_EQ(view.disconnects, 1);
    EXPECT_EQ(ViewProbe(view).ConnectState(), CTavorinView::kStateWaiting);
    EXPECT_FALSE(loop.HasTimer(link, CLinkSession::kTimerReconnect));
}

// After the site's count the link goes on trying, each pause twice the one before up to a
// minute, saying so; the moment the recorder is back the live stream is asked for again.
TEST_F(ViewFixture, AGoneRecorderIsTriedAfterGrowingPausesUntilItIsBack) {
    LogIn();
    recorder.StopListening();
    recorder.CloseClient();
    const std::int64_t t0 = loop.Now();
    view.statuses.clear();
    loop.Advance(235000);
    std::vector<std::int64_t> attempts;
    for (const Status& s : view.statuses) {
        if (s.code == CTavorinView::kStatusConnecting) {
            attempts.push_back(s.at - t0);
        }
    }
    // Three tries of the site's count 5 s apart, then pauses of 5, 10, 20, 40, 60 and 60 s.
    EXPECT_EQ(attempts, (std::vector<std::int64_t>{20000, 25000, 30000, 40000, 50000, 70000, 110000,
                                                   170000, 230000}));
    EXPECT_EQ(view.statuses.back().code, CTavorinView::kStatusWaitingForRecorder);
    EXPECT_EQ(view.StatusText(CTavorinView::kStatusWaitingForRecorder),
              "NO RECORDER (REFUSED) NEXT TRY IN 60 S");
    EXPECT_EQ(view.disconnects, 0);

    ASSERT_TRUE(recorder.ListenAgain());
    loop.Advance(55000); // the next try
    ASSERT_TRUE(recorder.Accept());
    ASSERT_TRUE(loop.RunUntil(
        [&] { return ViewProbe(view).ConnectState() == CTavorinView::kStateConnected; }));
    ClientPacket login;
    ASSERT_TRUE(recorder.Read(login));
    recorder.Send(RecorderPacket(kVersion12, COMMAND_R_LOGIN, {1, 4}));
    Pump();
    loop.Advance(CRemoteControl::kLoginPauseMs);
    EXPECT_EQ(Commands(recorder.ReadAll()), (std::vector<std::uint32_t>{COMMAND_LIVE}));
    EXPECT_FALSE(loop.HasTimer(link, CLinkSession::kTimerReconnect));
}

// Disconnect ends the waiting; a refused login is not tried again.
TEST_F(ViewFixture, DisconnectAndARefusedLoginEndTheTries) {
    LogIn();
    recorder.StopListening();
    recorder.CloseClient();
    loop.Advance(36000);
    ASSERT_EQ(view.statuses.back().code, CTavorinView::kStatusWaitingForRecorder);
    view.Disconnect();
    EXPECT_FALSE(loop.HasTimer(link, CLinkSession::kTimerReconnect));
    view.statuses.clear();
    loop.Advance(120000);
    for (const Status& s : view.statuses) {
        EXPECT_EQ(s.code, CTavorinView::kStatusWaiting) << "at " << s.at;
    }

    ASSERT_TRUE(recorder.ListenAgain());
    ConnectLink();
    ClientPacket login;
    ASSERT_TRUE(recorder.Read(login));
    recorder.Send(RecorderPacket(kVersion12, COMMAND_R_LOGIN, {0, 4}));
    Pump();
    EXPECT_EQ(view.StatusText(CTavorinView::kStatusFailed), "CONNECTION FAIL: LOGIN REFUSED");
    loop.Advance(300000);
    EXPECT_FALSE(loop.HasTimer(link, CLinkSession::kTimerReconnect));
    EXPECT_FALSE(recorder.Accept(100));
}

TEST_F(ViewFixture, RepeatedRequestIsTheLastOne) {
    LogIn();
    loop.Advance(5000);
    const std::vector<ClientPacket> retry = recorder.ReadAll();
    ASSERT_EQ(Commands(retry), (std::vector<std::uint32_t>{COMMAND_LIVE}));
}

TEST_F(ViewFixture, LoginWhileArchiveOpenAndNotPlayingStopsTheStream) {
    ArchiveProbe(*archive).ArchiveActive() = TRUE;
    archive->Playback().Stop();
    const std::vector<ClientPacket> after = LogIn();
    ASSERT_EQ(Commands(after), (std::vector<std::uint32_t>{COMMAND_STOP}));
    EXPECT_TRUE(LinkProbe(*link).StopPending());
    EXPECT_TRUE(loop.HasTimer(link, CRemoteControl::kTimerStop));
    EXPECT_FALSE(loop.HasTimer(link, CLinkSession::kTimerResponse));
    // Unanswered, the stop is sent once more after 300 ms.
    loop.Advance(300);
    EXPECT_EQ(Commands(recorder.ReadAll()), (std::vector<std::uint32_t>{COMMAND_STOP}));
    EXPECT_FALSE(LinkProbe(*link).StopPending());
}

TEST_F(ViewFixture, EventRequestSavesTheStreamItInterrupts) {
    LogIn();
    link->SendCommand(SEND_EVENTLOG, TRUE);
    EXPECT_EQ(LinkProbe(*link).PrevCommand(), SEND_LIVE);
    link->SendCommand(SEND_EVENTLOG, TRUE);
    EXPECT_EQ(LinkProbe(*link).PrevCommand(), SEND_EVENTLOG);
}

TEST_F(ViewFixture, DisconnectKeepsOrFreesTheBuffers) {
    LogIn();
    link->SetReconnectTimer(TRUE, FALSE);
    link->Disconnect(FALSE);
    EXPECT_FALSE(LinkProbe(*link).HasSocket());
    EXPECT_TRUE(LinkProbe(*link).HasSendBuffer());
    EXPECT_TRUE(loop.HasTimer(link, CLinkSession::kTimerReconnect));
    link->Disconnect(TRUE);
    EXPECT_FALSE(LinkProbe(*link).HasSendBuffer());
    EXPECT_EQ(link->Assembler().Block(), nullptr);
    EXPECT_FALSE(loop.HasTimer(link, CLinkSession::kTimerReconnect));
}

} // namespace

namespace {

TEST_F(ViewFixture, CaptureLogAppendsToTheFileOfTheMinuteOnlyWhenItsFolderExists) {
    SYSTEMTIME pinned;
    pinned.wYear = 2026;
    pinned.wMonth = 12;
    pinned.wDay = 12;
    pinned.wHour = 14;
    pinned.wMinute = 7;
    pinned.wSecond = 5;
    platform::PinLocalTime(pinned);
    const std::string folder = tempDir + "/state/Tavorin/LogFile";
    const std::string file = folder + "/zure_14-07.cap";
    LogIn(); // no folder: nothing is written
    EXPECT_FALSE(std::filesystem::exists(file));

    std::filesystem::create_directories(folder);
    loop.Advance(1000); // the folder is looked for again after a second
    link->SendCommand(SEND_LIVE, TRUE);
    recorder.Send(fixtures::RecorderPacket(kVersion12, COMMAND_R_STOP, {1}));
    Pump();
    link->WriteCaptureLog("\xB9\xD9\xBA\xB8", 4);
    platform::PinLocalTime(std::nullopt);

    std::ifstream in(file, std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(log.find("\r\n[07\xBA\xD0 05\xC3\xCA 0][TAVORIN] dwCommand:1011 dwStructSize:60"
                       "\r\ndwMode:1 Channel:1"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("### receive Movie data size ### = 60"), std::string::npos);
    EXPECT_NE(log.find("dwCommand:1014 dwStructSize:60"), std::string::npos);
    EXPECT_NE(log.find("]\xB9\xD9\xBA\xB8"), std::string::npos);
}

} // namespace
