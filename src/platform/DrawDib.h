#pragma once
// Drawing of device-independent pictures: a context per drawing window, and the cropped
// stretch of a bottom-up picture into a rectangle.

#include "platform/Gdi.h"

struct DrawDibContext {
    bool open = true;
};
using HDRAWDIB = DrawDibContext*;

constexpr UINT DDF_NOTKEYFRAME = 0x0200;

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB hdd);
// cbBits is the size of the buffer at pBits; a picture its header says is larger is not drawn.
BOOL DrawDibDraw(HDRAWDIB hdd, CDC* pDC, int xDst, int yDst, int dxDst, int dyDst,
                 const BITMAPINFOHEADER* pbih, const void* pBits, DWORD cbBits, int xSrc, int ySrc,
                 int dxSrc, int dySrc, UINT flags);
