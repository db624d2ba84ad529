#include "platform/DrawDib.h"

HDRAWDIB DrawDibOpen() {
    return new DrawDibContext;
}

BOOL DrawDibClose(HDRAWDIB hdd) {
    delete hdd;
    return TRUE;
}

BOOL DrawDibDraw(HDRAWDIB hdd, CDC* pDC, int xDst, int yDst, int dxDst, int dyDst,
                 const BITMAPINFOHEADER* pbih, const void* pBits, DWORD cbBits, int xSrc, int ySrc,
                 int dxSrc, int dySrc, UINT) {
    if (hdd == nullptr || pDC == nullptr) {
        return FALSE;
    }
    return pDC->DrawDib(CRect(xDst, yDst, xDst + dxDst, yDst + dyDst), pbih, pBits, cbBits, xSrc,
                        ySrc, dxSrc, dySrc);
}
