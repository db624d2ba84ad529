// The System Setting dialog driven as the operator drives it: fields typed, list positions
// picked, buttons pressed, on a main view of its own with the settings store and the site book
// in a fresh folder.
#include "monitor/SettingDlg.h"
#include "config/SiteBook.h"
#include "monitor/TavorinView.h"
#include "platform/DataExchange.h"
#include "platform/FolderPicker.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "support/RealInput.h"
#include "support/ScreenshotDir.h"
#include "support/TempConfigHome.h"
#include "support/ViewProbe.h"
#include "support/ViewSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each test gets its own view inside a popup frame, on virtual time, with every message box
// captured instead of shown. The settings store and site book live in a folder that `home`
// provides. The hooks set here, or later by a test, are cleared again in TearDown.
class SettingDlgTest : public testing::Test {
protected:
    void SetUp() override {
        // On virtual time, a pause advances `loop.Now()` without real waiting. The full-screen
        // test measures its one-second pause exactly this way.
        loop.UseVirtualTime();
        // The full-screen switch must never reach a real display.
        if (const char* display = std::getenv("DISPLAY")) {
            // The value is kept so that TearDown can put it back.
            m_strDisplay = display;
            unsetenv("DISPLAY");
        }
        // Each box is recorded by its text and answered IDOK. This lets tests count prompts: a
        // refused port must give exactly one, while Cancel and Esc must give none.
        platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
            prompts.push_back(text);
            return IDOK;
        });
        // The dialogs read their initial values from this view and write back into it. Tests then
        // check `view.Settings()` after `Run` returns.
        ASSERT_TRUE(frame.Create(WS_POPUP, CRect(0, 0, 802, 602), nullptr, 0));
        ASSERT_TRUE(view.CreateView(&frame, 1));
    }

    // The handlers are reset so that none outlives the fixture or keeps calling a lambda that
    // captured a finished test. The view is destroyed before the frame it was created in.
    void TearDown() override {
        platform::SetModalHook(nullptr);
        platform::SetMessageBoxHandler(nullptr);
        platform::SetFolderPickerHandler(nullptr);
        view.DestroyWindow();
        frame.DestroyWindow();
        if (!m_strDisplay.empty()) {
            setenv("DISPLAY", m_strDisplay.c_str(), 1);
        }
    }

    // Opens the dialog on the view and lets the operator act in it.
    int Run(const std::function<void(CSettingDlg&)>& operate) {
        // `operate` is captured by reference. It stays alive for the whole `DoModalWithView` call,
        // during which the dialog is handed to it.
        platform::SetModalHook(
            [&operate](CDialog& dialog) { operate(static_cast<CSettingDlg&>(dialog)); });
        CSettingDlg dialog;
        // The result says how the dialog ended, IDOK or IDCANCEL. Tests compare it with the button
        // that should have closed it.
        return dialog.DoModalWithView(&view);
    }

    // A failed ASSERT here returns only from this helper. The failure is recorded and the calling
    // lambda carries on.
    static void Press(CSettingDlg& dlg, UINT nID) {
        auto* button = dynamic_cast<CButton*>(dlg.GetDlgItem(nID));
        ASSERT_NE(button, nullptr) << nID;
        button->Click();
    }

    // The text is set whole, without key events. An over-long value therefore reaches OK
    // unshortened: 70 letters typed into the user field come out as 63 in the view.
    static void Type(CSettingDlg& dlg, UINT nID, const std::string& text) {
        auto* edit = dynamic_cast<CEdit*>(dlg.GetDlgItem(nID));
        ASSERT_NE(edit, nullptr) << nID;
        edit->SetWindowText(text);
    }

    // The loop is the process-wide instance, so virtual time set in SetUp applies to every timer
    // the dialog and view start.
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    TempConfigHome home;
    CWnd frame;
    CTavorinView view;
    std::vector<std::string> prompts;
    std::string m_strDisplay;
};

