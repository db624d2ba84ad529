#include "support/ViewFixture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

void ViewFixture::SetUp() {
    loop.UseVirtualTime();
    // One folder per process too: suites of two builds may run the same test at once.
    tempDir = testing::TempDir() + "/link-" + std::to_string(getpid()) + "-" +
              testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(tempDir);
    std::filesystem::create_directories(tempDir + "/config");
    std::filesystem::create_directories(tempDir + "/state");
    setenv("XDG_CONFIG_HOME", (tempDir + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (tempDir + "/state").c_str(), 1);
    oldCwd = std::filesystem::current_path();
    std::filesystem::current_path(tempDir);
    ASSERT_TRUE(frame.Create(WS_POPUP, CRect(0, 0, 802, 602), nullptr, 0));
    ASSERT_TRUE(view.CreateView(&frame, 1));
    link = view.Link();
    archive = view.ArchiveWindow();
    ASSERT_NE(link, nullptr);
    ASSERT_NE(archive, nullptr);
    EditSettings(view, [&](MonitorSettings& s) {
        std::strcpy(s.szUserID, "admin");
        std::strcpy(s.szPassword, "1");
        std::strcpy(s.szHostIP, "127.0.0.1");
        s.nHostPort = static_cast<int>(recorder.Port());
        s.byReconnectCount = 3;
    });
}

void ViewFixture::TearDown() {
    view.DestroyWindow();
    frame.DestroyWindow();
    std::filesystem::current_path(oldCwd);
    std::error_code ignored;
    std::filesystem::remove_all(tempDir, ignored);
}

void ViewFixture::ConnectLink() {
    ASSERT_TRUE(link->Connect(view.LinkSettings()));
    ViewProbe(view).ConnectState() = CTavorinView::kStateConnecting;
    ASSERT_TRUE(recorder.Accept());
    ASSERT_TRUE(loop.RunUntil(
        [&] { return ViewProbe(view).ConnectState() == CTavorinView::kStateConnected; }));
}

std::vector<fixtures::ClientPacket> ViewFixture::LogIn(const char* version,
                                                       std::uint32_t channelInfo) {
    ConnectLink();
    fixtures::ClientPacket login;
    EXPECT_TRUE(recorder.Read(login));
    EXPECT_EQ(login.command, COMMAND_LOGIN);
    recorder.Send(fixtures::RecorderPacket(version, COMMAND_R_LOGIN, {1, channelInfo}));
    Pump();
    loop.Advance(CRemoteControl::kLoginPauseMs);
    return recorder.ReadAll();
}

void ViewFixture::Pump() {
    // Once the bytes have arrived on the link's side, their read notifications are pending.
    ASSERT_TRUE(loop.RunUntil([&] { return recorder.Delivered(); }));
    loop.ProcessPending();
}

void ViewFixture::Feed(const fixtures::Bytes& chunk) {
    ASSERT_LE(chunk.size(), static_cast<std::size_t>(link->ReadRoom()));
    link->ReceiveBytes(chunk.data(), static_cast<int>(chunk.size()));
    // With decode workers the pictures are handed over once decoded, as they would be soon.
    link->FinishDecodes();
}

void ViewFixture::PrepareBuffers() {
    // Connected without a socket: the login goes nowhere, the buffers exist.
    link->OnConnected();
    ASSERT_TRUE(link->Assembler().IsOpen());
}
