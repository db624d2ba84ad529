#pragma once
// A bitmap that knows its size and copies itself onto a device context, opaquely or with the
// colour of its top-left pixel left out.

#include "platform/Gdi.h"

class CZipBitmap : public CBitmap {
public:
    CZipBitmap() = default;
    ~CZipBitmap() = default;

    // Read from the bitmap on first use; an unloaded bitmap reads 0 and is read again next time.
    int Width();
    int Height();
    void Draw(CDC* pDC, int x, int y);
    // Pixels of the key colour leave the destination unchanged. The mask is built on the first
    // call and kept, so a later change of the key pixel is not picked up.
    void DrawTransparent(CDC* pDC, int x, int y);
    // (Re)builds the monochrome mask: 1 where the bitmap has the key colour.
    void MakeMask(CDC* pDC);

private:
    void ReadSize();

    int m_nWidth = 0;
    int m_nHeight = 0;
    CBitmap m_hMask;
};