// Every control in its place, filled from the view, in the template's font.
TEST_F(SettingDlgTest, OpensWithTheViewsSettings) {
    // These values are read back through the dialog's fields and lists below. The label, user,
    // password, address, port and path appear as typed text; the numbers appear as list selections
    // and check boxes.
    ViewSettings{"operator", "secret", "127.0.0.1", "/srv/rec", "Lobby", 8123, 5,
                 10,         3,        4,           1,          FALSE,   TRUE, FALSE}
        .ApplyTo(view);
    // The single book entry is shown in the list as slot-address:port-label.
    CSiteBook::AppendSite({"Office", "admin", "1", "127.0.0.1", "8000", 2, 3, "/srv", 2, 3, 1});
    Run([](CSettingDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), "System Setting");
        // Dialog units convert through the base units of 7 x 14 pixels. For example, 291 x 7 / 4 =
        // 509 and 207 x 14 / 8 = 362, after truncation.
        EXPECT_EQ(dlg.GetBaseUnits(), CSize(7, 14));
        CRect rect;
        dlg.GetClientRect(&rect);
        EXPECT_EQ(rect, CRect(0, 0, 509, 362)); // 291 x 207 units
        dlg.m_editPort.GetWindowRect(&rect);
        CRect client;
        dlg.GetWindowRect(&client);
        EXPECT_EQ(CPoint(rect.left - client.left, rect.top - client.top), CPoint(103, 72));

        EXPECT_EQ(dlg.GetDlgItem(CSettingDlg::IDC_SITE)->GetWindowText(), "Lobby");
        EXPECT_EQ(dlg.GetDlgItem(CSettingDlg::IDC_USER_ID)->GetWindowText(), "operator");
        EXPECT_EQ(dlg.GetDlgItem(CSettingDlg::IDC_PASSWORD)->GetWindowText(), "secret");
        EXPECT_EQ(dlg.m_ctrlIpAddress.GetWindowText(), "127.0.0.1");
        EXPECT_EQ(dlg.m_editPort.GetWindowText(), "8123");
        EXPECT_EQ(dlg.m_editPath.GetWindowText(), "/srv/rec");
        std::string text;
        dlg.m_comboRotate.GetLBText(dlg.m_comboRotate.GetCurSel(), text);
        EXPECT_EQ(text, "10 SEC");
        dlg.m_comboPtType.GetLBText(dlg.m_comboPtType.GetCurSel(), text);
        EXPECT_EQ(text, "PELCO-D");
        EXPECT_EQ(dlg.m_comboReconnect.GetCurSel(), 2);
        EXPECT_EQ(dlg.m_comboScanRate.GetCurSel(), 3);
        dlg.m_comboRecDuration.GetLBText(dlg.m_comboRecDuration.GetCurSel(), text);
        EXPECT_EQ(text, "20SEC");
        EXPECT_EQ(dlg.m_comboRecDuration.GetCount(), 11);
        EXPECT_EQ(dlg.IsDlgButtonChecked(CSettingDlg::IDC_FULL_SCREEN), BST_UNCHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(CSettingDlg::IDC_ALERT_MODE), BST_CHECKED);
        EXPECT_EQ(dlg.IsDlgButtonChecked(CSettingDlg::IDC_DISPLAY_PB_TIME), BST_UNCHECKED);
        ASSERT_EQ(dlg.m_listSite.GetCount(), 1);
        dlg.m_listSite.GetText(0, text);
        EXPECT_EQ(text, "1-127.0.0.1:8000-Office");

        // What the view can hold is all that can be typed.
        EXPECT_EQ(dlg.m_editPath.GetLimitText(), 259u);
        EXPECT_EQ(static_cast<CEdit*>(dlg.GetDlgItem(CSettingDlg::IDC_USER_ID))->GetLimitText(),
                  63u);
        EXPECT_EQ(static_cast<CEdit*>(dlg.GetDlgItem(CSettingDlg::IDC_PASSWORD))->GetLimitText(),
                  31u);
        // These three controls exist in the dialog but are both hidden and disabled, so the
        // operator cannot change them.
        for (UINT nID : {CSettingDlg::IDC_ALERT_MODE, CSettingDlg::IDC_DISPLAY_PB_TIME,
                         CSettingDlg::IDC_IP_LOAD}) {
            EXPECT_FALSE(dlg.GetDlgItem(nID)->IsWindowVisible()) << nID;
            EXPECT_FALSE(dlg.GetDlgItem(nID)->IsWindowEnabled()) << nID;
        }
        // The site field starts with the focus. The address test relies on this when its first Tab
        // goes to the address.
        EXPECT_EQ(dlg.GetFocusCtrl(), dlg.GetDlgItem(CSettingDlg::IDC_SITE));
        dlg.EndDialog(IDCANCEL);
    });
}

