// The standard controls, offscreen: each control's operations as the program uses them and as a
// user drives them, what each tells its parent, and the dialog-unit mapping.
#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"
#include "platform/DialogTemplate.h"
#include "platform/Edit.h"
#include "platform/IPAddressCtrl.h"
#include "platform/ListBox.h"
#include "platform/ListCtrl.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/SpinButtonCtrl.h"
#include "platform/Static.h"
#include "support/ToolkitView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Control id used by most tests; a second control uses kCtrlId + 1, so its commands can be told
// apart.
constexpr UINT kCtrlId = 1118;

// A parent that notes what its controls tell it and answers notifications as told.
class Parent : public CWnd {
public:
    // One WM_COMMAND as the parent saw it: the control id from the low word and the notification
    // code from the high word. The defaulted == lets whole sequences be compared.
    struct Command {
        UINT id;
        UINT code;
        bool operator==(const Command&) const = default;
    };
    std::vector<Command> commands;
    std::vector<UINT> notifyCodes;
    // Copies of the last NM_DBLCLK and UDN_DELTAPOS payloads; they hold data only after such a
    // notification has arrived.
    NMITEMACTIVATE lastActivate;
    NMUPDOWN lastUpDown;
    // Returned for every WM_NOTIFY; the up-down test sets it to 1 to refuse a UDN_DELTAPOS change.
    LRESULT answer = 0;

protected:
    // Records every command and reports it as handled.
    BOOL OnCommand(WPARAM wParam, LPARAM) override {
        commands.push_back({LOWORD(wParam), HIWORD(wParam)});
        return TRUE;
    }
    // Only WM_NOTIFY is recorded; every other message returns 0 here.
    LRESULT OnMessage(UINT message, WPARAM, LPARAM lParam) override {
        if (message != WM_NOTIFY) {
            return 0;
        }
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        notifyCodes.push_back(header->code);
        // lParam points at the larger struct only for these two codes, so each cast depends on the
        // code checked.
        if (header->code == NM_DBLCLK) {
            lastActivate = *reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        } else if (header->code == UDN_DELTAPOS) {
            lastUpDown = *reinterpret_cast<const NMUPDOWN*>(lParam);
        }
        return answer;
    }
};

