/*
 * Draws a horizontal slider and maps between positions and thumb pixels. The thumb's left edge
 * moves over TravelWidth pixels from kChannelMargin in proportion to the position within the
 * range. Mouse and key input change the position through SetPos and report to the parent as
 * WM_HSCROLL carrying the code and new position; a drag sends TB_THUMBTRACK per change, then
 * TB_THUMBPOSITION and TB_ENDTRACK on release.
 */
#include "platform/SliderCtrl.h"

#include <algorithm>

namespace {

constexpr COLORREF kFaceColor = RGB(240, 240, 240);
constexpr COLORREF kChannelColor = RGB(160, 160, 160);
constexpr COLORREF kThumbColor = RGB(0, 120, 215);
constexpr int kChannelHalfHeight = 2;

} // namespace

BOOL CSliderCtrl::Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID) {
    return CWnd::Create(dwStyle | WS_CHILD, rect, pParent, nID);
}

void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
    m_nMin = nMin;
    // A maximum below the minimum collapses the range to one value, and the current position is
    // pulled into the range.
    m_nMax = std::max(nMin, nMax);
    m_nPos = std::clamp(m_nPos, m_nMin, m_nMax);
    if (bRedraw) {
        Invalidate(FALSE);
    }
}

void CSliderCtrl::SetPos(int nPos) {
    const int pos = std::clamp(nPos, m_nMin, m_nMax);
    if (pos != m_nPos) {
        m_nPos = pos;
        Invalidate(FALSE);
    }
}

int CSliderCtrl::TravelWidth() const {
    CRect rect;
    GetClientRect(&rect);
    // The pixels the thumb's left edge can move: the client width less both margins and the thumb.
    return rect.Width() - 2 * kChannelMargin - kThumbWidth;
}

int CSliderCtrl::GetThumbLeft() const {
    // 64-bit arithmetic keeps the span and its product with the travel from overflowing an int.
    const long long span = static_cast<long long>(m_nMax) - m_nMin;
    const int travel = TravelWidth();
    if (span <= 0 || travel <= 0) {
        return kChannelMargin;
    }
    // Rounds down: range 0 to 10, travel 100 and position 3 give the margin plus 30.
    return kChannelMargin +
           static_cast<int>(travel * (static_cast<long long>(m_nPos) - m_nMin) / span);
}

int CSliderCtrl::PosFromThumbLeft(int x) const {
    const long long span = static_cast<long long>(m_nMax) - m_nMin;
    const int travel = TravelWidth();
    if (span <= 0 || travel <= 0) {
        return m_nMin;
    }
    const long long offset = std::clamp(x - kChannelMargin, 0, travel);
    // Nearest position, so that a thumb dropped where it was drawn keeps its position.
    return m_nMin + static_cast<int>((2 * offset * span + travel) / (2LL * travel));
}

void CSliderCtrl::TrackTo(int x) {
    // Taking off the grab offset keeps the same point of the thumb under the pointer while
    // dragging.
    const int pos = PosFromThumbLeft(x - m_grabOffset);
    if (pos != m_nPos) {
        SetPos(pos);
        Notify(TB_THUMBTRACK);
    }
}

void CSliderCtrl::Notify(UINT nCode) {
    if (GetParent() != nullptr) {
        GetParent()->SendMessage(WM_HSCROLL, MAKEWPARAM(static_cast<int>(nCode), m_nPos),
                                 reinterpret_cast<LPARAM>(this));
    }
}

void CSliderCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    dc.FillSolidRect(rect, kFaceColor);
    const int middle = rect.Height() / 2;
    dc.FillSolidRect(CRect(kChannelMargin, middle - kChannelHalfHeight,
                           rect.Width() - kChannelMargin, middle + kChannelHalfHeight),
                     kChannelColor);
    const int left = GetThumbLeft();
    dc.FillSolidRect(CRect(left, 0, left + kThumbWidth, rect.Height()), kThumbColor);
}

void CSliderCtrl::OnLButtonDown(UINT, CPoint point) {
    SetCapture();
    m_tracking = true;
    const int left = GetThumbLeft();
    const bool onThumb = point.x >= left && point.x < left + kThumbWidth;
    // A press off the thumb centres the thumb under the pointer.
    m_grabOffset = onThumb ? point.x - left : kThumbWidth / 2;
    m_lastX = point.x;
    // A press on the thumb keeps the position: one pixel stands for many positions.
    if (!onThumb) {
        TrackTo(point.x);
    }
}

void CSliderCtrl::OnMouseMove(UINT, CPoint point) {
    // Motion with no change in x sends nothing.
    if (m_tracking && point.x != m_lastX) {
        m_lastX = point.x;
        TrackTo(point.x);
    }
}

void CSliderCtrl::OnLButtonUp(UINT, CPoint) {
    if (!m_tracking) {
        return;
    }
    m_tracking = false;
    if (GetCapture() == this) {
        ReleaseCapture();
    }
    Notify(TB_THUMBPOSITION);
    Notify(TB_ENDTRACK);
}

void CSliderCtrl::OnKeyDown(UINT nChar, UINT, UINT) {
    if (nChar == VK_LEFT || nChar == VK_UP) {
        // SetPos clamps, but the notification is sent even at the end of the range, where the
        // position stays.
        SetPos(m_nPos - 1);
        Notify(TB_LINEUP);
    } else if (nChar == VK_RIGHT || nChar == VK_DOWN) {
        SetPos(m_nPos + 1);
        Notify(TB_LINEDOWN);
    }
}

void CSliderCtrl::OnKeyUp(UINT nChar, UINT, UINT) {
    if (nChar == VK_LEFT || nChar == VK_UP || nChar == VK_RIGHT || nChar == VK_DOWN) {
        Notify(TB_ENDTRACK);
    }
}
