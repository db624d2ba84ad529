#pragma once
// A horizontal trackbar. Clicking the channel jumps the thumb to the point clicked and goes on
// tracking until the button comes up, as dragging the thumb does; arrow keys step by one. The
// parent hears of every change through WM_HSCROLL: the notification code in the low word of
// the first parameter, the position in the high word (16 bits, as the desktop carries it; read
// GetPos for larger ranges), the control in the second parameter.

#include "platform/Wnd.h"

// Trackbar notification codes.
constexpr UINT TB_LINEUP = 0;
constexpr UINT TB_LINEDOWN = 1;
constexpr UINT TB_THUMBPOSITION = 4;
constexpr UINT TB_THUMBTRACK = 5;
constexpr UINT TB_ENDTRACK = 8;

class CSliderCtrl : public CWnd {
public:
    // Geometry of the channel: the thumb's width and the margin at each end of its travel.
    static constexpr int kThumbWidth = 8;
    static constexpr int kChannelMargin = 4;

    CSliderCtrl() = default;
    ~CSliderCtrl() override = default;

    BOOL Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID);

    // The position is kept inside the range.
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }

protected:
    // Left edge of the thumb at the current position, in client pixels.
    int GetThumbLeft() const;

    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    int TravelWidth() const;
    int PosFromThumbLeft(int x) const;
    void TrackTo(int x);
    void Notify(UINT nCode);

    int m_nMin = 0;
    int m_nMax = 100;
    int m_nPos = 0;
    bool m_tracking = false;
    int m_grabOffset = 0; // pointer x less the thumb's left edge while tracking
    int m_lastX = 0;      // pointer x last tracked
};
