// The month calendar: how a month is laid out, what each kind of day looks like, and what the
// operator's clicks and the navigation controls do, checked on the window's own pixels.
#include "config/CalWnd.h"
#include "platform/ComboBox.h"
#include "platform/Edges.h"
#include "platform/MessageLoop.h"
#include "platform/SystemMetrics.h"
#include "platform/WindowImage.h"
#include "support/OleDateTimePrint.h"
#include "support/RealInput.h"
#include "support/ToolkitView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::MessageLoop;

struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Posted&) const = default;
};

class ParentRecorder : public CWnd {
public:
    std::vector<Posted> log;

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        log.push_back({message, wParam, lParam});
        return 0;
    }
};

SYSTEMTIME Local(int year, int month, int day, int hour = 10, int minute = 0) {
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(year);
    st.wMonth = static_cast<WORD>(month);
    st.wDay = static_cast<WORD>(day);
    st.wHour = static_cast<WORD>(hour);
    st.wMinute = static_cast<WORD>(minute);
    return st;
}

COleDateTime Day(int year, int month, int day) {
    return COleDateTime(year, month, day, 0, 0, 0);
}

class CalWndTest : public testing::Test {
protected:
    void SetUp() override {
        MessageLoop::Instance().UseVirtualTime();
        // Today is Tuesday 3 March 2026; February 2026 begins on a Sunday.
        platform::PinLocalTime(Local(2026, 3, 3));
        ASSERT_TRUE(parent.Create(WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(cal.Create(&parent, CRect(20, 10, 20, 10)));
        cal.ShowWindow(SW_SHOW);
        Pump();
        parent.log.clear();
    }
    void TearDown() override { platform::PinLocalTime(std::nullopt); }

    void Pump() {
        MessageLoop::Instance().ProcessPending();
        cal.UpdateWindow();
    }

    CCalBtn* Cell(int i) { return cal.GetCells().at(static_cast<std::size_t>(i)); }
    static CPoint Centre(const CCalBtn* pCell) {
        const CRect& r = pCell->GetRect();
        return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    void Mouse(UINT message, CPoint point) {
        cal.SendMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON,
                        MAKELPARAM(point.x, point.y));
        Pump();
    }
    void Click(CPoint point) {
        Mouse(WM_LBUTTONDOWN, point);
        Mouse(WM_LBUTTONUP, point);
    }

    // What the month list, the year box and the shown month say, as "<month name> <year>".
    std::string Shown() {
        std::string month;
        cal.GetMonthList().GetLBText(cal.GetMonthList().GetCurSel(), month);
        return month + " " + cal.GetYearEdit().GetWindowText();
    }

    // How many pixels of a cell's inside (its edges left out) have the colour.
    int CountInCell(const CCalBtn* pCell, COLORREF color) {
        CRect r = pCell->GetRect();
        int n = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y) {
            for (int x = r.left + 2; x < r.right - 2; ++x) {
                n += cal.GetStorePixel(x, y) == color ? 1 : 0;
            }
        }
        return n;
    }

    ParentRecorder parent;
    CCalWnd cal;
};

TEST_F(CalWndTest, SizesItselfAndFillsItsControls) {
    CRect client;
    cal.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 7 * 25 + 2 * GetSystemMetrics(SM_CXEDGE) + 16);
    EXPECT_EQ(client.Height(), 162);
    CRect window;
    cal.GetWindowRect(&window);
    CPoint origin(window.left, window.top);
    parent.ScreenToClient(&origin);
    EXPECT_EQ(origin, CPoint(20, 10));

    ASSERT_EQ(cal.GetMonthList().GetCount(), 12);
    std::string first;
    std::string last;
    cal.GetMonthList().GetLBText(0, first);
    cal.GetMonthList().GetLBText(11, last);
    EXPECT_EQ(first + "/" + last, "January/December");
    EXPECT_EQ(cal.GetMonthList().GetDlgCtrlID(), CCalWnd::kIdComboMonth);
    EXPECT_EQ(cal.GetYearEdit().GetDlgCtrlID(), CCalWnd::kIdEditYear);
    EXPECT_EQ(cal.GetYearSpin().GetDlgCtrlID(), CCalWnd::kIdSpinYear);
    EXPECT_EQ(cal.GetMonthSpin().GetDlgCtrlID(), CCalWnd::kIdSpinMonth);
    int lower = 0;
    int upper = 0;
    cal.GetYearSpin().GetRange32(lower, upper);
    EXPECT_EQ(lower, 1900);
    EXPECT_EQ(upper, 2200);

