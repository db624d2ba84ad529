#pragma once
// The pictures a window shows, one slot per channel. A slot borrows the pixels of the link's
// holder for its channel: they stay valid until that holder takes its next picture, when the
// link has the window forget them. The channel bound of every window is checked here.

#include "platform/DrawDib.h"
#include "platform/Types.h"

#include <vector>

class CDC;
class CJpegFrame;

class CPictureSlots {
public:
    explicit CPictureSlots(int nChannels);

    int Count() const { return static_cast<int>(m_slots.size()); }
    bool Has(int channel) const { return channel >= 0 && channel < Count(); }

    // Borrows the holder's picture for a channel the window has; others are ignored.
    void Set(int channel, const CJpegFrame& holder);
    void SetEvenField(int channel, BYTE evenField);
    // The slot lets go of its picture when it borrows exactly these pixels.
    void Forget(int channel, const BYTE* pBits);
    void Clear(int channel);
    void ClearAll();

    // Null for a channel without a picture or outside the window's channels.
    const BYTE* Bits(int channel) const;
    const BITMAPINFOHEADER& Header(int channel) const;
    BYTE EvenField(int channel) const;

    // Stretches the channel's shown area into the pane; false when there is nothing to draw.
    bool Draw(int channel, HDRAWDIB hDrawDib, CDC* pDC, const CRect& pane) const;

private:
    struct Slot {
        const BYTE* pBits = nullptr;
        DWORD dwBitsSize = 0; // bytes of the buffer at pBits
        BITMAPINFOHEADER bih{};
        BYTE byEvenField = 0;
    };

    std::vector<Slot> m_slots;
};

// The one-pixel frame drawn around a pane with the selected pattern.
void DrawPaneFrame(CDC* pDC, const CRect& pane);
