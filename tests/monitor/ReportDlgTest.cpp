// The site connect dialog driven as the operator drives it: an entry picked from the site list,
// CONNECT or Cancel pressed, on a main view of its own with the settings store and the site
// book in a fresh folder.
#include "monitor/ReportDlg.h"
#include "config/SiteBook.h"
#include "monitor/TavorinView.h"
#include "platform/MessageLoop.h"
#include "platform/SettingsStore.h"
#include "support/RealInput.h"
#include "support/ScreenshotDir.h"
#include "support/TempConfigHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kSection = "Setting";

class ReportDlgTest : public testing::Test {
protected:
    void SetUp() override {
        loop.UseVirtualTime();
        ASSERT_TRUE(frame.Create(WS_POPUP, CRect(0, 0, 802, 602), nullptr, 0));
        ASSERT_TRUE(view.CreateView(&frame, 1));
    }

    void TearDown() override {
        platform::SetModalHook(nullptr);
        view.DestroyWindow();
        frame.DestroyWindow();
    }

    int Run(const std::function<void(CReportDlg&)>& operate) {
        platform::SetModalHook(
            [&operate](CDialog& dialog) { operate(static_cast<CReportDlg&>(dialog)); });
        CReportDlg dialog(&view);
        return dialog.DoModal();
    }

    static void AddSite(int n) {
        const std::string name = "Site" + std::to_string(n);
        CSiteBook::AppendSite({name, "user" + std::to_string(n), "pw",
                               "127.0.0." + std::to_string(n), std::to_string(8000 + n), 1, 2,
                               "/rec/" + name, 3, 4, 0});
    }

    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    TempConfigHome home;
    CWnd frame;
    CTavorinView view;
};

// The store as the view will reload it after the dialog.
std::string Stored(const char* name) {
    return platform::SettingsStore().GetProfileString(kSection, name, "<none>");
}

// A first start: no site to pick, and the dialog says where sites are added instead of an
// empty list. With a site in the book the list shows and the hint does not.
TEST_F(ReportDlgTest, EmptyBookSaysWhereSitesAreAddedAndConnectStaysDisabled) {
    EXPECT_EQ(Run([](CReportDlg& dlg) {
                  EXPECT_EQ(dlg.m_listSite.GetCount(), 0);
                  EXPECT_FALSE(dlg.m_btnConnect.IsWindowEnabled());
                  const CWnd& hint = *dlg.GetDlgItem(CReportDlg::IDC_SITE_HINT);
                  EXPECT_TRUE(hint.IsWindowVisible());
                  EXPECT_NE(hint.GetWindowText().find("added in Setting"), std::string::npos);
                  EXPECT_FALSE(dlg.m_listSite.IsWindowVisible());
                  EXPECT_TRUE(dlg.SaveImage((ScreenshotDir() / "site-connect-empty.png").string()));
                  dlg.m_btnConnect.Click();
                  dlg.SendMessage(WM_KEYDOWN, VK_RETURN);
                  EXPECT_TRUE(dlg.IsModalRunning());
                  static_cast<CButton*>(dlg.GetDlgItem(IDCANCEL))->Click();
              }),
              IDCANCEL);
    EXPECT_EQ(Stored("Host IPAddress"), "<none>");
    AddSite(1);
    Run([](CReportDlg& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(CReportDlg::IDC_SITE_HINT)->IsWindowVisible());
        EXPECT_TRUE(dlg.m_listSite.IsWindowVisible());
        dlg.EndDialog(IDCANCEL);
    });
}

// CONNECT is enabled by the first selection and copies the chosen slot, read from the entry's
// text (slot 12 sorts between 11 and 2), into the store; it ends like Cancel.
TEST_F(ReportDlgTest, ConnectCopiesTheChosenSiteIntoTheStore) {
    for (int n = 1; n <= 12; ++n) {
        AddSite(n);
    }
    const std::string ipBefore = view.Settings().szHostIP;
    for (const bool byEnter : {false, true}) {
        EXPECT_EQ(Run([byEnter](CReportDlg& dlg) {
                      ASSERT_EQ(dlg.m_listSite.GetCount(), 12);
                      EXPECT_EQ(dlg.m_listSite.GetCurSel(), LB_ERR);
                      EXPECT_FALSE(dlg.m_btnConnect.IsWindowEnabled());
                      std::string entry;
                      dlg.m_listSite.GetText(3, entry);
                      EXPECT_EQ(entry, "12-127.0.0.12:8012-Site12");
                      dlg.m_listSite.ClickItem(3);
                      EXPECT_TRUE(dlg.m_btnConnect.IsWindowEnabled());
                      if (byEnter) {
                          dlg.SendMessage(WM_KEYDOWN, VK_RETURN);
                      } else {
                          dlg.m_btnConnect.Click();
                      }
                      EXPECT_FALSE(dlg.IsModalRunning());
                  }),
                  IDCANCEL)
            << byEnter;
        EXPECT_EQ(Stored("Host IPAddress"), "127.0.0.12");
        EXPECT_EQ(Stored("Ip Label"), "Site12");
        EXPECT_EQ(platform::SettingsStore().GetProfileInt(kSection, "Host Port", 0), 8012u);
        EXPECT_EQ(platform::SettingsStore().GetProfileInt(kSection, "Reconnect Count", 0), 2u);
        // The view picks the site up only when it reloads the store.
        EXPECT_EQ(view.Settings().szHostIP, ipBefore);
        platform::SettingsStore().WriteProfileString(kSection, "Host IPAddress", "reset");
    }
}

