/*
 * Keeps, for each channel of a window, a borrowed view of a frame holder's picture (pixel pointer,
 * buffer size and bitmap header) plus its field index, and stretches that picture's shown area
 * into a pane. Set copies only the pointer, size and header; the pixels stay with the holder, so
 * the slot is valid only until Forget or Clear drops it. Forget compares pointers, so an outdated
 * release cannot drop a newer picture. Every accessor checks the channel bound first, and Draw
 * relies on Bits returning null for a channel outside it.
 */
#include "codec/PictureSlots.h"

#include "codec/Imagecodec.h"
#include "platform/Gdi.h"

#include <cstddef>

// Each slot starts with no pixels, a zeroed header and field index 0.
CPictureSlots::CPictureSlots(int nChannels) : m_slots(static_cast<std::size_t>(nChannels)) {}

void CPictureSlots::Set(int channel, const CJpegFrame& holder) {
    if (!Has(channel)) {
        return;
    }
    Slot& slot = m_slots[static_cast<std::size_t>(channel)];
    // The field index is not taken from the holder here; SetEvenField sets it separately.
    slot.pBits = holder.m_pBits;
    slot.dwBitsSize = holder.BitsSize();
    slot.bih = holder.m_bih;
}

void CPictureSlots::SetEvenField(int channel, BYTE evenField) {
    if (Has(channel)) {
        m_slots[static_cast<std::size_t>(channel)].byEvenField = evenField;
    }
}

void CPictureSlots::Forget(int channel, const BYTE* pBits) {
    // Only an exact pointer match lets go, so a slot that already borrows another buffer keeps it.
    if (Has(channel) && m_slots[static_cast<std::size_t>(channel)].pBits == pBits) {
        m_slots[static_cast<std::size_t>(channel)].pBits = nullptr;
    }
}

void CPictureSlots::Clear(int channel) {
    if (Has(channel)) {
        m_slots[static_cast<std::size_t>(channel)].pBits = nullptr;
    }
}

void CPictureSlots::ClearAll() {
    for (Slot& slot : m_slots) {
        slot.pBits = nullptr;
    }
}

const BYTE* CPictureSlots::Bits(int channel) const {
    return Has(channel) ? m_slots[static_cast<std::size_t>(channel)].pBits : nullptr;
}

const BITMAPINFOHEADER& CPictureSlots::Header(int channel) const {
    // A static zeroed header gives out-of-range channels a reference that stays valid.
    static const BITMAPINFOHEADER none{};
    return Has(channel) ? m_slots[static_cast<std::size_t>(channel)].bih : none;
}

BYTE CPictureSlots::EvenField(int channel) const {
    return Has(channel) ? m_slots[static_cast<std::size_t>(channel)].byEvenField : 0;
}

bool CPictureSlots::Draw(int channel, HDRAWDIB hDrawDib, CDC* pDC, const CRect& pane) const {
    const BYTE* bits = Bits(channel);
    if (pDC == nullptr || !pDC->IsValid() || hDrawDib == nullptr || bits == nullptr ||
        pane.IsRectEmpty()) {
        return false;
    }
    // Bits returned non-null, which proves Has(channel), so this index is within m_slots.
    const Slot& slot = m_slots[static_cast<std::size_t>(channel)];
    const CRect src = CJpegFrame::ShownArea(slot.bih, slot.byEvenField);
    DrawDibDraw(hDrawDib, pDC, pane.left, pane.top, pane.Width(), pane.Height(), &slot.bih, bits,
                slot.dwBitsSize, src.left, src.top, src.Width(), src.Height(), DDF_NOTKEYFRAME);
    return true;
}

void DrawPaneFrame(CDC* pDC, const CRect& pane) {
    CRect frame = pane;
    // The frame is grown by one pixel so its lines sit just outside the pane: pane (10,10)-(20,20)
    // gives rows y=9 and y=20 and columns x=9 and x=20.
    frame.InflateRect(1, 1);
    pDC->PatBlt(frame.left, frame.top, frame.Width(), 1, PATCOPY);
    pDC->PatBlt(frame.left, frame.top, 1, frame.Height(), PATCOPY);
    pDC->PatBlt(frame.left, frame.bottom - 1, frame.Width(), 1, PATCOPY);
    pDC->PatBlt(frame.right - 1, frame.top, 1, frame.Height(), PATCOPY);
}
