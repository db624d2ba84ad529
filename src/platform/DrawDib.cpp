/*
 * Implements the drawing-context handles and the stretch of a bottom-up picture made ahead of
 * time. DrawDibDraw passes the picture to CDC::DrawDib, which copies a kept stretch when one
 * matches the request. DrawDibPrepare and DrawDibPrepareYuv build that stretch through NewStretch
 * and hand it to StorePreparedStretch, keyed by the bits pointer. DrawDibForget drops what was
 * kept for a buffer.
 */
#include "platform/DrawDib.h"

#include "platform/PreparedStretch.h"

#include <cstddef>
#include <memory>
#include <utility>

HDRAWDIB DrawDibOpen() {
    // The handle is a heap object that DrawDibClose deletes.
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
    // The destination arrives as a corner and a size: 10, 20, 100, 50 becomes the rectangle
    // (10,20)-(110,70).
    return pDC->DrawDib(CRect(xDst, yDst, xDst + dxDst, yDst + dyDst), pbih, pBits, cbBits, xSrc,
                        ySrc, dxSrc, dySrc);
}

namespace {

// A stretch of the source rectangle to fill for these bits, with the region it reads; null when
// the picture cannot be drawn so.
std::shared_ptr<platform::PreparedStretch> NewStretch(const BITMAPINFOHEADER* pbih,
                                                      const void* pBits, DWORD cbBits, int xSrc,
                                                      int ySrc, int dxSrc, int dySrc, int dxDst,
                                                      int dyDst, platform::PictureRegion& region) {
    // Fails for a zero or negative destination size, or when DibRegion rejects the header, the
    // buffer size or the source rectangle. region is filled for the caller as well.
    if (dxDst <= 0 || dyDst <= 0 ||
        !platform::DibRegion(pbih, pBits, cbBits, xSrc, ySrc, dxSrc, dySrc, region)) {
        return nullptr;
    }
    std::shared_ptr<platform::PreparedStretch> prepared =
        platform::NewPreparedStretch(CSize(dxDst, dyDst));
    // These fields are what a later draw compares through Matches to decide whether the kept
    // stretch fits its request.
    prepared->bits = pBits;
    prepared->pictureWidth = pbih->biWidth;
    prepared->pictureHeight = pbih->biHeight;
    prepared->bitCount = pbih->biBitCount;
    prepared->source = CRect(region.x, region.y, region.x + region.width, region.y + region.rows);
    return prepared;
}

} // namespace

BOOL DrawDibPrepare(const BITMAPINFOHEADER* pbih, const void* pBits, DWORD cbBits, int xSrc,
                    int ySrc, int dxSrc, int dySrc, int dxDst, int dyDst) {
    platform::PictureRegion region;
    std::shared_ptr<platform::PreparedStretch> prepared =
        NewStretch(pbih, pBits, cbBits, xSrc, ySrc, dxSrc, dySrc, dxDst, dyDst, region);
    if (prepared == nullptr) {
        return FALSE;
    }
    // The whole destination is both the target and the visible part, so every pixel of the kept
    // buffer is written, dxDst pixels per row.
    const CRect dest(0, 0, dxDst, dyDst);
    platform::StretchPicture(
        region, platform::PixelTarget{prepared->pixels.data(), static_cast<std::size_t>(dxDst)},
        dest, dest);
    // The stretch is stored only once its pixels are complete, so a draw that finds it copies a
    // finished picture.
    platform::StorePreparedStretch(std::move(prepared));
    return TRUE;
}

BOOL DrawDibPrepareYuv(const BITMAPINFOHEADER* pbih, void* pBits, DWORD cbBits,
                       const platform::YuvView& planes, int xSrc, int ySrc, int dxSrc, int dySrc,
                       int dxDst, int dyDst) {
    // Only a 24-bit bottom-up bitmap of the planes' size can be made from them.
    if (pbih == nullptr || pbih->biBitCount != 24 || pbih->biWidth != planes.width ||
        pbih->biHeight != planes.height) {
        return FALSE;
    }
    platform::PictureRegion region;
    std::shared_ptr<platform::PreparedStretch> prepared =
        NewStretch(pbih, pBits, cbBits, xSrc, ySrc, dxSrc, dySrc, dxDst, dyDst, region);
    if (prepared == nullptr) {
        return FALSE;
    }
    // The bits are not written yet; pendingBits and pendingStride tell MakePendingBits where to
    // write them from the planes when a draw with another source or size needs them.
    prepared->pendingBits = static_cast<std::uint8_t*>(pBits);
    prepared->pendingStride = region.stride;
    prepared->planes = planes;
    // The stretch is made straight from the planes, because the buffer at pBits may still be
    // unwritten.
    platform::StretchYuv(planes, prepared->source, prepared->size, prepared->pixels.data());
    platform::StorePreparedStretch(std::move(prepared));
    return TRUE;
}

void DrawDibForget(const void* pBits) {
    platform::ForgetPreparedStretch(pBits);
}
