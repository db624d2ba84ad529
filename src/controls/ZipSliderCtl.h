#pragma once
// A trackbar whose look comes from two bitmaps: a track drawn opaquely over the control and a
// thumb drawn with its top-left pixel's colour transparent. The trackbar keeps doing the mouse
// work and the notifications; this control repaints, refuses keys and fixes the cursor.

#include "controls/ZipBitmap.h"
#include "platform/Cursor.h"
#include "platform/SliderCtrl.h"

#include <memory>

class CZipSliderCtl : public CSliderCtrl {
public:
    CZipSliderCtl() = default;
    ~CZipSliderCtl() override = default;

    // Track and thumb from bitmap resources, and a system cursor. FALSE when a bitmap is
    // missing.
    BOOL SetBitmaps(UINT nTrackId, UINT nThumbId, UINT nSystemCursorId);
    // Sets the range and moves the position to its minimum.
    void SetRangeAndPos(int nMin, int nMax, BOOL bRedraw);

protected:
    int OnCreate() override;
    void OnPaint() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    std::unique_ptr<CZipBitmap> m_pBmpTrack;
    std::unique_ptr<CZipBitmap> m_pBmpThumb;
    BOOL m_bDragging = FALSE;
    HCURSOR m_hCursor = 0;
};