// The arrow keys select an entry (and so enable CONNECT) and Enter connects to it; a double
// click on an entry connects to it at once. The dialog has no frame of the desktop's.
TEST_F(ReportDlgTest, ArrowKeysSelectAndADoubleClickConnects) {
    for (int n = 1; n <= 3; ++n) {
        AddSite(n);
    }
    EXPECT_EQ(Run([](CReportDlg& dlg) {
                  EXPECT_EQ(testinput::FrameOffers(dlg), "frameless");
                  ASSERT_TRUE(testinput::HasFocus(dlg.m_listSite));
                  testinput::Key(dlg.m_listSite, VK_DOWN);
                  EXPECT_TRUE(dlg.m_btnConnect.IsWindowEnabled());
                  testinput::Key(dlg.m_listSite, VK_UP);
                  std::string entry;
                  dlg.m_listSite.GetText(dlg.m_listSite.GetCurSel(), entry);
                  EXPECT_EQ(entry.substr(0, 2), "1-");
                  testinput::Key(dlg.m_listSite, VK_RETURN);
                  EXPECT_FALSE(dlg.IsModalRunning());
              }),
              IDCANCEL);
    EXPECT_EQ(Stored("Host IPAddress"), "127.0.0.1");
    EXPECT_EQ(Run([](CReportDlg& dlg) {
                  testinput::DoubleClick(dlg.m_listSite,
                                         testinput::ListItemPoint(dlg.m_listSite, 2));
                  EXPECT_FALSE(dlg.IsModalRunning());
              }),
              IDCANCEL);
    EXPECT_EQ(Stored("Host IPAddress"), "127.0.0.3");
}

// With a single site, the first arrow key selects it although the caret has nowhere to go, and
// Enter connects to it.
TEST_F(ReportDlgTest, WithOneSiteAnArrowKeySelectsItAndEnterConnects) {
    AddSite(5);
    for (const UINT key : {VK_DOWN, VK_UP}) {
        platform::SettingsStore().WriteProfileString(kSection, "Host IPAddress", "reset");
        EXPECT_EQ(Run([key](CReportDlg& dlg) {
                      ASSERT_TRUE(testinput::HasFocus(dlg.m_listSite));
                      testinput::Key(dlg.m_listSite, key);
                      EXPECT_EQ(dlg.m_listSite.GetCurSel(), 0);
                      EXPECT_TRUE(dlg.m_btnConnect.IsWindowEnabled());
                      testinput::Key(dlg.m_listSite, VK_RETURN);
                      EXPECT_FALSE(dlg.IsModalRunning());
                  }),
                  IDCANCEL)
            << key;
        EXPECT_EQ(Stored("Host IPAddress"), "127.0.0.5") << key;
    }
}

TEST_F(ReportDlgTest, EscAfterASelectionCopiesNothing) {
    AddSite(1);
    EXPECT_EQ(Run([](CReportDlg& dlg) {
                  dlg.m_listSite.ClickItem(0);
                  dlg.SendMessage(WM_KEYDOWN, VK_ESCAPE);
              }),
              IDCANCEL);
    EXPECT_EQ(Stored("Host IPAddress"), "<none>");
}

TEST_F(ReportDlgTest, Screenshot) {
    for (int n = 1; n <= 12; ++n) {
        AddSite(n);
    }
    Run([](CReportDlg& dlg) {
        dlg.m_listSite.ClickItem(3);
        EXPECT_TRUE(dlg.SaveImage((ScreenshotDir() / "site-connect.png").string()));
        CRect rect;
        dlg.GetClientRect(&rect);
        EXPECT_EQ(rect, CRect(0, 0, 374, 184)); // 187 x 98 units of the bold system font
    });
}

} // namespace