// Positions and the view's values meet in 8 bits; OK writes back what the list shows.
TEST_F(SettingDlgTest, ListPositionsFollowTheViewsValues) {
    // Each row places one BYTE of the view's settings and gives the list position it must select.
    // It also gives what OK must write back, since OK converts the selected position, not the old
    // value.
    struct Case {
        BYTE MonitorSettings::*member;
        UINT nID;
        BYTE value;
        int position;
        BYTE afterOk;
    };
    // For lists that start at 1, the value is the position + 1. A value with no entry selects
    // nothing (CB_ERR, -1), and -1 + 1 gives 0 after OK. For example, scan rate 8 becomes 0. The
    // PTZ list stores the position itself, so -1 in 8 bits becomes 255. A rotate value of 6
    // selects the entry for 10 and is written back as 10.
    const Case cases[] = {
        {&MonitorSettings::byRotateInterval, CSettingDlg::IDC_ROTATE, 10, 5, 10},
        {&MonitorSettings::byRotateInterval, CSettingDlg::IDC_ROTATE, 1, 0, 1},
        {&MonitorSettings::byRotateInterval, CSettingDlg::IDC_ROTATE, 6, 5, 10},
        {&MonitorSettings::byRotateInterval, CSettingDlg::IDC_ROTATE, 0, CB_ERR, 0},
        {&MonitorSettings::byReconnectCount, CSettingDlg::IDC_RECONNECT, 5, 4, 5},
        {&MonitorSettings::byReconnectCount, CSettingDlg::IDC_RECONNECT, 0, CB_ERR, 0},
        {&MonitorSettings::byRequestSpeed, CSettingDlg::IDC_SCAN_RATE, 7, 6, 7},
        {&MonitorSettings::byRequestSpeed, CSettingDlg::IDC_SCAN_RATE, 8, CB_ERR, 0},
        {&MonitorSettings::byRecordDuration, CSettingDlg::IDC_REC_DURATION, 11, 10, 11},
        {&MonitorSettings::byPtzType, CSettingDlg::IDC_PT_TYPE, 0, 0, 0},
        {&MonitorSettings::byPtzType, CSettingDlg::IDC_PT_TYPE, 1, 1, 1},
        // A PELCO-D site copied from the book: nothing selected, and OK gives 255.
        {&MonitorSettings::byPtzType, CSettingDlg::IDC_PT_TYPE, 4, CB_ERR, 255},
    };
    // All cases share one view. Each case edits only its own member, so earlier cases do not
    // disturb the later checks.
    for (const Case& c : cases) {
        EditSettings(view, [&](MonitorSettings& s) { s.*c.member = c.value; });
        EXPECT_EQ(Run([&c](CSettingDlg& dlg) {
                      EXPECT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(c.nID))->GetCurSel(),
                                c.position);
                      Press(dlg, CSettingDlg::IDC_BUTTON_OK);
                  }),
                  IDOK)
            << c.nID << " " << int{c.value};
        EXPECT_EQ(view.Settings().*c.member, c.afterOk) << c.nID << " " << int{c.value};
    }
}

