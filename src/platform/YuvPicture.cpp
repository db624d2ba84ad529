#include "platform/YuvPicture.h"

#include "platform/PictureStretch.h"

#include <libyuv/convert_argb.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Luminance rows per chroma row: 2 in 4:2:0, 1 in 4:2:2. Across it is always 2.
constexpr int kStepAcross = 2;
int StepDown(const YuvView& planes) {
    return planes.chromaHeight < planes.height ? 2 : 1;
}

BYTE Clamp(double v) {
    return static_cast<BYTE>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
}

} // namespace

void YuvPixel(const YuvView& planes, int x, int row, BYTE bgr[3]) {
    if (x < 0 || row < 0 || x >= planes.width || row >= planes.height) {
        bgr[0] = bgr[1] = bgr[2] = 0;
        return;
    }
    const std::size_t c = static_cast<std::size_t>(row / StepDown(planes)) *
                              static_cast<std::size_t>(planes.chromaWidth) +
                          static_cast<std::size_t>(x / kStepAcross);
    const double y = planes.y[static_cast<std::size_t>(row) * planes.width + x];
    const double cb = planes.cb[c] - 128.0;
    const double cr = planes.cr[c] - 128.0;
    bgr[0] = Clamp(y + 1.772 * cb);
    bgr[1] = Clamp(y - 0.344136 * cb - 0.714136 * cr);
    bgr[2] = Clamp(y + 1.402 * cr);
}

void YuvToDib(const YuvView& planes, std::uint8_t* bits, std::size_t stride) {
    // libyuv's RGB24 is blue, green, red in memory. The rows go bottom-up, from the last one
    // back, and the chroma is interpolated as the JPEG library does it, not repeated.
    std::uint8_t* const last = bits + stride * static_cast<std::size_t>(planes.height - 1);
    const int back = -static_cast<int>(stride);
    if (StepDown(planes) == 2) {
        libyuv::I420ToRGB24MatrixFilter(planes.y, planes.width, planes.cb, planes.chromaWidth,
                                        planes.cr, planes.chromaWidth, last, back,
                                        &libyuv::kYuvJPEGConstants, planes.width, planes.height,
                                        libyuv::kFilterBilinear);
    } else {
        libyuv::I422ToRGB24MatrixFilter(planes.y, planes.width, planes.cb, planes.chromaWidth,
                                        planes.cr, planes.chromaWidth, last, back,
                                        &libyuv::kYuvJPEGConstants, planes.width, planes.height,
                                        libyuv::kFilterBilinear);
    }
}

void StretchYuv(const YuvView& planes, const CRect& region, CSize size, std::uint32_t* pixels) {
    const int across = kStepAcross;
    const int down = StepDown(planes);
    thread_local std::vector<std::uint8_t> y, cb, cr;
    const int width = size.cx;
    const int rows = size.cy;
    // The chroma planes at the pane's size: halving them again would lose colour detail across,
    // and repeating chroma rows would move colour edges by a row.
    const int chromaWidth = width;
    const int chromaRows = rows;
    y.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    cb.resize(static_cast<std::size_t>(chromaWidth) * static_cast<std::size_t>(chromaRows));
    cr.resize(cb.size());

    StretchPlane(PlaneRegion{planes.y, static_cast<std::size_t>(planes.width), planes.width,
                             planes.height, static_cast<double>(region.left),
                             static_cast<double>(region.top), static_cast<double>(region.Width()),
                             static_cast<double>(region.Height())},
                 y.data(), static_cast<std::size_t>(width), width, rows);
    // The same region of the chroma planes, whose samples each cover two luminance samples
    // across (and two down in 4:2:0): it may start and end inside a sample.
    for (auto [plane, out] : {std::pair{planes.cb, &cb}, std::pair{planes.cr, &cr}}) {
        StretchPlane(PlaneRegion{plane, static_cast<std::size_t>(planes.chromaWidth),
                                 planes.chromaWidth, planes.chromaHeight,
                                 static_cast<double>(region.left) / across,
                                 static_cast<double>(region.top) / down,
                                 static_cast<double>(region.Width()) / across,
                                 static_cast<double>(region.Height()) / down},
                     out->data(), static_cast<std::size_t>(chromaWidth), chromaWidth, chromaRows);
    }

    libyuv::I444ToARGBMatrix(y.data(), width, cb.data(), width, cr.data(), width,
                             reinterpret_cast<std::uint8_t*>(pixels), width * 4,
                             &libyuv::kYuvJPEGConstants, width, rows);
}

} // namespace platform
