// The pane stretch against a plain reference of the same filter (area average where an axis
// shrinks, linear interpolation between pixel centres where it grows), computed in doubles:
// odd shapes that exercise the edges of the tap tables, both pixel sizes, both row orders, a
// region inside a larger picture and a partly visible destination. The same for the stretch of
// one plane of levels.
#include "platform/PictureStretch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using platform::PictureRegion;
using platform::PixelTarget;

// Any pixel still holding this value was never written; its top byte is not 0xFF, so no opaque
// pixel can hold it.
constexpr std::uint32_t kUntouched = 0x12345678u;

// For each destination index, the source indexes it reads and their weights, for a region
// that starts `from` samples into a source `srcLen` samples long and covers `length` of them.
std::vector<std::vector<std::pair<int, double>>> ReferenceTaps(double from, double length,
                                                               int srcLen, int dstLen) {
    // One list of (source index, weight) pairs per destination index.
    std::vector<std::vector<std::pair<int, double>>> taps(static_cast<std::size_t>(dstLen));
    // Source samples per destination sample; above 1 the axis shrinks and area averaging is used,
    // otherwise interpolation.
    const double scale = length / dstLen;
    for (int i = 0; i < dstLen; ++i) {
        auto& t = taps[static_cast<std::size_t>(i)];
        if (scale > 1.0) {
            // Destination i covers the source span [begin, end), and each sample gets its overlap
            // divided by scale, so the weights add up to 1. With scale 2.5 and i = 1 the span is
            // [2.5, 5): sample 2 gets 0.2, samples 3 and 4 get 0.4 each.
            const double begin = from + i * scale;
            const double end = begin + scale;
            // Sample indexes never go past srcLen, even if rounding pushes end beyond the source.
            for (int j = static_cast<int>(begin); j < srcLen && j < end; ++j) {
                const double share =
                    std::min(end, j + 1.0) - std::max(begin, static_cast<double>(j));
                // Samples that the span only touches add no zero-weight entries.
                if (share > 0) {
                    t.emplace_back(j, share / scale);
                }
            }
        } else {
            // Beyond the centres of the samples the region touches, its edge samples repeat.
            const double centre = from + (i + 0.5) * scale - 0.5;
            const int lo = static_cast<int>(std::floor(from));
            // Last sample the region touches, limited to the source length; for from 4.5 and
            // length 347.5 in a 352-sample source, lo is 4 and hi is 351.
            const int hi = std::min(srcLen, static_cast<int>(std::ceil(from + length))) - 1;
            if (centre <= lo) {
                t.emplace_back(lo, 1.0);
            } else if (centre >= hi) {
                t.emplace_back(hi, 1.0);
            } else {
                // Interpolation between the two neighbouring centres, weighted by distance: a
                // centre of 2.25 gives 0.75 to sample 2 and 0.25 to sample 3.
                const int j = static_cast<int>(centre);
                t.emplace_back(j, 1.0 - (centre - j));
                t.emplace_back(j + 1, centre - j);
            }
        }
    }
    return taps;
}

// Bytes of a xorshift sequence from `seed`.
std::vector<std::uint8_t> Noise(std::size_t count, unsigned seed) {
    std::vector<std::uint8_t> bytes(count);
    unsigned state = seed;
    for (std::uint8_t& b : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        b = static_cast<std::uint8_t>(state >> 24);
    }
    return bytes;
}

// One picture-stretch case: the whole picture's size and layout, the region taken from it, and the
// size of the destination.
struct StretchCase {
    const char* name;
    int pictureWidth;
    int pictureHeight;
    int bytesPerPixel;
    bool bottomUp;
    // The region is in picture coordinates, with y counted from the top row as displayed; the
    // level lambda converts it for bottom-up storage.
    int x, y, width, rows; // the region
    int destWidth, destHeight;
    CRect visible; // relative to the destination's corner; empty for all of it
};

std::string CaseName(const testing::TestParamInfo<StretchCase>& info) {
    return info.param.name;
}

class PictureStretchTest : public testing::TestWithParam<StretchCase> {};