TEST_F(SettingDlgTest, OkCarriesWhatWasEnteredIntoTheView) {
    // Preset to 10 so the rotate list starts at a known entry before item 2 is clicked.
    EditSettings(view, [&](MonitorSettings& s) { s.byRotateInterval = 10; });
    EXPECT_EQ(Run([](CSettingDlg& dlg) {
                  Type(dlg, CSettingDlg::IDC_SITE, "Warehouse");
                  Type(dlg, CSettingDlg::IDC_USER_ID, std::string(70, 'u'));
                  Type(dlg, CSettingDlg::IDC_PASSWORD, "pw");
                  Type(dlg, CSettingDlg::IDC_PORT, "9001");
                  Type(dlg, CSettingDlg::IDC_PATH, "/srv/cam");
                  dlg.m_ctrlIpAddress.SetWindowText("127.0.0.2");
                  // Item 2 of the rotate list reads "03 SEC", so the view gets 3. The other lists
                  // follow position + 1, except the PTZ list, which keeps the position.
                  dlg.m_comboRotate.ClickItem(2);
                  dlg.m_comboReconnect.ClickItem(4);
                  dlg.m_comboScanRate.ClickItem(0);
                  dlg.m_comboRecDuration.ClickItem(1);
                  dlg.m_comboPtType.ClickItem(1);
                  Press(dlg, CSettingDlg::IDC_BUTTON_OK);
              }),
              IDOK);
    EXPECT_STREQ(view.Settings().szIpLabel, "Warehouse");
    EXPECT_EQ(std::string(view.Settings().szUserID), std::string(63, 'u'));
    EXPECT_STREQ(view.Settings().szPassword, "pw");
    EXPECT_STREQ(view.Settings().szHostIP, "127.0.0.2");
    EXPECT_STREQ(view.Settings().szRecordPath, "/srv/cam");
    EXPECT_EQ(view.Settings().nHostPort, 9001);
    EXPECT_EQ(view.Settings().byRotateInterval, 3); // "03 SEC"
    EXPECT_EQ(view.Settings().byReconnectCount, 5);
    EXPECT_EQ(view.Settings().byRequestSpeed, 1);
    EXPECT_EQ(view.Settings().byRecordDuration, 2);
    EXPECT_EQ(view.Settings().byPtzType, 1);
}

// CANCEL checks the fields like OK but closes without touching the view; Esc closes unchecked.
TEST_F(SettingDlgTest, CancelAndEscLeaveTheViewAlone) {
    // The CANCEL button validates like OK but ends the dialog with IDOK, yet the view keeps its
    // label and port. Esc ends with IDCANCEL without checking fields, so an empty port raises no
    // prompt.
    EditSettings(view, [&](MonitorSettings& s) {
        std::strcpy(s.szIpLabel, "Lobby");
        s.nHostPort = 8000;
    });
    EXPECT_EQ(Run([](CSettingDlg& dlg) {
                  Type(dlg, CSettingDlg::IDC_SITE, "Changed");
                  Type(dlg, CSettingDlg::IDC_PORT, "9001");
                  Press(dlg, CSettingDlg::IDC_BUTTON_CANCEL);
                  EXPECT_FALSE(dlg.IsModalRunning());
              }),
              IDOK);
    EXPECT_EQ(Run([](CSettingDlg& dlg) {
                  Type(dlg, CSettingDlg::IDC_SITE, "Changed");
                  Type(dlg, CSettingDlg::IDC_PORT, "");
                  dlg.SendMessage(WM_KEYDOWN, VK_ESCAPE);
              }),
              IDCANCEL);
    EXPECT_STREQ(view.Settings().szIpLabel, "Lobby");
    EXPECT_EQ(view.Settings().nHostPort, 8000);
    EXPECT_TRUE(prompts.empty());
}

// A port that is no unsigned number is refused once with the prompt, the port field takes the
// focus, the dialog stays open and the view keeps its values.
TEST_F(SettingDlgTest, BadPortIsRefusedAndTheDialogStaysOpen) {
    // A bad port is refused by both buttons. Each refusal gives exactly one prompt, moves the
    // focus to the port field and leaves the dialog running. Esc then closes it with IDCANCEL.
    EditSettings(view, [&](MonitorSettings& s) {
        std::strcpy(s.szIpLabel, "Lobby");
        s.nHostPort = 8000;
    });
    for (UINT nButton : {CSettingDlg::IDC_BUTTON_CANCEL, CSettingDlg::IDC_BUTTON_OK}) {
        // The first two are empty or blank. 4294967296 is 2^32, one past the largest 32-bit
        // unsigned value.
        for (const char* port : {"", "  ", "4294967296"}) {
            prompts.clear();
            EXPECT_EQ(Run([&](CSettingDlg& dlg) {
                          Type(dlg, CSettingDlg::IDC_SITE, "Changed");
                          Type(dlg, CSettingDlg::IDC_PORT, port);
                          Press(dlg, nButton);
                          EXPECT_TRUE(dlg.IsModalRunning());
                          EXPECT_EQ(dlg.GetFocusCtrl(), &dlg.m_editPort);
                          dlg.SendMessage(WM_KEYDOWN, VK_ESCAPE);
                      }),
                      IDCANCEL)
                << nButton << " '" << port << "'";
            EXPECT_EQ(prompts, std::vector<std::string>{CDataExchange::kPromptPositiveInteger});
            EXPECT_STREQ(view.Settings().szIpLabel, "Lobby");
            EXPECT_EQ(view.Settings().nHostPort, 8000);
        }
    }
}

