#pragma once
// A push button drawn from bitmaps: the normal face, and the pressed face while it is held;
// greyed while disabled. Like any push button it holds the mouse while pressed and clicks when
// released over itself.

#include "platform/Wnd.h"

class CBitmapButton : public CWnd {
public:
    CBitmapButton() = default;
    ~CBitmapButton() override = default;

    BOOL LoadBitmaps(UINT nNormalId, UINT nPressedId);
    // Creates the button as a child at its place and size.
    BOOL Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID);

protected:
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    // The second press of a double click is a press like the first.
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnEnable(BOOL bEnable) override;

private:
    void SetPressed(bool pressed);

    CBitmap m_bmpNormal;
    CBitmap m_bmpPressed;
    bool m_bTracking = false;
    bool m_bShownPressed = false;
};
