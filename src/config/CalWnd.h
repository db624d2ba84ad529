#pragma once
// The month calendar of the archive window: a month list, a year box with its up-down control,
// the weekday names, 6 x 7 day cells and a month up-down control at the right edge. The owner
// puts a date in with SetDate and reads the operator's pick with GetDate; after a pick the
// calendar posts kMsgDatePicked to its parent.

#include "config/CalBtn.h"
#include "controls/NoEdit.h"
#include "platform/ComboBox.h"
#include "platform/OleDateTime.h"
#include "platform/SpinButtonCtrl.h"
#include "platform/Wnd.h"

#include <map>
#include <string>
#include <vector>

class CCalWnd : public CWnd {
public:
    // Child control ids.
    static constexpr UINT kIdSpinMonth = 4096;
    static constexpr UINT kIdComboMonth = 4098;
    static constexpr UINT kIdEditYear = 4099;
    static constexpr UINT kIdSpinYear = 4100;
    // Posted to the parent after a pick: first parameter the calendar's id (0), second 0.
    static constexpr UINT kMsgDatePicked = 32769;
    static constexpr UINT kCalendarId = 0;

    static constexpr int kColumns = 7;
    static constexpr int kRows = 6;
    static constexpr int kCellCount = kColumns * kRows;
    static constexpr int kCellWidth = 25;
    static constexpr int kCellHeight = 18;
    static constexpr int kHeaderTop = 28;
    static constexpr int kCellsTop = 50;
    static constexpr int kLineY = 46;
    static constexpr int kClientHeight = kRows * kCellHeight + 54;
    static constexpr int kMinYear = 1900;
    static constexpr int kMaxYear = 2200;

    static constexpr COLORREF kBackground = RGB(32, 32, 32);
    static constexpr COLORREF kSundayText = RGB(255, 64, 64);
    static constexpr COLORREF kWeekdayText = RGB(192, 192, 192);
    static constexpr COLORREF kSaturdayText = RGB(64, 64, 255);

    CCalWnd();
    ~CCalWnd() override;

    // A hidden child of pParent at rect's top-left corner; it sizes itself.
    BOOL Create(CWnd* pParent, const CRect& rect);

    // Shows the date's month with the date selected; the time of day is dropped and the date
    // is not clamped.
    void SetDate(const COleDateTime& date);
    COleDateTime GetDate() const { return m_dtSelected; }
    // The days from the first's to the last's date hold recordings; the others are drawn
    // dimmed. Until a range with two valid moments is set, no day is.
    void SetRange(const COleDateTime& dtFirst, const COleDateTime& dtLast);

    // Lays out the month of d (its day does not matter) into the cells.
    void BuildMonth(const COleDateTime& d);
    // Moves a date outside the limits to the nearer one; TRUE when it was inside.
    BOOL ClampDate(COleDateTime& date);
    void ShowYearMonth(int nYear, int nMonth);
    // The first cell whose rectangle holds the point, or none.
    CCalBtn* HitTestCell(CPoint point) const;

    // Client width: seven cells, the edges and the month up-down control.
    int GetClientWidth() const { return kColumns * kCellWidth + 2 * m_nEdge + 16; }
    const std::vector<CCalBtn*>& GetCells() const { return m_listCells; }
    CCalBtn* GetSelectedCell() const { return m_pSelectedCell; }
    const COleDateTime& GetShownMonth() const { return m_dtMonth; }
    CComboBox& GetMonthList() { return m_comboMonth; }
    CNoEdit& GetYearEdit() { return m_editYear; }
    CSpinButtonCtrl& GetYearSpin() { return m_spinYear; }
    CSpinButtonCtrl& GetMonthSpin() { return m_spinMonth; }

protected:
    int OnCreate() override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    BOOL IsInRange(const COleDateTime& date) const;
    void FitMonthList();
    void OnMonthListChange();
    void OnMonthSpin(int nDelta);
    void OnYearSpin(int nDelta);
    void OnMouseLeave();
    void DrawHeader(CDC* pDC);
    void DeleteCells();

    // Notes by the day's distance from the zero moment.
    std::map<COleDateTimeSpan, std::string> m_mapNotes;
    std::vector<CCalBtn*> m_listCells;
    CRect m_rcLine;
    BOOL m_bShowMonthSpin = TRUE;
    BOOL m_bLButtonDown = FALSE;
    BOOL m_bTrackingMouse = FALSE;
    int m_nShownYear = 0;
    int m_nShownMonth = 0;
    int m_nCellWidth = kCellWidth;
    int m_nCellHeight = kCellHeight;
    int m_nEdge = 0;
    COleDateTime m_dtSelected;
    COleDateTime m_dtMonth;
    COleDateTime m_dtInitial;
    COleDateTime m_dtMax;
    COleDateTime m_dtMin;
    BOOL m_bRangeKnown = FALSE;
    COleDateTime m_dtRangeFirst;
    COleDateTime m_dtRangeLast;
    CSpinButtonCtrl m_spinMonth;
    CSpinButtonCtrl m_spinYear;
    CNoEdit m_editYear;
    CComboBox m_comboMonth;
    CFont m_font;
    CCalBtn* m_pPressedCell = nullptr;
    CCalBtn* m_pSelectedCell = nullptr;
    CCalBtn* m_pHoverCell = nullptr;
};
