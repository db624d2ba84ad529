#pragma once
// Platform-internal: pane stretches made ahead of their drawing. A decode worker stretches a
// picture it has just decoded for the pane it will go to; drawing the same bits with the same
// source rectangle and destination size then copies those pixels instead of stretching them on
// the user-interface thread. Entries are keyed by the picture's buffer, which its owner
// forgets before writing into it again or freeing it. Safe from any thread.

#include "platform/PictureStretch.h"
#include "platform/Types.h"
#include "platform/YuvPicture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

struct PreparedStretch {
    const void* bits = nullptr;
    LONG pictureWidth = 0;
    LONG pictureHeight = 0;
    WORD bitCount = 0;
    CRect source;                      // the region of the picture stretched
    CSize size;                        // the destination it was stretched to
    std::vector<std::uint32_t> pixels; // size.cx x size.cy, 0xAARRGGBB, top row first
    // A picture stretched from its planes leaves its bitmap to be made from them when a
    // drawing needs it; null once it is made, or when it never was pending.
    std::uint8_t* pendingBits = nullptr;
    std::size_t pendingStride = 0;
    YuvView planes;

    bool Matches(const BITMAPINFOHEADER& bih, const void* pBits, const CRect& src,
                 const CSize& dest) const {
        return bits == pBits && pictureWidth == bih.biWidth && pictureHeight == bih.biHeight &&
               bitCount == bih.biBitCount && source == src && size == dest;
    }
};

// The region of a device-independent picture a stretch reads: the source rectangle kept inside
// the picture. False when the picture cannot be drawn (its format, or a buffer or stated size
// smaller than its rows).
bool DibRegion(const BITMAPINFOHEADER* pbih, const void* pBits, std::size_t cbBits, int xSrc,
               int ySrc, int dxSrc, int dySrc, PictureRegion& region);

// A stretch to fill, its pixels sized for `size` (their levels are left as they come).
std::shared_ptr<PreparedStretch> NewPreparedStretch(CSize size);
void StorePreparedStretch(std::shared_ptr<PreparedStretch> prepared);
// What was prepared from these bits, or null.
std::shared_ptr<const PreparedStretch> FindPreparedStretch(const void* bits);
void ForgetPreparedStretch(const void* bits);
// Makes the bitmap at `bits` from its planes if it is still pending.
void MakePendingBits(const void* bits);

} // namespace platform
