// Connecting as the operator does, through the Connect key and the site connect dialog: a
// refused login is told once, and a chosen site the store cannot keep is still the one
// connected to.
#include "config/SiteBook.h"
#include "monitor/ReportDlg.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/ProfileFile.h"
#include "platform/SettingsStore.h"
#include "support/RealInput.h"
#include "support/ViewFixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using fixtures::ClientPacket;
using fixtures::RecorderPacket;

constexpr std::uint32_t kRefused = 0;
constexpr int kLoginUserOffset = 28;
constexpr int kLoginUserWidth = 128;

class ViewConnectTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
    }
    void TearDown() override {
        platform::SetModalHook(nullptr);
        platform::SetMessageBoxHandler(nullptr);
        platform::ProfileFile::SetCommitHook(nullptr);
        ViewFixture::TearDown();
    }

    // The Connect key, with the site connect dialog operated by pick (or cancelled).
    void PressConnect(int entry) {
        platform::SetModalHook([entry](CDialog& dialog) {
            auto& dlg = static_cast<CReportDlg&>(dialog);
            if (entry < 0) {
                dlg.EndDialog(IDCANCEL);
                return;
            }
            dlg.m_listSite.ClickItem(entry);
            dlg.m_btnConnect.Click();
        });
        view.SendMessage(WM_COMMAND, CTavorinView::IDC_CONNECT);
    }

    std::vector<std::string> boxes;
};

TEST_F(ViewConnectTest, RefusedLoginIsToldOnceWhenTheOperatorConnected) {
    view.LoadSaveSetting(FALSE); // the store names the scripted recorder
    view.statuses.clear();
    PressConnect(-1);
    Pump(); // the connection is made through the loop
    ASSERT_TRUE(recorder.Accept());
    ClientPacket login;
    ASSERT_TRUE(recorder.Read(login));
    recorder.Send(RecorderPacket(kVersion12, COMMAND_R_LOGIN, {kRefused, 4}));
    Pump();
    EXPECT_EQ(boxes, (std::vector<std::string>{CTavorinView::kLoginRefusedText}));
    // The status goes as it always went (a paint while the dialog closed may show it too).
    std::vector<int> codes;
    for (const RecordingView::Status& s : view.statuses) {
        codes.push_back(s.code);
    }
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(std::vector<int>(codes.end() - 3, codes.end()),
              (std::vector<int>{CTavorinView::kStatusConnecting, CTavorinView::kStatusEstablished,
                                CTavorinView::kStatusWaiting}));

    // A refusal of a login the operator did not start (the link's own attempt) says nothing.
    ConnectLink();
    ASSERT_TRUE(recorder.Read(login));
    recorder.Send(RecorderPacket(kVersion12, COMMAND_R_LOGIN, {kRefused, 4}));
    Pump();
    EXPECT_EQ(boxes.size(), 1u);
}

// The Connect key lights when pressed; when the dialog is cancelled and the link cannot even
// try the stored recorder (here its port is 0), it goes out again and Disconnect stays lit,
// as the status says: waiting.
TEST_F(ViewConnectTest, ConnectKeyGoesOutWhenNoConnectionStarts) {
    EditSettings(view, [&](MonitorSettings& s) { s.nHostPort = 0; });
    view.LoadSaveSetting(FALSE);
    frame.ShowWindow(SW_SHOW);
    platform::SetModalHook([](CDialog& dialog) { dialog.EndDialog(IDCANCEL); });
    CStaticButton& connect = Item(view, CTavorinView::IDC_CONNECT);
    CRect rect;
    connect.GetClientRect(&rect);
    testinput::Click(connect, CPoint(rect.Width() / 2, rect.Height() / 2));
    loop.ProcessPending();
    EXPECT_EQ(ViewProbe(view).ConnectState(), CTavorinView::kStateWaiting);
    EXPECT_FALSE(connect.GetCheck());
    EXPECT_TRUE(Item(view, CTavorinView::IDC_DISCONNECT).GetCheck());
    ASSERT_FALSE(view.statuses.empty());
    EXPECT_EQ(view.statuses.back().code, CTavorinView::kStatusWaiting);
}

TEST_F(ViewConnectTest, ChosenSiteTheStoreCannotKeepIsStillTheOneConnectedTo) {
    // The store names another recorder; nothing listens there.
    EditSettings(view, [&](MonitorSettings& s) {
        std::strcpy(s.szUserID, "recorderA");
        s.nHostPort = 1;
    });
    view.LoadSaveSetting(FALSE);
    const std::string storeBefore =
        platform::SettingsStore().GetProfileString("Setting", "Host Port", "");
    CSiteBook::AppendSite({"Recorder B", "recorderB", "1", "127.0.0.1",
                           std::to_string(recorder.Port()), 2, 3, "/rec", 2, 3, 0});
    platform::ProfileFile::SetCommitHook([] { return false; });
    PressConnect(0);
    Pump();
    ASSERT_TRUE(recorder.Accept());
    ClientPacket login;
    ASSERT_TRUE(recorder.Read(login));
    EXPECT_EQ(login.Text(kLoginUserOffset, kLoginUserWidth), "recorderB");
    EXPECT_EQ(boxes, (std::vector<std::string>{CTavorinView::kSettingsNotSavedText}));
    EXPECT_EQ(view.Settings().byReconnectCount, 3);
    EXPECT_STREQ(view.Settings().szIpLabel, "Recorder B");
    platform::ProfileFile::SetCommitHook(nullptr);
    EXPECT_EQ(platform::SettingsStore().GetProfileString("Setting", "Host Port", ""), storeBefore);
}

} // namespace
