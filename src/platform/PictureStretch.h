#pragma once
// Platform-internal: the smooth stretch of a picture region onto a rectangle of 32-bit pixels.
// Each axis is resampled on its own: an axis that shrinks averages the source pixels each
// destination pixel covers (weighted by how much of them it covers), an axis that grows
// interpolates linearly between the two nearest pixel centres.

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>

namespace platform {

struct PictureRegion {
    const std::uint8_t* bits = nullptr;
    std::size_t stride = 0; // bytes per stored row
    int bytesPerPixel = 3;  // 3 blue-green-red, 4 blue-green-red and an unused byte
    int height = 0;         // rows in the picture
    bool bottomUp = true;   // the first stored row is the bottom of the picture
    int x = 0;              // the region, in pixels from the picture's upper-left corner
    int y = 0;
    int width = 0;
    int rows = 0;
};

struct PixelTarget {
    std::uint32_t* pixels = nullptr; // 0xAARRGGBB, the pixel at (0, 0)
    std::size_t stride = 0;          // pixels per row
};

// One plane of levels (a picture's luminance or one of its chroma planes), rows top-down.
struct PlaneRegion {
    const std::uint8_t* levels = nullptr;
    std::size_t stride = 0; // bytes per row
    int planeWidth = 0;
    int planeHeight = 0;
    // The region, in samples from the plane's upper-left corner. It may start and end inside a
    // sample: a chroma plane covers two luminance samples with each of its own.
    double x = 0;
    double y = 0;
    double width = 0;
    double rows = 0;
};

// Resamples the region onto width x rows levels at `out` (rows of `outStride` bytes) with the
// same filter as StretchPicture. The caller keeps the region inside the plane.
void StretchPlane(const PlaneRegion& source, std::uint8_t* out, std::size_t outStride, int width,
                  int rows);

// Maps the whole region onto `dest` and writes only the pixels of it that lie in `visible`.
// The caller keeps the region inside the picture and `visible` inside both `dest` and the
// target.
void StretchPicture(const PictureRegion& source, const PixelTarget& target, const CRect& dest,
                    const CRect& visible);

} // namespace platform
