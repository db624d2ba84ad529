/*
 * Copies a bitmap's 32-bit surface into 24-bit device-independent rows for callers that build one.
 * GetDIBits writes whole rows counted from the bottom and zeroes their padding; PackDIBRect writes
 * only the pixels of a rectangle into rows already laid out. Both refuse a header whose size or
 * bit count does not match the surface, and convert each row with libyuv's ARGBToRGB24, one row
 * per call.
 */
#include "platform/DibBits.h"

#include "platform/Gdi.h"
#include "platform/Surface.h"

#include <libyuv/convert_from_argb.h>

#include <cstdint>
#include <cstring>

// DIB row n is surface row height - 1 - n: with a height of 100, firstRow 0 reads surface row 99.
// A failed check writes nothing and returns 0.
int GetDIBits(const CBitmap& bitmap, int firstRow, int rows, BYTE* pBits,
              const BITMAPINFOHEADER& header) {
    const auto& surface = bitmap.GetSurface();
    if (surface == nullptr || pBits == nullptr || header.biBitCount != 24 ||
        header.biWidth != surface->Width() || header.biHeight != surface->Height() ||
        firstRow < 0 || rows <= 0 || firstRow + rows > header.biHeight) {
        return 0;
    }
    // Width 5 packs 15 bytes into a 16-byte row, leaving one padding byte to zero.
    const std::size_t rowBytes = DibRowBytes(header.biWidth);
    const int width = header.biWidth;
    const int height = header.biHeight;
    const std::size_t packedBytes = static_cast<std::size_t>(width) * 3;
    for (int r = 0; r < rows; ++r) {
        const int dibRow = firstRow + r;
        const std::uint8_t* src = surface->image.constScanLine(height - 1 - dibRow);
        BYTE* dst = pBits + static_cast<std::size_t>(r) * rowBytes;
        // Blue, green, red and an unused byte to blue, green, red: libyuv's "ARGB" and "RGB24".
        libyuv::ARGBToRGB24(src, 0, dst, 0, width, 1);
        // The row's padding is zero.
        std::memset(dst + packedBytes, 0, rowBytes - packedBytes);
    }
    return rows;
}

BOOL PackDIBRect(const CBitmap& bitmap, const CRect& rect, BYTE* pBits,
                 const BITMAPINFOHEADER& header) {
    const auto& surface = bitmap.GetSurface();
    if (surface == nullptr || pBits == nullptr || header.biBitCount != 24 ||
        header.biWidth != surface->Width() || header.biHeight != surface->Height()) {
        return FALSE;
    }
    // An empty clipped area writes nothing and still succeeds.
    const CRect area = rect.Intersect(CRect(0, 0, header.biWidth, header.biHeight));
    if (area.IsRectEmpty()) {
        return TRUE;
    }
    const std::size_t rowBytes = DibRowBytes(header.biWidth);
    const auto left = static_cast<std::size_t>(area.left);
    for (int y = area.top; y < area.bottom; ++y) {
        // Source pixels take four bytes and destination pixels three, so the same left column is 4
        // * left and 3 * left bytes into the rows.
        const std::uint8_t* src = surface->image.constScanLine(y) + 4 * left;
        BYTE* dst = pBits + static_cast<std::size_t>(header.biHeight - 1 - y) * rowBytes + 3 * left;
        libyuv::ARGBToRGB24(src, 0, dst, 0, area.Width(), 1);
    }
    return TRUE;
}
