#pragma once
// Drawing of device-independent pictures: a context per drawing window, and the cropped
// stretch of a bottom-up picture into a rectangle. The stretch can be made ahead, on any
// thread: DrawDibDraw of the same bits, source rectangle and size then only copies it.

#include "platform/Gdi.h"
#include "platform/YuvPicture.h"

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

// Stretches the source rectangle of the picture to dxDst x dyDst now and keeps the result for
// the next DrawDibDraw of these bits. Safe from any thread. FALSE when the picture cannot be
// drawn so.
BOOL DrawDibPrepare(const BITMAPINFOHEADER* pbih, const void* pBits, DWORD cbBits, int xSrc,
                    int ySrc, int dxSrc, int dySrc, int dxDst, int dyDst);
// The same from the planes of a 24-bit bottom-up picture whose bits are not made yet: they are
// made from the planes when a drawing of another source or size needs them. The planes must
// stay as they are until the bits are forgotten. FALSE (and nothing kept) when the picture
// cannot be drawn so; its owner then makes the bits itself.
BOOL DrawDibPrepareYuv(const BITMAPINFOHEADER* pbih, void* pBits, DWORD cbBits,
                       const platform::YuvView& planes, int xSrc, int ySrc, int dxSrc, int dySrc,
                       int dxDst, int dyDst);
// Forgets what was prepared from the buffer at pBits: its owner is about to write into it or
// free it. Safe from any thread.
void DrawDibForget(const void* pBits);
