#include "platform/DibBits.h"

#include "platform/Gdi.h"
#include "platform/Surface.h"

int GetDIBits(const CBitmap& bitmap, int firstRow, int rows, BYTE* pBits,
              const BITMAPINFOHEADER& header) {
    const auto& surface = bitmap.GetSurface();
    if (surface == nullptr || pBits == nullptr || header.biBitCount != 24 ||
        header.biWidth != surface->Width() || header.biHeight != surface->Height() ||
        firstRow < 0 || rows <= 0 || firstRow + rows > header.biHeight) {
        return 0;
    }
    const DWORD rowBytes = DibRowBytes(header.biWidth);
    const int width = header.biWidth;
    const int height = header.biHeight;
    for (int r = 0; r < rows; ++r) {
        const int dibRow = firstRow + r;
        const auto* src =
            reinterpret_cast<const QRgb*>(surface->image.constScanLine(height - 1 - dibRow));
        BYTE* dst = pBits + static_cast<std::size_t>(r) * rowBytes;
        for (int x = 0; x < width; ++x) {
            const QRgb p = src[x];
            dst[0] = static_cast<BYTE>(p);
            dst[1] = static_cast<BYTE>(p >> 8);
            dst[2] = static_cast<BYTE>(p >> 16);
            dst += 3;
        }
        // The row's padding is zero.
        for (DWORD pad = static_cast<DWORD>(width) * 3; pad < rowBytes; ++pad) {
            *dst++ = 0;
        }
    }
    return rows;
}