class DialogControlsTest : public testing::Test {
protected:
    void SetUp() override {
        // Switches the message loop to virtual time before any window exists.
        platform::MessageLoop::Instance().UseVirtualTime();
        // A visible 400x300 popup that parents every control in the fixture's tests.
        ASSERT_TRUE(parent.Create(WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
        parent.ShowWindow(SW_SHOW);
    }

    Parent parent;
};

// Texts of all entries in display order, so whole lists can be compared at once.
std::vector<std::string> Entries(const CListBox& list) {
    std::vector<std::string> entries;
    for (int i = 0; i < list.GetCount(); ++i) {
        std::string entry;
        list.GetText(i, entry);
        entries.push_back(entry);
    }
    return entries;
}

std::vector<std::string> Entries(const CComboBox& combo) {
    std::vector<std::string> entries;
    for (int i = 0; i < combo.GetCount(); ++i) {
        std::string entry;
        combo.GetLBText(i, entry);
        entries.push_back(entry);
    }
    return entries;
}

TEST(DialogUnits, MapWithTheFontsAverageCharacterSize) {
    struct Case {
        CRect units;
        CSize base;
        CRect pixels;
    };
    // Worked example for the first case: 59 * 7 / 4 = 103.25 gives 103, 14 * 14 / 8 = 24.5 rounds
    // up to 25, and 26 * 14 / 8 = 45.5 rounds up to 46. In the last case, 1 * 6 / 4 = 1.5 also
    // rounds up, to 2.
    const Case cases[] = {
        // x * width / 4 and y * height / 8, rounded to the nearest, halves up.
        {CRect(59, 14, 135, 26), CSize(7, 14), CRect(103, 25, 236, 46)},
        {CRect(0, 0, 291, 207), CSize(7, 14), CRect(0, 0, 509, 362)},
        {CRect(15, 7, 180, 73), CSize(8, 15), CRect(30, 13, 360, 137)},
        {CRect(1, 1, 2, 2), CSize(6, 13), CRect(2, 2, 3, 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CDialogTemplate::MapDialogRect(c.units, c.base), c.pixels);
    }
    // ItemRect maps x, y, x + cx and y + cy: 59 + 76 = 135 and 14 + 12 = 26 give the first case's
    // rectangle.
    CDialogTemplate::Item item;
    item.x = 59;
    item.y = 14;
    item.cx = 76;
    item.cy = 12;
    EXPECT_EQ(CDialogTemplate::ItemRect(item, CSize(7, 14)), CRect(103, 25, 236, 46));

    CDialogTemplate dlgTemplate;
    dlgTemplate.nPointSize = 9;
    // 9 points give 12 pixels and 10 points give 13, matching points * 4 / 3 rounded to the
    // nearest.
    EXPECT_EQ(dlgTemplate.FontPixelHeight(), 12);
    dlgTemplate.nPointSize = 10;
    EXPECT_EQ(dlgTemplate.FontPixelHeight(), 13);
}

TEST_F(DialogControlsTest, ListBoxSortsAndTellsTheParentOfUserChoices) {
    CListBox list;
    ASSERT_TRUE(
        list.Create(WS_VISIBLE | LBS_SORT | LBS_NOTIFY, CRect(0, 0, 200, 100), &parent, kCtrlId));
    for (const char* entry : {"2-b", "10-c", "1-a"}) {
        list.AddString(entry);
    }
    // Sorting compares plain strings, so "10-c" comes before "2-b".
    EXPECT_EQ(Entries(list), (std::vector<std::string>{"1-a", "10-c", "2-b"}));
    EXPECT_EQ(list.GetCurSel(), LB_ERR);

    // The program's own selection is silent; it moves with an entry inserted before it.
    EXPECT_EQ(list.SetCurSel(1), 1);
    // AddString returns the sorted index; inserting at 0 moves selection 1 down to 2.
    EXPECT_EQ(list.AddString("0-z"), 0);
    EXPECT_EQ(list.GetCurSel(), 2);
    // An out-of-range SetCurSel returns LB_ERR and also clears the selection.
    EXPECT_EQ(list.SetCurSel(7), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    // Selections made by the program send no commands to the parent.
    EXPECT_TRUE(parent.commands.empty());

    list.ClickItem(3);
    list.DoubleClickItem(3);
    EXPECT_EQ(list.GetCurSel(), 3);
    // The click and the double click each report LBN_SELCHANGE, and the double click then adds
    // LBN_DBLCLK.
    EXPECT_EQ(parent.commands,
              (std::vector<Parent::Command>{
                  {kCtrlId, LBN_SELCHANGE}, {kCtrlId, LBN_SELCHANGE}, {kCtrlId, LBN_DBLCLK}}));

    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
}

TEST_F(DialogControlsTest, ListBoxTellsNothingWithoutNotifyOrWhileDisabled) {
    CListBox quiet;
    // Without LBS_SORT entries keep insertion order; without LBS_NOTIFY a click selects but
    // reports nothing.
    ASSERT_TRUE(quiet.Create(WS_VISIBLE, CRect(0, 0, 200, 100), &parent, kCtrlId));
    quiet.AddString("b");
    quiet.AddString("a");
    EXPECT_EQ(Entries(quiet), (std::vector<std::string>{"b", "a"}));
    quiet.ClickItem(1);
    EXPECT_EQ(quiet.GetCurSel(), 1);

    CListBox disabled;
    ASSERT_TRUE(disabled.Create(WS_VISIBLE | WS_DISABLED | LBS_NOTIFY, CRect(0, 0, 200, 100),
                                &parent, kCtrlId + 1));
    disabled.AddString("a");
    disabled.ClickItem(0);
    // A disabled list ignores the click entirely: nothing is selected and nothing is reported.
    EXPECT_EQ(disabled.GetCurSel(), LB_ERR);
    EXPECT_TRUE(parent.commands.empty());
}

TEST_F(DialogControlsTest, ComboBoxSelectsByPosition) {
    CComboBox sorted;
    ASSERT_TRUE(sorted.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 10, 90, 200),
                              &parent, kCtrlId));
    for (const char* entry : {"10 SEC", "01 SEC", "05 SEC"}) {
        sorted.AddString(entry);
    }
    EXPECT_EQ(Entries(sorted), (std::vector<std::string>{"01 SEC", "05 SEC", "10 SEC"}));
    // Nothing is selected until someone selects.
    EXPECT_EQ(sorted.GetCurSel(), CB_ERR);
    EXPECT_EQ(sorted.SetCurSel(2), 2);
    EXPECT_EQ(sorted.AddString("00 SEC"), 0);
    // Inserting before the selection moves it from 2 to 3, as in the list box.
    EXPECT_EQ(sorted.GetCurSel(), 3);
    // An 8-bit position past the end selects nothing.
    EXPECT_EQ(sorted.SetCurSel(255), CB_ERR);
    EXPECT_EQ(sorted.GetCurSel(), CB_ERR);
    std::string text;
    // Index 4 is past the four entries, so no text is returned.
    EXPECT_EQ(sorted.GetLBText(4, text), CB_ERR);
    // The field is as tall as its font needs; the rest of the rectangle is the list.
    CRect rect;
    sorted.GetClientRect(&rect);
    EXPECT_LT(rect.Height(), 40);
    // The field keeps the full 80-pixel width of the rectangle given to Create.
    EXPECT_EQ(rect.Width(), 80);
    CFont large;
    large.CreateFont(30, 0, FW_NORMAL, "Liberation Sans");
    sorted.SetFont(&large);
    CRect taller;
    sorted.GetWindowRect(&taller);
    CRect parentRect;
    parent.GetWindowRect(&parentRect);
    // A larger font makes the field taller, while its top-left corner stays at (10,10) in the
    // parent.
    EXPECT_GT(taller.Height(), rect.Height());
    EXPECT_EQ(CPoint(taller.left - parentRect.left, taller.top - parentRect.top), CPoint(10, 10));

    CComboBox unsorted;
    ASSERT_TRUE(
        unsorted.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(100, 10, 180, 200), &parent, kCtrlId + 1));
    for (const char* entry : {"1X", "2X", "16X"}) {
        unsorted.AddString(entry);
    }
    // Without CBS_SORT entries keep insertion order, so "16X" stays last.
    EXPECT_EQ(Entries(unsorted), (std::vector<std::string>{"1X", "2X", "16X"}));
    EXPECT_TRUE(parent.commands.empty());
    // Unlike SetCurSel, a user's click reports CBN_SELCHANGE.
    unsorted.ClickItem(2);
    EXPECT_EQ(unsorted.GetCurSel(), 2);
    EXPECT_EQ(parent.commands,
              (std::vector<Parent::Command>{{kCtrlId + 1, static_cast<UINT>(CBN_SELCHANGE)}}));
}

TEST_F(DialogControlsTest, EditTakesWhatItsStyleAndLimitAllow) {
    struct Case {
        DWORD style;
        UINT limit;
        const char* typed;
        const char* text;
    };
    // ES_NUMBER drops non-digits, and a limit of 3 keeps the first three characters. The limit 0
    // set in the other cases lets any length through, and ES_PASSWORD still stores the real text.
    const Case cases[] = {
        {0, 0, "a1 b", "a1 b"},
        {ES_NUMBER, 0, "8a0-0 1", "8001"},
        {0, 3, "abcdef", "abc"},
        {ES_PASSWORD, 0, "secret", "secret"},
    };
    for (const Case& c : cases) {
        CEdit edit;
        ASSERT_TRUE(edit.Create(WS_VISIBLE | c.style, CRect(0, 0, 100, 20), &parent, kCtrlId));
        edit.SetLimitText(c.limit);
        for (const char* p = c.typed; *p != '\0'; ++p) {
            // Each character goes in through WM_CHAR as typing would, with a repeat count of 1 in
            // lParam.
            edit.SendMessage(WM_CHAR, static_cast<unsigned char>(*p), 1);
        }
        EXPECT_EQ(edit.GetWindowText(), c.text) << c.typed;
        // GetLimitText returns the value that was set, 0 included.
        EXPECT_EQ(edit.GetLimitText(), c.limit);
    }
    // The program may set what typing could not.
    CEdit number;
    ASSERT_TRUE(number.Create(WS_VISIBLE | ES_NUMBER, CRect(0, 0, 100, 20), &parent, kCtrlId));
    number.SetWindowText("port?");
    EXPECT_EQ(number.GetWindowText(), "port?");
}

TEST_F(DialogControlsTest, AddressControlReadsAndWritesDottedText) {
    struct Case {
        const char* in;
        const char* out;
    };
    // A part above 255 is clamped to 255 and missing parts read 0. An empty part also reads 0, a
    // fifth part is dropped, and text without digits gives 0.0.0.0.
    const Case cases[] = {
        {"192.168.1.150", "192.168.1.150"},
        {"127.0.0.1", "127.0.0.1"},
        {"", "0.0.0.0"},
        // The site book's default: only the first part has digits.
        {"0,0,0,0", "0.0.0.0"},
        {"300.1.2", "255.1.2.0"},
        {"1..3.4.5", "1.0.3.4"},
        {"host.example", "0.0.0.0"},
    };
    CIPAddressCtrl address;
    ASSERT_TRUE(address.Create(WS_VISIBLE, CRect(0, 0, 140, 20), &parent, kCtrlId));
    EXPECT_EQ(address.GetWindowText(), "0.0.0.0");
    for (const Case& c : cases) {
        address.SetWindowText(c.in);
        EXPECT_EQ(address.GetWindowText(), c.out) << c.in;
    }
}

TEST_F(DialogControlsTest, ButtonsClickAsTheirKindDoes) {
    CButton push;
    CButton check;
    CButton group;
    CButton disabled;
    ASSERT_TRUE(push.Create("OK", WS_VISIBLE | BS_DEFPUSHBUTTON, CRect(0, 0, 60, 20), &parent, 1));
    ASSERT_TRUE(
        check.Create("Full", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 30, 90, 46), &parent, 1099));
    ASSERT_TRUE(group.Create("OPTION", WS_VISIBLE | BS_GROUPBOX, CRect(0, 50, 200, 150), &parent,
                             CStatic::kStaticId));
    ASSERT_TRUE(
        disabled.Create("DELETE", WS_VISIBLE | WS_DISABLED, CRect(0, 160, 60, 180), &parent, 1121));
    // GetButtonStyle reports the button kind without the WS_VISIBLE window style.
    EXPECT_EQ(push.GetButtonStyle(), BS_DEFPUSHBUTTON);