// The view's full-screen switch runs once when the box was changed, never otherwise. Switching
// on pauses a second on the loop's clock; switching off clears the changed-display mark.
TEST_F(SettingDlgTest, FullScreenSwitchRunsOnlyOnChange) {
    // Each row gives the box's state before, whether it is clicked, and the state after OK. It
    // also gives the virtual time that OK must use and whether the changed-display mark survives.
    struct Case {
        BOOL before;
        bool click;
        BOOL after;
        std::int64_t pauseMs;
        BOOL displayChangedAfter;
    };
    // Only a real change runs the switch. Turning on costs 1000 ms on the loop's clock and keeps
    // the mark; turning off costs nothing and clears the mark.
    const Case cases[] = {
        {FALSE, false, FALSE, 0, TRUE},
        {TRUE, false, TRUE, 0, TRUE},
        {FALSE, true, TRUE, 1000, TRUE},
        {TRUE, true, FALSE, 0, FALSE},
    };
    for (const Case& c : cases) {
        EditSettings(view, [&](MonitorSettings& s) { s.bUseFullScreen = c.before; });
        // The mark is raised before each case, so the row that switches off is the only one that
        // can show it cleared.
        ViewProbe(view).DisplayChanged() = TRUE;
        const std::int64_t start = loop.Now();
        Run([&c](CSettingDlg& dlg) {
            EXPECT_EQ(dlg.IsDlgButtonChecked(CSettingDlg::IDC_FULL_SCREEN),
                      c.before ? BST_CHECKED : BST_UNCHECKED);
            if (c.click) {
                Press(dlg, CSettingDlg::IDC_FULL_SCREEN);
            }
            Press(dlg, CSettingDlg::IDC_BUTTON_OK);
        });
        EXPECT_EQ(view.Settings().bUseFullScreen, c.after);
        // On virtual time, this difference is exactly the pause the switch took, with no tolerance
        // needed.
        EXPECT_EQ(loop.Now() - start, c.pauseMs);
        EXPECT_EQ(ViewProbe(view).DisplayChanged(), c.displayChangedAfter);
    }
}

// OK writes the store as well as the view, so the reload of the next Connect keeps what the
// operator confirmed, and Enter in a field acts as OK.
TEST_F(SettingDlgTest, OkAndEnterStoreWhatTheOperatorConfirmed) {
    struct Case {
        const char* label;
        bool enter;
    };
    // Each case first saves full screen as on into the store, so the reload can only show it off
    // if OK wrote the store.
    for (const Case c : {Case{"warehouse", false}, Case{"gate", true}}) {
        EditSettings(view, [&](MonitorSettings& s) { s.bUseFullScreen = TRUE; });
        // With FALSE the view's settings are saved to the store; with TRUE, at the reload further
        // down, they are read back into the view.
        view.LoadSaveSetting(FALSE);
        EXPECT_EQ(Run([&c](CSettingDlg& dlg) {
                      Press(dlg, CSettingDlg::IDC_FULL_SCREEN);
                      CWnd& site = *dlg.GetDlgItem(CSettingDlg::IDC_SITE);
                      dlg.GotoDlgCtrl(&site);
                      // Typed as the operator types: letter keys into the focused field.
                      for (const char* p = c.label; *p != '\0'; ++p) {
                          // Letter keys are sent as their virtual-key codes, which are the
                          // uppercase ASCII codes; for example, 'g' - 'a' + 'A' gives 'G'. The
                          // field still ends up with lowercase text, as the check after the reload
                          // shows.
                          testinput::Key(site, static_cast<UINT>(*p - 'a' + 'A'));
                      }
                      if (c.enter) {
                          testinput::Key(site, VK_RETURN);
                      } else {
                          Press(dlg, CSettingDlg::IDC_BUTTON_OK);
                      }
                      EXPECT_FALSE(dlg.IsModalRunning());
                  }),
                  IDOK);
        // Reloading replaces the view's values with the stored ones. The checks below therefore
        // prove that OK, or Enter in the site field, wrote the store.
        view.LoadSaveSetting(TRUE); // as Connect reloads
        EXPECT_FALSE(view.Settings().bUseFullScreen) << c.label;
        EXPECT_STREQ(view.Settings().szIpLabel, std::string(c.label).c_str()) << c.label;
    }
}

