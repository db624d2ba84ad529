#pragma once
// One day cell of the month calendar: a plain object drawn by the calendar window, which it
// asks to redraw its rectangle whenever its state changes.

#include "platform/OleDateTime.h"
#include "platform/Wnd.h"

#include <string>

class CCalBtn {
public:
    // What the cell shows.
    static constexpr int kKindShownMonth = 0;
    static constexpr int kKindOtherMonth = 1;
    static constexpr int kKindToday = 2;

    static constexpr COLORREF kTextShown = RGB(128, 255, 255);
    static constexpr COLORREF kTextOther = RGB(128, 128, 128);
    static constexpr COLORREF kTextOtherHover = RGB(8, 0, 0);
    // Days the recorder holds no recordings of, at half the brightness.
    static constexpr COLORREF kTextShownDim = RGB(64, 128, 128);
    static constexpr COLORREF kTextOtherDim = RGB(64, 64, 64);
    static constexpr COLORREF kFill = RGB(0, 0, 0);

    explicit CCalBtn(CWnd* pParent);
    virtual ~CCalBtn();
    CCalBtn(const CCalBtn&) = delete;
    CCalBtn& operator=(const CCalBtn&) = delete;

    // Before each month is laid out: not selected, another month's day, not pressed.
    void Reset();
    void SetDay(const std::string& strDay);
    void SetNote(const std::string& strNote);
    void SetSelected(BOOL bSelected);
    void SetKind(int nKind);
    void SetPressed(BOOL bPressed);
    void SetDate(const COleDateTime& date);
    void SetRect(const CRect& rect);
    void SetHover(BOOL bHover);
    // Drawn dimmed unless selected.
    void SetOutsideRange(BOOL bOutside);

    const std::string& GetDay() const { return m_strDay; }
    BOOL IsSelected() const { return m_bSelected; }
    int GetKind() const { return m_nKind; }
    BOOL IsPressed() const { return m_bPressed; }
    const COleDateTime& GetDate() const { return m_date; }
    const CRect& GetRect() const { return m_rect; }
    BOOL IsHover() const { return m_bHover; }
    BOOL IsOutsideRange() const { return m_bOutsideRange; }

    // Draws the cell in pFont, keeping the context's state as it was.
    void Draw(CDC* pDC, CFont* pFont) const;

private:
    void Redraw();

    CWnd* m_pParent = nullptr;
    std::string m_strDay;
    std::string m_strNote;
    BOOL m_bSelected = FALSE;
    int m_nKind = kKindOtherMonth;
    BOOL m_bPressed = FALSE;
    COleDateTime m_date;
    CRect m_rect;
    BOOL m_bHover = FALSE;
    BOOL m_bOutsideRange = FALSE;
};