    // SetCheck is silent; the auto check box then toggles on a click and reports BN_CLICKED.
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    EXPECT_TRUE(parent.commands.empty());
    check.Click();
    EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
    push.Click();
    group.Click();
    disabled.Click();
    // Only the enabled push button and the check box report; the group box and the disabled button
    // stay silent.
    EXPECT_EQ(parent.commands, (std::vector<Parent::Command>{{1099, BN_CLICKED}, {1, BN_CLICKED}}));
}

TEST_F(DialogControlsTest, ReportListHoldsRowsAndReportsDoubleClicks) {
    CListCtrl list;
    ASSERT_TRUE(
        list.Create(WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200), &parent, 1064));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    EXPECT_EQ(list.InsertColumn(0, "Channel", LVCFMT_CENTER, 56), 0);
    EXPECT_EQ(list.InsertColumn(1, "Alarm Type", LVCFMT_CENTER, 98), 1);
    EXPECT_EQ(list.InsertColumn(2, "Date/Time", LVCFMT_CENTER, 126), 2);
    EXPECT_EQ(list.GetColumnWidth(1), 98);
    for (int n = 0; n < 3; ++n) {
        // Inserting at GetItemCount appends, and InsertItem returns the new row's index.
        const int row = list.InsertItem(list.GetItemCount(), "CH" + std::to_string(n + 1));
        EXPECT_EQ(row, n);
        EXPECT_TRUE(list.SetItemText(row, 2, "[ 2005/03/15 ] 13:45:3" + std::to_string(n)));
        EXPECT_TRUE(list.SetItemData(row, 0x9000u + static_cast<unsigned>(n)));
    }
    // Row 3 does not exist, so setting its text fails.
    EXPECT_FALSE(list.SetItemText(3, 0, "none"));
    EXPECT_EQ(list.GetItemText(2, 0), "CH3");
    EXPECT_EQ(list.GetItemText(1, 2), "[ 2005/03/15 ] 13:45:31");
    // A subitem never set reads as empty.
    EXPECT_EQ(list.GetItemText(1, 1), "");
    EXPECT_EQ(list.GetItemData(2), 0x9002u);

    CRect row;
    ASSERT_TRUE(list.GetItemRect(1, &row));
    // A point 10 pixels into row 1, halfway down the row, must hit that row's label.
    const CPoint middle(row.left + 10, row.top + row.Height() / 2);
    UINT flags = 0;
    EXPECT_EQ(list.HitTest(middle, &flags), 1);
    EXPECT_EQ(flags, LVHT_ONITEMLABEL);
    EXPECT_EQ(list.HitTest(CPoint(10, 190), &flags), -1);
    EXPECT_EQ(flags, LVHT_NOWHERE);
    EXPECT_EQ(list.HitTest(CPoint(10, 2)), -1); // the header

    list.DoubleClickItem(2);
    EXPECT_EQ(parent.lastActivate.hdr.idFrom, 1064u);
    EXPECT_EQ(parent.lastActivate.iItem, 2);
    // A double click on empty space still notifies the parent, with iItem -1.
    list.DoubleClickAt(CPoint(10, 190));
    EXPECT_EQ(parent.lastActivate.iItem, -1);
    EXPECT_EQ(parent.notifyCodes, (std::vector<UINT>{NM_DBLCLK, NM_DBLCLK}));

    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    // Once all rows are deleted, the point that hit row 1 hits nothing.
    EXPECT_EQ(list.HitTest(middle), -1);
}

