/*
 * Draws desktop-style three-dimensional edges as one-pixel rings in system colours, and a dotted
 * focus rectangle made by inverting pixels, all through CDC calls.
 */
#include "platform/Edges.h"

#include "platform/SystemMetrics.h"

namespace {

// One ring of an edge: the top and left sides in one colour, the bottom and right in another.
void DrawRing(CDC* pDC, CRect& rect, COLORREF topLeft, COLORREF bottomRight, UINT nFlags) {
    if ((nFlags & BF_TOP) != 0) {
        pDC->FillSolidRect(CRect(rect.left, rect.top, rect.right, rect.top + 1), topLeft);
    }
    if ((nFlags & BF_LEFT) != 0) {
        pDC->FillSolidRect(CRect(rect.left, rect.top, rect.left + 1, rect.bottom), topLeft);
    }
    if ((nFlags & BF_BOTTOM) != 0) {
        pDC->FillSolidRect(CRect(rect.left, rect.bottom - 1, rect.right, rect.bottom), bottomRight);
    }
    if ((nFlags & BF_RIGHT) != 0) {
        pDC->FillSolidRect(CRect(rect.right - 1, rect.top, rect.right, rect.bottom - 1),
                           bottomRight);
    }
    // The rectangle shrinks by one pixel on each side drawn, so the next ring lands just inside
    // this one.
    rect = CRect(rect.left + ((nFlags & BF_LEFT) != 0 ? 1 : 0),
                 rect.top + ((nFlags & BF_TOP) != 0 ? 1 : 0),
                 rect.right - ((nFlags & BF_RIGHT) != 0 ? 1 : 0),
                 rect.bottom - ((nFlags & BF_BOTTOM) != 0 ? 1 : 0));
}

} // namespace

BOOL DrawEdge(CDC* pDC, CRect* pRect, UINT nEdge, UINT nFlags) {
    if (pDC == nullptr || pRect == nullptr) {
        return FALSE;
    }
    CRect rect = *pRect;
    // The outer ring is drawn first, then the inner one. When both the sunken and the raised bit
    // of a ring are set, sunken wins.
    if ((nEdge & BDR_SUNKENOUTER) != 0) {
        DrawRing(pDC, rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT), nFlags);
    } else if ((nEdge & BDR_RAISEDOUTER) != 0) {
        DrawRing(pDC, rect, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_3DDKSHADOW), nFlags);
    }
    if ((nEdge & BDR_SUNKENINNER) != 0) {
        DrawRing(pDC, rect, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT), nFlags);
    } else if ((nEdge & BDR_RAISEDINNER) != 0) {
        DrawRing(pDC, rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), nFlags);
    }
    // Without BF_ADJUST the caller's rectangle is left as it was given.
    if ((nFlags & BF_ADJUST) != 0) {
        *pRect = rect;
    }
    return TRUE;
}

void DrawFocusRect(CDC* pDC, const CRect& rect) {
    if (pDC == nullptr || rect.IsRectEmpty()) {
        return;
    }
    const auto invert = [pDC](int x, int y) {
        // XOR with white flips every colour channel, so inverting the same pixel again restores it
        // exactly.
        pDC->SetPixel(x, y, pDC->GetPixel(x, y) ^ RGB(255, 255, 255));
    };
    // Every other pixel along the outline, counted around it so the corners stay in step.
    for (int x = rect.left; x < rect.right; x += 2) {
        invert(x, rect.top);
        // In a rectangle one pixel high, this check keeps the single row from being inverted
        // twice, which would cancel out.
        if (rect.bottom - 1 > rect.top) {
            invert(x, rect.bottom - 1);
        }
    }
    // Starting at top + 2 keeps the two-pixel step going from the top corner. Stopping before
    // bottom - 1 leaves the bottom row to the first loop, so no corner pixel is inverted twice.
    for (int y = rect.top + 2; y < rect.bottom - 1; y += 2) {
        invert(rect.left, y);
        // In a rectangle one pixel wide, this check keeps the single column from being inverted
        // twice.
        if (rect.right - 1 > rect.left) {
            invert(rect.right - 1, y);
        }
    }
}
