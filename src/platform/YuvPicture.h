#pragma once
// A colour picture kept as the JPEG stream holds it: full-range YCbCr planes, the chroma planes
// at half the width (4:2:2) or at half the width and half the height (4:2:0). Drawing it smaller
// than it is costs less from the planes than from the bitmap: the colours are converted at the size
// drawn, and the bitmap is made only when asked for.

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace platform {

// Where the planes of a picture lie; rows without gaps, the luminance `width` samples wide.
struct YuvView {
    const std::uint8_t* y = nullptr;
    const std::uint8_t* cb = nullptr;
    const std::uint8_t* cr = nullptr;
    int width = 0;
    int height = 0;
    int chromaWidth = 0;
    int chromaHeight = 0;
};

struct YuvPlanes {
    int width = 0;
    int height = 0;
    int chromaWidth = 0;
    int chromaHeight = 0;
    std::vector<std::uint8_t> y;
    std::vector<std::uint8_t> cb;
    std::vector<std::uint8_t> cr;

    YuvView View() const {
        return YuvView{y.data(), cb.data(), cr.data(), width, height, chromaWidth, chromaHeight};
    }
};

// Blue, green and red of the sample at (x, row), row 0 at the top, as the JPEG library converts
// it; 0 outside the picture.
void YuvPixel(const YuvView& planes, int x, int row, BYTE bgr[3]);

// Writes the picture as a bottom-up bitmap of blue-green-red rows of `stride` bytes.
void YuvToDib(const YuvView& planes, std::uint8_t* bits, std::size_t stride);

// Stretches `region` of the picture (in luminance samples, kept inside the picture by the
// caller) onto size.cx x size.cy pixels 0xAARRGGBB, top row first, with the filter of the
// picture stretch applied to each plane.
void StretchYuv(const YuvView& planes, const CRect& region, CSize size, std::uint32_t* pixels);

} // namespace platform