TEST_P(PictureStretchTest, MatchesTheReferenceFilterWithinOneLevel) {
    const StretchCase& c = GetParam();
    // Each row is padded to a multiple of 4 bytes: 9 pixels of 3 bytes use 27 bytes and are stored
    // in 28.
    const std::size_t stride =
        (static_cast<std::size_t>(c.pictureWidth) * c.bytesPerPixel + 3) / 4 * 4;
    // Every byte differs from its neighbours, the unused fourth bytes included.
    const std::vector<std::uint8_t> bits =
        Noise(stride * static_cast<std::size_t>(c.pictureHeight), 2463534242u);
    PictureRegion region;
    region.bits = bits.data();
    region.stride = stride;
    region.bytesPerPixel = c.bytesPerPixel;
    region.height = c.pictureHeight;
    region.bottomUp = c.bottomUp;
    region.x = c.x;
    region.y = c.y;
    region.width = c.width;
    region.rows = c.rows;

    // A 3-pixel frame around the destination catches any write outside it.
    constexpr int kMargin = 3;
    const int surfaceWidth = c.destWidth + 2 * kMargin;
    const int surfaceHeight = c.destHeight + 2 * kMargin;
    std::vector<std::uint32_t> surface(static_cast<std::size_t>(surfaceWidth) *
                                           static_cast<std::size_t>(surfaceHeight),
                                       kUntouched);
    const CRect dest(kMargin, kMargin, kMargin + c.destWidth, kMargin + c.destHeight);
    // By default the whole destination is visible; otherwise the case's rectangle is shifted by
    // the margin into surface coordinates.
    CRect visible = dest;
    if (!c.visible.IsRectEmpty()) {
        visible = CRect(kMargin + c.visible.left, kMargin + c.visible.top,
                        kMargin + c.visible.right, kMargin + c.visible.bottom);
    }
    platform::StretchPicture(
        region, PixelTarget{surface.data(), static_cast<std::size_t>(surfaceWidth)}, dest, visible);

    // The taps are built as if the region were the whole source, starting at 0 with its own
    // length, because level adds c.x and c.y itself; edge samples therefore repeat at the region's
    // edge, not the picture's.
    const auto columns = ReferenceTaps(0, c.width, c.width, c.destWidth);
    const auto rows = ReferenceTaps(0, c.rows, c.rows, c.destHeight);
    auto level = [&](int sx, int sy, int channel) {
        const int picRow = c.y + sy;
        // In bottom-up storage the picture's top row is stored last: picture row 0 sits at stored
        // row pictureHeight - 1.
        const int stored = c.bottomUp ? c.pictureHeight - 1 - picRow : picRow;
        return bits[stride * static_cast<std::size_t>(stored) +
                    static_cast<std::size_t>(c.x + sx) * c.bytesPerPixel +
                    static_cast<std::size_t>(channel)];
    };
    int worst = 0;
    int wrong = 0;
    for (int y = 0; y < surfaceHeight; ++y) {
        for (int x = 0; x < surfaceWidth; ++x) {
            const std::uint32_t got = surface[static_cast<std::size_t>(y) * surfaceWidth + x];
            // Pixels outside the visible rectangle, the frame included, must keep kUntouched.
            if (!visible.PtInRect(CPoint(x, y))) {
                wrong += got != kUntouched ? 1 : 0;
                continue;
            }
            // Every visible pixel must have its top byte at 0xFF.
            wrong += (got >> 24) != 0xFF ? 1 : 0;
            // Channels 0 to 2 are the low three bytes of the output and are compared with the same
            // byte offsets of the source pixel; a 4-byte source's fourth byte enters no reference
            // value.
            for (int channel = 0; channel < 3; ++channel) {
                double expected = 0;
                for (const auto& [sy, wy] : rows[static_cast<std::size_t>(y - kMargin)]) {
                    for (const auto& [sx, wx] : columns[static_cast<std::size_t>(x - kMargin)]) {
                        expected += wy * wx * level(sx, sy, channel);
                    }
                }
                const int actual = static_cast<int>((got >> (8 * channel)) & 0xFF);
                // Largest difference from the rounded reference over all channels; at most 1 is
                // allowed.
                worst = std::max(worst, std::abs(actual - static_cast<int>(std::lround(expected))));
            }
        }
    }
    EXPECT_LE(worst, 1);
    EXPECT_EQ(wrong, 0) << "pixels outside the visible part touched, or not opaque";
}

// The cases shrink and grow the two axes independently (7 columns into 3 while 1 row becomes 4),
// grow one pixel, squeeze 10 by 10 into one pixel, keep the size, clip part of the destination,
// and take a region that ends at column 15, the last column of its picture.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PictureStretchTest,
    testing::Values(
        StretchCase{"FieldIntoQuadPane", 704, 240, 3, true, 9, 8, 695, 231, 298, 225, {}},
        StretchCase{"FieldIntoSinglePanePartlyVisible", 704, 240, 3, true, 9, 9, 695, 231, 745, 550,
                    CRect(100, 37, 401, 300)},
        StretchCase{"OnePixelGrown", 1, 1, 3, true, 0, 0, 1, 1, 5, 3, {}},
        StretchCase{"OneRowShrunkAcrossGrownDown", 9, 2, 3, false, 1, 1, 7, 1, 3, 4, {}},
        StretchCase{"EverythingIntoOnePixel", 12, 12, 3, true, 1, 2, 10, 10, 1, 1, {}},
        StretchCase{"StrongShrinkFourBytesTopDown", 70, 50, 4, false, 3, 1, 64, 48, 7, 5, {}},
        StretchCase{"SameSize", 5, 4, 3, true, 0, 0, 5, 4, 5, 4, {}},
        StretchCase{"NarrowTallIntoWideFlat", 3, 200, 3, false, 0, 0, 3, 200, 300, 2, {}},
        StretchCase{"SlightShrinkFourBytesClipped", 40, 20, 4, true, 5, 2, 33, 17, 32, 16,
                    CRect(3, 1, 31, 15)},
        StretchCase{"LastColumnOfThreeBytePicture", 16, 8, 3, true, 13, 0, 3, 8, 8, 8, {}}),
    CaseName);