// The address is one tab stop: Tab enters it at its first field and leaves it from any field;
// a dot, a space and the arrow keys at a field's edges move between its fields.
TEST_F(SettingDlgTest, AddressIsOneTabStopWithKeysBetweenItsFields) {
    // The address fields are named "0" to "3". A left arrow at a field's start moves to the
    // previous field with the caret at its end, and a right arrow at a field's end moves to the
    // next. For example, after typing '5' in field 1, the first LEFT stays in field 1 and the
    // second goes to field 0.
    Run([](CSettingDlg& dlg) {
        CWnd& site = *dlg.GetDlgItem(CSettingDlg::IDC_SITE);
        CWnd& port = *dlg.GetDlgItem(CSettingDlg::IDC_PORT);
        CWnd& address = dlg.m_ctrlIpAddress;
        ASSERT_TRUE(testinput::HasFocus(site));
        testinput::Key(site, VK_TAB);
        EXPECT_TRUE(testinput::HasFocus(address));
        EXPECT_EQ(testinput::FocusName(dlg), "0");
        struct Step {
            UINT key;
            const char* field;
        };
        const Step steps[] = {{'1', "0"},      {'0', "0"},     {VK_SPACE, "1"}, {'5', "1"},
                              {VK_LEFT, "1"},  {VK_LEFT, "0"}, {VK_RIGHT, "1"}, {VK_RIGHT, "1"},
                              {VK_RIGHT, "2"}, {'.', "3"},     {'9', "3"}};
        for (const Step& step : steps) {
            testinput::Key(address, step.key);
            EXPECT_EQ(testinput::FocusName(dlg), step.field) << "after key " << step.key;
        }
        EXPECT_EQ(dlg.m_ctrlIpAddress.GetWindowText(), "10.5.1.9");
        testinput::Key(address, VK_TAB);
        EXPECT_TRUE(testinput::HasFocus(port));
        EXPECT_TRUE(dlg.IsModalRunning());
        dlg.EndDialog(IDCANCEL);
    });
}

