#include "platform/PictureStretch.h"

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Weights are fixed-point with 12 fraction bits. A pixel's blue, green and red travel together
// in one 64-bit word, 21 bits apart: a weighted sum of 8-bit levels whose weights add up to one
// stays below 2^20 in each lane, so one multiply-add serves all three colours.
constexpr int kWeightBits = 12;
constexpr std::uint32_t kWeightOne = 1u << kWeightBits;
constexpr int kLaneBits = 21;
constexpr std::uint64_t kLaneRound = (std::uint64_t{kWeightOne / 2} << (2 * kLaneBits)) |
                                     (std::uint64_t{kWeightOne / 2} << kLaneBits) |
                                     std::uint64_t{kWeightOne / 2};

std::uint64_t Lanes(const std::uint8_t* bgr) {
    return std::uint64_t{bgr[0]} | (std::uint64_t{bgr[1]} << kLaneBits) |
           (std::uint64_t{bgr[2]} << (2 * kLaneBits));
}

// A weighted sum back to 8-bit levels, still one per lane.
std::uint64_t Normalised(std::uint64_t sum) {
    constexpr std::uint64_t kLevel = 0xFF;
    const std::uint64_t shifted = (sum + kLaneRound) >> kWeightBits;
    return (shifted & kLevel) | (shifted & (kLevel << kLaneBits)) |
           (shifted & (kLevel << (2 * kLaneBits)));
}

// Levels, one per lane, as an opaque 0xAARRGGBB pixel.
std::uint32_t ToPixel(std::uint64_t lanes) {
    return 0xFF000000u | static_cast<std::uint32_t>(lanes & 0xFF) |
           static_cast<std::uint32_t>((lanes >> (kLaneBits - 8)) & 0xFF00) |
           static_cast<std::uint32_t>((lanes >> (2 * kLaneBits - 16)) & 0xFF0000);
}

// A weighted sum straight to a pixel.
std::uint32_t SumToPixel(std::uint64_t sum) {
    return ToPixel((sum + kLaneRound) >> kWeightBits);
}

// The source pixels behind each destination pixel of one axis: for destination i, count[i]
// source indexes from first[i] on, with weights that add up to one.
struct AxisTaps {
    int stride = 1; // weight entries per destination
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::uint32_t> weight;

    void Resize(int dstLen, int taps) {
        stride = taps;
        first.assign(static_cast<std::size_t>(dstLen), 0);
        count.assign(static_cast<std::size_t>(dstLen), 0);
        weight.assign(static_cast<std::size_t>(dstLen) * static_cast<std::size_t>(taps), 0);
    }
    const std::uint32_t* Weights(int i) const {
        return &weight[static_cast<std::size_t>(i) * static_cast<std::size_t>(stride)];
    }
};

// Area average: destination i covers [i * srcLen, (i + 1) * srcLen) and source j covers
// [j * dstLen, (j + 1) * dstLen), both in units of 1 / dstLen source pixels; each source pixel
// weighs what it shares with the destination pixel.
void ShrinkTaps(int srcLen, int dstLen, AxisTaps& axis) {
    axis.Resize(dstLen, (srcLen + dstLen - 1) / dstLen + 1);
    for (int i = 0; i < dstLen; ++i) {
        const long long begin = static_cast<long long>(i) * srcLen;
        const long long end = begin + srcLen;
        const int first = static_cast<int>(begin / dstLen);
        std::uint32_t* w = &axis.weight[static_cast<std::size_t>(i) * axis.stride];
        std::uint32_t sum = 0;
        int heaviest = 0;
        int k = 0;
        for (; k < axis.stride && first + k < srcLen; ++k) {
            const long long lo = std::max(begin, static_cast<long long>(first + k) * dstLen);
            const long long hi = std::min(end, static_cast<long long>(first + k + 1) * dstLen);
            if (hi <= lo) {
                break;
            }
            w[k] = static_cast<std::uint32_t>((hi - lo) * kWeightOne / srcLen);
            sum += w[k];
            if (w[k] > w[heaviest]) {
                heaviest = k;
            }
        }
        w[heaviest] += kWeightOne - sum; // what rounding down lost
        axis.first[static_cast<std::size_t>(i)] = first;
        axis.count[static_cast<std::size_t>(i)] = k;
    }
}

// Linear interpolation between the two source pixel centres around each destination centre;
// beyond the outermost centres the edge pixels repeat.
void GrowTaps(int srcLen, int dstLen, AxisTaps& axis) {
    axis.Resize(dstLen, 2);
    const long long den = 2LL * dstLen;
    for (int i = 0; i < dstLen; ++i) {
        const long long centre = (2LL * i + 1) * srcLen - dstLen; // in 1 / den source pixels
        int first = 0;
        std::uint32_t fraction = 0;
        if (centre > 0) {
            first = static_cast<int>(centre / den);
            fraction = static_cast<std::uint32_t>((centre % den) * kWeightOne / den);
        }
        if (first >= srcLen - 1) {
            first = srcLen - 1;
            fraction = 0;
        }
        std::uint32_t* w = &axis.weight[static_cast<std::size_t>(i) * 2];
        w[0] = kWeightOne - fraction;
        w[1] = fraction;
        axis.first[static_cast<std::size_t>(i)] = first;
        axis.count[static_cast<std::size_t>(i)] = fraction == 0 ? 1 : 2;
    }
}