// The view shows the rows the list holds once the loop turns or the list is asked about its
// rows' places, wherever rows go in, change or go; a column added later keeps each text with
// its column; a text ends at its first zero byte.
TEST_F(DialogControlsTest, ReportListViewShowsTheRowsItHolds) {
    using Rows = std::vector<std::vector<std::string>>;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 1064));
    list.InsertColumn(0, "Channel", LVCFMT_CENTER, 56);
    list.InsertColumn(1, "Date/Time", LVCFMT_CENTER, 126);
    auto shown = [&list] {
        Rows rows;
        for (int i = 0; i < toolkitview::ShownRowCount(list); ++i) {
            rows.push_back(toolkitview::ShownRow(list, i));
        }
        return rows;
    };
    // Runs pending messages; this is where the view catches up with the list's rows.
    auto turn = [] { platform::MessageLoop::Instance().ProcessPending(); };

    list.InsertItem(0, "b");
    list.SetItemText(0, 1, "2");
    list.InsertItem(1, "c");
    turn();
    EXPECT_EQ(shown(), (Rows{{"b", "2"}, {"c", ""}}));
    list.InsertItem(0, "a");
    list.InsertItem(3, "d");
    list.SetItemText(1, 1, "two");
    turn();
    EXPECT_EQ(shown(), (Rows{{"a", ""}, {"b", "two"}, {"c", ""}, {"d", ""}}));

    list.InsertItem(4, "e");
    CRect row;
    // Asking for a row's rectangle brings the view up to date without a turn, so shown() sees five
    // rows.
    ASSERT_TRUE(list.GetItemRect(4, &row));
    EXPECT_EQ(list.HitTest(CPoint(row.left + 10, row.top + row.Height() / 2)), 4);
    EXPECT_EQ(shown().size(), 5u);

    // Inserting column 0 shifts existing texts right: what was column 1 is now column 2.
    list.InsertColumn(0, "No.", LVCFMT_RIGHT, 30);
    // The string holds a zero byte at index 3, so only "2nd" is kept.
    list.SetItemText(1, 0, std::string("2nd\0hidden", 10));
    EXPECT_EQ(list.GetItemText(1, 0), "2nd");
    EXPECT_EQ(list.GetItemText(1, 2), "two");
    EXPECT_EQ(shown()[1], (std::vector<std::string>{"2nd", "b", "two"}));

    list.DeleteAllItems();
    EXPECT_TRUE(shown().empty());
    list.InsertItem(0, "z");
    turn();
    // A row added after the column insert shows three columns.
    EXPECT_EQ(shown(), (Rows{{"z", "", ""}}));
}