    // Creation shows today's month with today selected.
    EXPECT_EQ(cal.GetDate(), Day(2026, 3, 3));
    EXPECT_EQ(Shown(), "March 2026");
}

// Every month's name shows whole: the month list draws it as a list wide enough for any name
// does, up to the name's last pixel. The list keeps clear of the year box.
TEST_F(CalWndTest, MonthListShowsEveryNameWhole) {
    CFont font;
    font.CreateDefaultGuiFont();
    CComboBox wide;
    ASSERT_TRUE(wide.Create(WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 200, 300, 300), &parent, 1));
    wide.SetFont(&font, FALSE);
    for (int month = 1; month <= 12; ++month) {
        wide.AddString(COleDateTime::GetMonthName(month));
    }
    for (int month = 1; month <= 12; ++month) {
        SCOPED_TRACE(COleDateTime::GetMonthName(month));
        cal.SetDate(Day(2026, month, 1));
        wide.SetCurSel(month - 1);
        const toolkitview::Pixels shown = toolkitview::Grab(cal.GetMonthList());
        const toolkitview::Pixels whole = toolkitview::Grab(wide);
        ASSERT_EQ(shown.height, whole.height);
        // The name's last column: the rightmost dark pixel well left of the wide list's arrow.
        int nameEnd = -1;
        for (int x = 0; x < whole.width / 2; ++x) {
            for (int y = 2; y < whole.height - 2; ++y) {
                if (GetRValue(whole.At(x, y)) < 128) {
                    nameEnd = x;
                }
            }
        }
        ASSERT_GT(nameEnd, 10);
        ASSERT_LT(nameEnd, shown.width);
        int differing = 0;
        for (int y = 0; y < whole.height; ++y) {
            for (int x = 0; x <= nameEnd; ++x) {
                differing += shown.At(x, y) != whole.At(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0);
    }
    CRect list;
    cal.GetMonthList().GetWindowRect(&list);
    CRect year;
    cal.GetYearEdit().GetWindowRect(&year);
    CRect client;
    cal.GetWindowRect(&client);
    EXPECT_GE(list.left, client.left);
    EXPECT_LT(list.right, year.left);
}

TEST_F(CalWndTest, LaysOutMonthsFromSunday) {
    struct Case {
        COleDateTime date;
        COleDateTime firstCell;
        int firstOfMonthCell;
        COleDateTime lastCell;
    };
    const Case cases[] = {
        // The 1st is a Sunday: the whole first row belongs to the month before.
        {Day(2026, 2, 14), Day(2026, 1, 25), 7, Day(2026, 3, 7)},
        {Day(2026, 4, 30), Day(2026, 3, 29), 3, Day(2026, 5, 9)},
        {Day(2024, 2, 29), Day(2024, 1, 28), 4, Day(2024, 3, 9)},
        {Day(2026, 8, 1), Day(2026, 7, 26), 6, Day(2026, 9, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.GetYear() * 100 + c.date.GetMonth());
        cal.SetDate(c.date);
        EXPECT_EQ(Cell(0)->GetDate(), c.firstCell);
        EXPECT_EQ(Cell(41)->GetDate(), c.lastCell);
        for (int i = 0; i < CCalWnd::kCellCount; ++i) {
            const COleDateTime d = Cell(i)->GetDate();
            const bool inMonth = d.GetMonth() == c.date.GetMonth();
            EXPECT_EQ(Cell(i)->GetKind(), d == Day(2026, 3, 3) ? CCalBtn::kKindToday
                                          : inMonth            ? CCalBtn::kKindShownMonth
                                                               : CCalBtn::kKindOtherMonth)
                << i;
            EXPECT_EQ(Cell(i)->IsSelected(), d == c.date ? TRUE : FALSE) << i;
            EXPECT_EQ(Cell(i)->GetRect(), CRect(25 * (i % 7), 50 + 18 * (i / 7), 25 * (i % 7) + 25,
                                                50 + 18 * (i / 7) + 18));
        }
        EXPECT_EQ(Cell(c.firstOfMonthCell)->GetDay(), "1");
        EXPECT_EQ(cal.GetSelectedCell()->GetDate(), c.date);
    }
    EXPECT_EQ(cal.HitTestCell(CPoint(0, 50)), Cell(0));
    EXPECT_EQ(cal.HitTestCell(CPoint(174, 157)), Cell(41));
    EXPECT_EQ(cal.HitTestCell(CPoint(175, 100)), nullptr);
    EXPECT_EQ(cal.HitTestCell(CPoint(10, 49)), nullptr);
}

TEST_F(CalWndTest, DrawsEveryKindOfDay) {
    cal.SetDate(Day(2026, 2, 10));
    Pump();
    // 3 March is today, in the next month's part of February's grid.
    CCalBtn* today = Cell(37);
    ASSERT_EQ(today->GetDate(), Day(2026, 3, 3));
    ASSERT_EQ(today->GetKind(), CCalBtn::kKindToday);
    const CRect& rt = today->GetRect();
    EXPECT_EQ(cal.GetStorePixel(rt.left, rt.top), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(cal.GetStorePixel(rt.right - 1, rt.bottom - 1), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_GT(CountInCell(today, CCalBtn::kTextShown), 0);
    EXPECT_EQ(CountInCell(today, CCalBtn::kTextOther), 0);

    CCalBtn* grey = Cell(38);
    EXPECT_GT(CountInCell(grey, CCalBtn::kTextOther), 0);
    EXPECT_EQ(CountInCell(grey, CCalBtn::kTextShown), 0);
    EXPECT_EQ(cal.GetStorePixel(grey->GetRect().left, grey->GetRect().top + 5),
              CCalWnd::kBackground);
    EXPECT_EQ(cal.GetStorePixel(grey->GetRect().left + 1, grey->GetRect().top), CCalBtn::kFill);

    CCalBtn* selected = cal.GetSelectedCell();
    ASSERT_EQ(selected->GetDate(), Day(2026, 2, 10));
    const CRect& rs = selected->GetRect();
    EXPECT_EQ(cal.GetStorePixel(rs.left, rs.top), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(cal.GetStorePixel(rs.left + 1, rs.top + 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_GT(CountInCell(selected, GetSysColor(COLOR_BTNTEXT)), 0);

    // The weekday names in their colours; the background between the controls.
    auto headerHas = [this](int column, COLORREF color) {
        for (int y = 28; y < 46; ++y) {
            for (int x = column * 25; x < column * 25 + 25; ++x) {
                if (cal.GetStorePixel(x, y) == color) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(headerHas(0, CCalWnd::kSundayText));
    EXPECT_TRUE(headerHas(3, CCalWnd::kWeekdayText));
    EXPECT_TRUE(headerHas(6, CCalWnd::kSaturdayText));
    EXPECT_FALSE(headerHas(0, CCalWnd::kWeekdayText));
    EXPECT_EQ(cal.GetStorePixel(186, 30), CCalWnd::kBackground);

    // A grey day under the mouse turns its text nearly black until the mouse leaves.
    testinput::Move(cal, Centre(grey));
    Pump();
    EXPECT_TRUE(grey->IsHover());
    EXPECT_GT(CountInCell(grey, CCalBtn::kTextOtherHover), 0);
    EXPECT_EQ(CountInCell(grey, CCalBtn::kTextOther), 0);
    testinput::Leave(cal);
    Pump();
    EXPECT_FALSE(grey->IsHover());
    EXPECT_GT(CountInCell(grey, CCalBtn::kTextOther), 0);

    // A held button draws the dotted focus rectangle around its cell.
    const CCalBtn* pressed = Cell(15);
    const COLORREF before = cal.GetStorePixel(pressed->GetRect().left, pressed->GetRect().top);
    Mouse(WM_LBUTTONDOWN, Centre(pressed));
    EXPECT_TRUE(pressed->IsPressed());
    EXPECT_EQ(cal.GetStorePixel(pressed->GetRect().left, pressed->GetRect().top),
              before ^ RGB(255, 255, 255));
}

// Days outside the recorded range are dimmed; the days inside it and the selected day look
// exactly as they do without a range, and so does every day once the range is no longer known.
TEST_F(CalWndTest, DimsDaysOutsideTheRecordedRange) {
    auto pixelsOf = [this](const CCalBtn* pCell) {
        std::vector<COLORREF> pixels;
        const CRect& r = pCell->GetRect();
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                pixels.push_back(cal.GetStorePixel(x, y));
            }
        }
        return pixels;
    };
    // The 3rd of February selected; today, 3 March, lies in the grid's last rows.
    cal.SetDate(Day(2026, 2, 3));
    Pump();
    std::vector<std::vector<COLORREF>> before;
    for (const CCalBtn* pCell : cal.GetCells()) {
        before.push_back(pixelsOf(pCell));
    }

    cal.SetRange(COleDateTime(2026, 2, 5, 9, 30, 0), COleDateTime(2026, 3, 2, 18, 0, 0));
    Pump();
    for (int i = 0; i < CCalWnd::kCellCount; ++i) {
        const CCalBtn* pCell = Cell(i);
        const COleDateTime d = pCell->GetDate();
        SCOPED_TRACE(d.GetMonth() * 100 + d.GetDay());
        const bool inside = d >= Day(2026, 2, 5) && d <= Day(2026, 3, 2);
        EXPECT_EQ(pCell->IsOutsideRange(), inside ? FALSE : TRUE);
        if (inside || pCell->IsSelected()) {
            EXPECT_EQ(pixelsOf(pCell), before[static_cast<std::size_t>(i)]);
            continue;
        }
        const bool other = pCell->GetKind() == CCalBtn::kKindOtherMonth;
        EXPECT_GT(CountInCell(pCell, other ? CCalBtn::kTextOtherDim : CCalBtn::kTextShownDim), 0);
        EXPECT_EQ(CountInCell(pCell, other ? CCalBtn::kTextOther : CCalBtn::kTextShown), 0);
    }
    // Today keeps its sunken edge.
    const CRect& today = Cell(37)->GetRect();
    ASSERT_EQ(Cell(37)->GetKind(), CCalBtn::kKindToday);
    EXPECT_EQ(cal.GetStorePixel(today.left, today.top), GetSysColor(COLOR_BTNSHADOW));

    // Another month shown keeps the range; March 2026 begins on a Sunday.
    cal.GetMonthSpin().ClickDown();
    Pump();
    ASSERT_EQ(Shown(), "March 2026");
    EXPECT_EQ(Cell(8)->GetDate(), Day(2026, 3, 2));
    EXPECT_FALSE(Cell(8)->IsOutsideRange());
    EXPECT_TRUE(Cell(9)->IsOutsideRange());

    // A moment that is no date forgets the range.
    cal.SetRange(COleDateTime(2026, 2, 5, 9, 30, 0), COleDateTime(2026, 13, 2, 0, 0, 0));
    cal.SetDate(Day(2026, 2, 3));
    Pump();
    for (int i = 0; i < CCalWnd::kCellCount; ++i) {
        EXPECT_EQ(pixelsOf(Cell(i)), before[static_cast<std::size_t>(i)]) << i;
    }
}

TEST_F(CalWndTest, ClickingPicksADayAndTellsTheParent) {
    struct Case {
        COleDateTime shown;
        int cell;
        COleDateTime picked;
        const char* shownAfter;
    };
    const Case cases[] = {
        {Day(2026, 2, 10), 20, Day(2026, 2, 14), "February 2026"},
        // A grey day of the next month brings that month up.
        {Day(2026, 2, 10), 38, Day(2026, 3, 4), "March 2026"},
        {Day(2026, 2, 10), 2, Day(2026, 1, 27), "January 2026"},
        // Today in the next month's part is that month's day too.
        {Day(2026, 2, 10), 37, Day(2026, 3, 3), "March 2026"},
        {Day(2025, 12, 24), 34, Day(2026, 1, 3), "January 2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownAfter);
        cal.SetDate(c.shown);
        Pump();
        parent.log.clear();
        Click(Centre(Cell(c.cell)));
        EXPECT_EQ(cal.GetDate(), c.picked);
        EXPECT_EQ(Shown(), c.shownAfter);
        ASSERT_NE(cal.GetSelectedCell(), nullptr);
        EXPECT_EQ(cal.GetSelectedCell()->GetDate(), c.picked);
        EXPECT_TRUE(cal.GetSelectedCell()->IsSelected());
        EXPECT_EQ(cal.GetShownMonth(), Day(c.picked.GetYear(), c.picked.GetMonth(), 1));
        EXPECT_EQ(parent.log, (std::vector<Posted>{{32769, 0, 0}}));
    }
}

TEST_F(CalWndTest, ClicksThatPickNothing) {
    cal.SetDate(Day(2026, 2, 10));
    Pump();
    parent.log.clear();
    // Pressed on a day, released beside the grid: the date stays but no cell is selected.
    Mouse(WM_LBUTTONDOWN, Centre(Cell(20)));
    Mouse(WM_MOUSEMOVE, CPoint(186, 100));
    Mouse(WM_LBUTTONUP, CPoint(186, 100));
    EXPECT_EQ(cal.GetDate(), Day(2026, 2, 10));
    EXPECT_EQ(cal.GetSelectedCell(), nullptr);
    for (CCalBtn* pCell : cal.GetCells()) {
        EXPECT_FALSE(pCell->IsSelected());
        EXPECT_FALSE(pCell->IsPressed());
    }
    EXPECT_EQ(CWnd::GetCapture(), nullptr);

    // A day before 1 December 1900 moves the date to that limit and selects nothing.
    cal.SetDate(Day(1900, 12, 5));
    ASSERT_EQ(Cell(0)->GetDate(), Day(1900, 11, 25));
    Click(Centre(Cell(0)));
    EXPECT_EQ(cal.GetDate(), Day(1900, 12, 1));
    EXPECT_EQ(cal.GetSelectedCell(), nullptr);
    EXPECT_EQ(Shown(), "December 1900");
    // And one after 31 January 2200.
    cal.SetDate(Day(2200, 1, 20));
    ASSERT_EQ(Cell(41)->GetDate(), Day(2200, 2, 8));
    Click(Centre(Cell(41)));
    EXPECT_EQ(cal.GetDate(), Day(2200, 1, 31));
    EXPECT_EQ(cal.GetSelectedCell(), nullptr);
    EXPECT_EQ(Shown(), "January 2200");
    EXPECT_TRUE(parent.log.empty());

    // The right button does nothing.
    Mouse(WM_RBUTTONDOWN, Centre(Cell(10)));
    EXPECT_EQ(cal.GetDate(), Day(2200, 1, 31));
}

TEST_F(CalWndTest, NavigationShowsMonthsWithoutChangingTheDate) {
    enum Control { kYearUp, kYearDown, kMonthUp, kMonthDown, kJuly };
    struct Case {
        COleDateTime shown;
        Control control;
        const char* shownAfter;
    };
    const Case cases[] = {
        {Day(2026, 2, 10), kYearUp, "February 2027"},
        {Day(2026, 2, 10), kYearDown, "February 2025"},
        {Day(1900, 12, 10), kYearDown, "December 1900"},
        {Day(2200, 1, 10), kYearUp, "January 2200"},
        // The month up-down's default range counts down from its upper arrow.
        {Day(2026, 1, 10), kMonthUp, "December 2025"},
        {Day(2025, 12, 10), kMonthDown, "January 2026"},
        {Day(2024, 3, 31), kMonthUp, "February 2024"},
        {Day(2200, 1, 10), kMonthDown, "January 2200"},
        {Day(1900, 12, 10), kMonthUp, "December 1900"},
        {Day(2026, 2, 10), kJuly, "July 2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shownAfter);
        cal.SetDate(c.shown);
        Pump();
        parent.log.clear();
        switch (c.control) {
        case kYearUp:
            cal.GetYearSpin().ClickUp();
            break;
        case kYearDown:
            cal.GetYearSpin().ClickDown();
            break;
        case kMonthUp:
            cal.GetMonthSpin().ClickUp();
            break;
        case kMonthDown:
            cal.GetMonthSpin().ClickDown();
            break;
        case kJuly:
            cal.GetMonthList().ClickItem(6);
            break;
        }
        Pump();
        EXPECT_EQ(Shown(), c.shownAfter);
        EXPECT_EQ(cal.GetDate(), c.shown);
        EXPECT_TRUE(parent.log.empty());
    }
}

TEST_F(CalWndTest, SetDateDropsTheTimeAndTypingChangesNothing) {
    cal.SetDate(COleDateTime(2026, 5, 17, 13, 45, 0));
    EXPECT_EQ(cal.GetDate(), Day(2026, 5, 17));
    EXPECT_EQ(cal.GetSelectedCell()->GetDate(), Day(2026, 5, 17));
    // Dates outside the picker's limits are shown as given.
    cal.SetDate(Day(1899, 6, 1));
    EXPECT_EQ(cal.GetDate(), Day(1899, 6, 1));
    EXPECT_EQ(Shown(), "June 1899");

    cal.SetDate(Day(2026, 5, 17));
    for (UINT c : {UINT{'1'}, UINT{'9'}, VK_BACK}) {
        cal.GetYearEdit().SendMessage(WM_CHAR, c, 1);
    }
    Pump();
    EXPECT_EQ(cal.GetYearEdit().GetWindowText(), "2026");
    EXPECT_EQ(Shown(), "May 2026");
    cal.GetYearSpin().ClickUp();
    EXPECT_EQ(Shown(), "May 2027");
}

TEST_F(CalWndTest, RendersAScreenshotOfAMonth) {
    cal.SetDate(Day(2026, 2, 10));
    Mouse(WM_MOUSEMOVE, Centre(Cell(39)));
    const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path() / "artifacts";
    fs::create_directories(dir);
    const fs::path shot = dir / "calendar-2026-02.png";
    fs::remove(shot);
    ASSERT_TRUE(platform::SaveWindowImage(&cal, shot.string()));
    EXPECT_GT(fs::file_size(shot), 1000u);
}

} // namespace