// A fixed modal dialog offers neither minimise nor maximise, nor a size to drag.
TEST_F(SettingDlgTest, FrameHasACaptionAndNothingElse) {
    // The offers are read while the dialog runs and checked after it closes. This keeps a failed
    // check out of the modal callback.
    std::string offers;
    Run([&offers](CSettingDlg& dlg) {
        offers = testinput::FrameOffers(dlg);
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(offers, "title");
}

// SAVE under a new name adds a site, under the name of a listed site changes that site;
// DELETE removes the selected site and does nothing without a selection. The view keeps its
// settings through all of it.
TEST_F(SettingDlgTest, SaveAndDeleteEditTheSiteBook) {
    // The view's label and PTZ value are set so the test can show that SAVE and DELETE edit only
    // the book, never the view.
    EditSettings(view, [&](MonitorSettings& s) {
        std::strcpy(s.szIpLabel, "Lobby");
        s.byPtzType = 4;
    });
    const auto entries = [](CSettingDlg& dlg) {
        std::vector<std::string> listed;
        for (int i = 0; i < dlg.m_listSite.GetCount(); ++i) {
            std::string entry;
            dlg.m_listSite.GetText(i, entry);
            listed.push_back(entry);
        }
        return listed;
    };
    Run([&entries](CSettingDlg& dlg) {
        Type(dlg, CSettingDlg::IDC_SITE, "Gate");
        dlg.m_ctrlIpAddress.SetWindowText("127.0.0.9");
        Type(dlg, CSettingDlg::IDC_PORT, "8009");
        // Saving twice under the same name leaves one entry: a listed name is changed in place,
        // not added again.
        Press(dlg, CSettingDlg::IDC_SAVE_SITE);
        Press(dlg, CSettingDlg::IDC_SAVE_SITE);
        EXPECT_EQ(entries(dlg), (std::vector<std::string>{"1-127.0.0.9:8009-Gate"}));
        Type(dlg, CSettingDlg::IDC_SITE, "Yard");
        Press(dlg, CSettingDlg::IDC_SAVE_SITE);
        dlg.m_comboPtType.ClickItem(1);
        Type(dlg, CSettingDlg::IDC_SITE, "Gate");
        Type(dlg, CSettingDlg::IDC_PORT, "8010");
        // Saving "Gate" again with port 8010 rewrites slot 1 and leaves "Yard" in slot 2 as it
        // was.
        Press(dlg, CSettingDlg::IDC_SAVE_SITE);
        EXPECT_EQ(entries(dlg),
                  (std::vector<std::string>{"1-127.0.0.9:8010-Gate", "2-127.0.0.9:8009-Yard"}));
        // No entry is selected yet, so DELETE leaves both entries.
        Press(dlg, CSettingDlg::IDC_DELETE_SITE);
        EXPECT_EQ(dlg.m_listSite.GetCount(), 2);
        dlg.m_listSite.ClickItem(1);
        Press(dlg, CSettingDlg::IDC_DELETE_SITE);
        EXPECT_EQ(entries(dlg), (std::vector<std::string>{"1-127.0.0.9:8010-Gate"}));
        dlg.SendMessage(WM_KEYDOWN, VK_ESCAPE);
    });
    // Slot 1 keeps PTZ "4", the view's value, even though the PTZ list was moved to item 1 before
    // it was saved. Its rotate entry is the view's value minus one, and slot 2's key entry is "0".
    EXPECT_EQ(CSiteBook::GetSiteValue("1", CSiteBook::kKeyPtzType, ""), "4");
    EXPECT_EQ(CSiteBook::GetSiteValue("1", CSiteBook::kKeyRotateInterval, ""),
              std::to_string(view.Settings().byRotateInterval - 1));
    EXPECT_EQ(CSiteBook::GetSiteValue("2", CSiteBook::kKeyKey, ""), "0");
    EXPECT_STREQ(view.Settings().szIpLabel, "Lobby");
    EXPECT_EQ(view.Settings().byPtzType, 4);
}

// A chosen folder fills the path; a cancelled picker and a path the view cannot hold leave it.
TEST_F(SettingDlgTest, BrowseFillsThePathUnlessNothingFits) {
    // Each case runs a fresh dialog on the same view, so each one starts from "/srv/old".
    EditSettings(view, [&](MonitorSettings& s) { std::strcpy(s.szRecordPath, "/srv/old"); });
    struct Case {
        std::string picked;
        const char* shown;
    };
    // An empty pick stands for a cancelled picker. "/" plus 259 letters is 260 characters, one
    // more than the path field takes, so it is left out as well.
    const Case cases[] = {
        {"/srv/new", "/srv/new"},
        {"", "/srv/old"},
        {"/" + std::string(259, 'd'), "/srv/old"},
    };
    for (const Case& c : cases) {
        std::string title = "unset";
        platform::SetFolderPickerHandler([&](const std::string& t) {
            title = t;
            return c.picked;
        });
        Run([&c](CSettingDlg& dlg) {
            Press(dlg, CSettingDlg::IDC_BROWSE);
            EXPECT_EQ(dlg.m_editPath.GetWindowText(), c.shown);
            // The dialog's member and the edit field must agree after Browse, whichever case
            // applies.
            EXPECT_EQ(dlg.m_strPath, c.shown);
            Press(dlg, CSettingDlg::IDC_BUTTON_CANCEL);
        });
        // The picker is opened with an empty title in every case.
        EXPECT_EQ(title, "");
    }
}

// One listed site fills the list for the picture. The dialog is closed with IDOK, which Run
// returns unchanged.
TEST_F(SettingDlgTest, Screenshot) {
    CSiteBook::SiteRecord site{"Office", "admin",    "1", "127.0.0.1", "8000", 2,
                               3,        "/srv/rec", 2,   3,           1};
    CSiteBook::AppendSite(site);
    EXPECT_EQ(Run([](CSettingDlg& dlg) {
                  EXPECT_TRUE(dlg.SaveImage((ScreenshotDir() / "system-setting.png").string()));
                  dlg.EndDialog(IDOK);
              }),
              IDOK);
}

} // namespace