TEST_F(DialogControlsTest, UpDownStepsItsBuddyWithinTheRange) {
    CEdit year;
    CSpinButtonCtrl spin;
    ASSERT_TRUE(year.Create(WS_VISIBLE, CRect(130, 4, 166, 24), &parent, 4099));
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_SETBUDDYINT | UDS_NOTHOUSANDS, CRect(166, 4, 180, 24),
                            &parent, 4100));
    // With UDS_SETBUDDYINT each position is written into the buddy edit; UDS_NOTHOUSANDS keeps
    // "2005" without a separator.
    spin.SetBuddy(&year);
    spin.SetRange32(1900, 2200);
    spin.SetPos32(2005);
    EXPECT_EQ(year.GetWindowText(), "2005");

    spin.ClickUp();
    // The notification carries the position before the step, together with the step's delta.
    EXPECT_EQ(parent.lastUpDown.iPos, 2005);
    EXPECT_EQ(parent.lastUpDown.iDelta, 1);
    EXPECT_EQ(year.GetWindowText(), "2006");
    // What the box shows counts; a step never leaves the range.
    year.SetWindowText("2200");
    spin.ClickUp();
    EXPECT_EQ(parent.lastUpDown.iPos, 2200);
    EXPECT_EQ(parent.lastUpDown.iDelta, 1);
    // At the upper bound the step is still notified, but the position stays at 2200.
    EXPECT_EQ(spin.GetPos32(), 2200);
    spin.ClickDown();
    EXPECT_EQ(year.GetWindowText(), "2199");
    // A refused change changes nothing.
    parent.answer = 1;
    spin.ClickDown();
    EXPECT_EQ(year.GetWindowText(), "2199");
    // Four UDN_DELTAPOS notifications arrived, the refused one included.
    EXPECT_EQ(parent.notifyCodes.size(), 4u);
}