void BuildTaps(int srcLen, int dstLen, AxisTaps& axis) {
    if (dstLen < srcLen) {
        ShrinkTaps(srcLen, dstLen, axis);
    } else {
        GrowTaps(srcLen, dstLen, axis);
    }
}

// Pictures come one at a time on the user-interface thread, mostly of the same geometry: the
// tables and row buffers are kept between them.
struct Scratch {
    int srcWidth = -1;
    int srcRows = -1;
    int dstWidth = -1;
    int dstRows = -1;
    AxisTaps columns;
    AxisTaps rows;
    std::vector<std::uint64_t> lanes;  // one source row
    std::vector<std::uint64_t> shrunk; // ring of source rows resampled across
    std::vector<int> shrunkRow;        // which source row each ring slot holds
    std::vector<const std::uint64_t*> rowsUsed;
};

Scratch& WorkBuffers() {
    thread_local Scratch scratch;
    return scratch;
}

} // namespace

void StretchPicture(const PictureRegion& source, const PixelTarget& target, const CRect& dest,
                    const CRect& visible) {
    Scratch& s = WorkBuffers();
    if (s.srcWidth != source.width || s.dstWidth != dest.Width()) {
        BuildTaps(source.width, dest.Width(), s.columns);
        s.srcWidth = source.width;
        s.dstWidth = dest.Width();
    }
    if (s.srcRows != source.rows || s.dstRows != dest.Height()) {
        BuildTaps(source.rows, dest.Height(), s.rows);
        s.srcRows = source.rows;
        s.dstRows = dest.Height();
    }
    const AxisTaps& columns = s.columns;
    const AxisTaps& rows = s.rows;

    const int firstColumn = visible.left - dest.left;
    const int lastColumn = visible.right - dest.left; // exclusive
    const std::size_t visibleWidth = static_cast<std::size_t>(lastColumn - firstColumn);
    const int ringSize = rows.stride;
    s.lanes.resize(static_cast<std::size_t>(source.width));
    s.shrunk.resize(visibleWidth * static_cast<std::size_t>(ringSize));
    s.shrunkRow.assign(static_cast<std::size_t>(ringSize), -1);
    s.rowsUsed.resize(static_cast<std::size_t>(ringSize));

    // One source row of the region resampled across into the ring.
    auto shrunkRow = [&](int r) -> const std::uint64_t* {
        const std::size_t slot = static_cast<std::size_t>(r % ringSize);
        std::uint64_t* out = &s.shrunk[slot * visibleWidth];
        if (s.shrunkRow[slot] == r) {
            return out;
        }
        s.shrunkRow[slot] = r;
        const int picRow = source.y + r;
        const int stored = source.bottomUp ? source.height - 1 - picRow : picRow;
        const std::uint8_t* row = source.bits + source.stride * static_cast<std::size_t>(stored) +
                                  static_cast<std::size_t>(source.x) * source.bytesPerPixel;
        const int from = columns.first[static_cast<std::size_t>(firstColumn)];
        const int to = columns.first[static_cast<std::size_t>(lastColumn - 1)] +
                       columns.count[static_cast<std::size_t>(lastColumn - 1)];
        for (int x = from; x < to; ++x) {
            s.lanes[static_cast<std::size_t>(x)] =
                Lanes(row + static_cast<std::size_t>(x) * source.bytesPerPixel);
        }
        for (int i = firstColumn; i < lastColumn; ++i) {
            const std::uint64_t* in = &s.lanes[static_cast<std::size_t>(columns.first[i])];
            const std::uint32_t* w = columns.Weights(i);
            std::uint64_t sum = 0;
            for (int k = 0; k < columns.count[static_cast<std::size_t>(i)]; ++k) {
                sum += in[k] * w[k];
            }
            out[i - firstColumn] = Normalised(sum);
        }
        return out;
    };

    for (int y = visible.top; y < visible.bottom; ++y) {
        const int dy = y - dest.top;
        const int first = rows.first[static_cast<std::size_t>(dy)];
        const int count = rows.count[static_cast<std::size_t>(dy)];
        const std::uint32_t* w = rows.Weights(dy);
        std::uint32_t* out = target.pixels + target.stride * static_cast<std::size_t>(y) +
                             static_cast<std::size_t>(visible.left);
        if (count == 1) {
            const std::uint64_t* in = shrunkRow(first);
            for (std::size_t i = 0; i < visibleWidth; ++i) {
                out[i] = ToPixel(in[i]);
            }
            continue;
        }
        if (count == 2) {
            const std::uint64_t* a = shrunkRow(first);
            const std::uint64_t* b = shrunkRow(first + 1);
            for (std::size_t i = 0; i < visibleWidth; ++i) {
                out[i] = SumToPixel(a[i] * w[0] + b[i] * w[1]);
            }
            continue;
        }
        for (int k = 0; k < count; ++k) {
            s.rowsUsed[static_cast<std::size_t>(k)] = shrunkRow(first + k);
        }
        for (std::size_t i = 0; i < visibleWidth; ++i) {
            std::uint64_t sum = 0;
            for (int k = 0; k < count; ++k) {
                sum += s.rowsUsed[static_cast<std::size_t>(k)][i] * w[k];
            }
            out[i] = SumToPixel(sum);
        }
    }
}

} // namespace platform