// One plane-stretch case: one byte per sample, with a region given in fractional sample
// coordinates, such as a start at 4.5.
struct PlaneCase {
    const char* name;
    int planeWidth;
    int planeHeight;
    double x, y, width, rows; // the region
    int destWidth, destHeight;
};

std::string PlaneCaseName(const testing::TestParamInfo<PlaneCase>& info) {
    return info.param.name;
}

class PlaneStretchTest : public testing::TestWithParam<PlaneCase> {};

TEST_P(PlaneStretchTest, MatchesTheReferenceFilterWithinOneLevel) {
    const PlaneCase& c = GetParam();
    const std::vector<std::uint8_t> plane =
        Noise(static_cast<std::size_t>(c.planeWidth) * static_cast<std::size_t>(c.planeHeight),
              88172645u);
    // One spare column after each destination row must stay untouched.
    const std::size_t outStride = static_cast<std::size_t>(c.destWidth) + 1;
    // The output starts as 0x5A everywhere so the spare column can be checked afterwards.
    std::vector<std::uint8_t> out(outStride * static_cast<std::size_t>(c.destHeight), 0x5A);
    // The plane's stride equals its width, so the reference indexes it as sy * planeWidth + sx.
    platform::StretchPlane(
        platform::PlaneRegion{plane.data(), static_cast<std::size_t>(c.planeWidth), c.planeWidth,
                              c.planeHeight, c.x, c.y, c.width, c.rows},
        out.data(), outStride, c.destWidth, c.destHeight);

    // Here the taps take the region's true offset and the plane's full size, so fractional starts
    // such as 4.5 and clamping to the plane edge are tested directly.
    const auto columns = ReferenceTaps(c.x, c.width, c.planeWidth, c.destWidth);
    const auto rows = ReferenceTaps(c.y, c.rows, c.planeHeight, c.destHeight);
    int worst = 0;
    for (int y = 0; y < c.destHeight; ++y) {
        for (int x = 0; x < c.destWidth; ++x) {
            double expected = 0;
            for (const auto& [sy, wy] : rows[static_cast<std::size_t>(y)]) {
                for (const auto& [sx, wx] : columns[static_cast<std::size_t>(x)]) {
                    expected += wy * wx *
                                plane[static_cast<std::size_t>(sy) * c.planeWidth +
                                      static_cast<std::size_t>(sx)];
                }
            }
            const int actual = out[static_cast<std::size_t>(y) * outStride + x];
            worst = std::max(worst, std::abs(actual - static_cast<int>(std::lround(expected))));
        }
        // The spare byte after each destination row must still be 0x5A.
        EXPECT_EQ(out[static_cast<std::size_t>(y) * outStride + c.destWidth], 0x5A);
    }
    EXPECT_LE(worst, 1);
}

// The 352 by 120 cases take exactly half of the 704 by 240 region values (9 becomes 4.5, 695
// becomes 347.5), which gives fractional region edges.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PlaneStretchTest,
    testing::Values(PlaneCase{"LuminanceIntoQuadPane", 704, 240, 9, 8, 695, 231, 298, 225},
                    PlaneCase{"ChromaIntoQuadPane", 352, 120, 4.5, 4, 347.5, 115.5, 149, 113},
                    PlaneCase{"ChromaOfAnOddFieldIntoArchiveCell", 352, 120, 4.5, 4.5, 347.5, 115.5,
                              182, 138},
                    PlaneCase{"LuminanceIntoArchiveCell", 704, 240, 9, 9, 695, 231, 363, 275},
                    PlaneCase{"StrongShrink", 70, 50, 3, 1, 64, 48, 7, 5},
                    PlaneCase{"OneSampleGrown", 1, 1, 0, 0, 1, 1, 5, 3},
                    PlaneCase{"SameSizeOddWidth", 7, 4, 0, 0, 7, 4, 7, 4}),
    PlaneCaseName);

} // namespace