TEST_F(DialogControlsTest, UpDownDefaultRangeCountsDownAndWraps) {
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_VISIBLE | UDS_WRAP, CRect(0, 0, 16, 100), &parent, 4096));
    int lower = 0;
    int upper = 0;
    spin.GetRange32(lower, upper);
    EXPECT_EQ(lower, CSpinButtonCtrl::kDefaultLower);
    EXPECT_EQ(upper, CSpinButtonCtrl::kDefaultUpper);
    // In the default range a click up moves toward 0. From 0, UDS_WRAP carries it round to 100,
    // and a click down from 100 wraps back to 0.
    spin.SetPos32(1);
    spin.ClickUp();
    EXPECT_EQ(parent.lastUpDown.iDelta, -1);
    EXPECT_EQ(spin.GetPos32(), 0);
    spin.ClickUp();
    EXPECT_EQ(spin.GetPos32(), 100);
    spin.ClickDown();
    EXPECT_EQ(parent.lastUpDown.iDelta, 1);
    EXPECT_EQ(spin.GetPos32(), 0);
}

TEST(UpDownText, GroupsThousandsUnlessAskedNotTo) {
    EXPECT_EQ(CSpinButtonCtrl::FormatPosition(2005, FALSE), "2005");
    // Thousands are grouped with commas, a minus sign stays outside the groups, and three digits
    // need no separator.
    EXPECT_EQ(CSpinButtonCtrl::FormatPosition(2005, TRUE), "2,005");
    EXPECT_EQ(CSpinButtonCtrl::FormatPosition(1234567, TRUE), "1,234,567");
    EXPECT_EQ(CSpinButtonCtrl::FormatPosition(-1234, TRUE), "-1,234");
    EXPECT_EQ(CSpinButtonCtrl::FormatPosition(999, TRUE), "999");
}

} // namespace
