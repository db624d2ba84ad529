#include "platform/PictureStretch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

// The loops below are built twice, for processors with 256-bit vectors and for any x86-64
// processor; the loader picks one. Not under the thread sanitizer: the loader runs the chooser
// before the sanitizer's runtime is up, and the instrumented chooser crashes.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_THREAD__)
#define TAVORIN_WIDE_VECTORS __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define TAVORIN_WIDE_VECTORS
#endif

namespace platform {

namespace {

// Work rows hold four floats per pixel, blue, green, red and a lane without colour, so that the
// compiler handles a pixel as one vector and every pass below is a plain loop it vectorises.
constexpr int kLanes = 4;
constexpr std::uint32_t kOpaqueAlpha = 0xFF000000u;

// The source pixels behind each destination pixel of one axis: for destination i, `taps`
// source indexes from first[i] on, with weights that add up to one. Every index lies inside
// the source; pixels a destination does not touch weigh zero.
struct AxisTaps {
    int taps = 1;
    std::vector<int> first;
    std::vector<float> weight; // `taps` per destination

    void Resize(int dstLen, int count) {
        taps = count;
        first.assign(static_cast<std::size_t>(dstLen), 0);
        weight.assign(static_cast<std::size_t>(dstLen) * static_cast<std::size_t>(count), 0.0f);
    }
    float* Weights(int i) { return &weight[static_cast<std::size_t>(i) * taps]; }
    const float* Weights(int i) const { return &weight[static_cast<std::size_t>(i) * taps]; }

    // Moves the window of destination i back so that it ends inside the source, keeping each
    // weight with its source pixel.
    void KeepInside(int i, int srcLen) {
        int& start = first[static_cast<std::size_t>(i)];
        const int shift = start - std::max(0, std::min(start, srcLen - taps));
        if (shift > 0) {
            float* w = Weights(i);
            std::copy_backward(w, w + taps - shift, w + taps);
            std::fill(w, w + shift, 0.0f);
            start -= shift;
        }
    }
};

// The taps of a region that starts at `begin` and covers `length` samples, both possibly
// fractional, of a source `srcLen` samples long. Where the axis shrinks, an area average: each
// destination pixel covers `length / dstLen` source samples, and each source sample weighs the
// share of it the destination covers. Where it grows, linear interpolation between the two
// source centres around each destination centre; beyond the outermost centres the edge samples
// repeat.
void RegionTaps(double begin, double length, int srcLen, int dstLen, AxisTaps& axis) {
    const double scale = length / dstLen;
    if (scale > 1.0) {
        axis.Resize(dstLen, std::min(srcLen, static_cast<int>(std::ceil(scale)) + 1));
        for (int i = 0; i < dstLen; ++i) {
            const double from = begin + i * scale;
            const double to = from + scale;
            const int first = static_cast<int>(from);
            float* w = axis.Weights(i);
            for (int k = 0; k < axis.taps && first + k < srcLen; ++k) {
                const double share =
                    std::min(to, first + k + 1.0) - std::max(from, first + k + 0.0);
                if (share <= 0) {
                    break;
                }
                w[k] = static_cast<float>(share / scale);
            }
            axis.first[static_cast<std::size_t>(i)] = first;
            axis.KeepInside(i, srcLen);
        }
        return;
    }
    axis.Resize(dstLen, std::min(srcLen, 2));
    for (int i = 0; i < dstLen; ++i) {
        const double centre = begin + (i + 0.5) * scale - 0.5;
        int first = 0;
        float fraction = 0.0f;
        if (centre > 0) {
            first = static_cast<int>(centre);
            fraction = static_cast<float>(centre - first);
        }
        if (first >= srcLen - 1) {
            first = srcLen - 1;
            fraction = 0.0f;
        }
        float* w = axis.Weights(i);
        w[0] = 1.0f - fraction;
        if (axis.taps > 1) {
            w[1] = fraction;
        }
        axis.first[static_cast<std::size_t>(i)] = first;
        axis.KeepInside(i, srcLen);
    }
}

// Stored levels as floats, one for one; the pixels keep their stored layout.
TAVORIN_WIDE_VECTORS void Expand(const std::uint8_t* __restrict in, float* __restrict out,
                                 std::size_t count) {
    for (std::size_t j = 0; j < count; ++j) {
        out[j] = in[j];
    }
}

// One row of levels resampled across into work pixels: destinations [from, to), whose taps read
// the row `in` that starts at source column `origin`. Each tap takes four floats at its pixel,
// so that a pixel is one vector whatever its stored size; the fourth is no colour (with
// three-byte pixels the next pixel's blue, or the pad after the row) and the target gets an
// opaque alpha in its place.
template <int Taps, int BytesPerPixel>
TAVORIN_WIDE_VECTORS void ResampleRow(const float* __restrict in, int origin,
                                      const int* __restrict first, const float* __restrict weight,
                                      int /*taps*/, float* __restrict out, int from, int to) {
    for (int i = from; i < to; ++i) {
        const float* __restrict p = in + BytesPerPixel * (first[i] - origin);
        const float* __restrict w = weight + Taps * i;
        float b = p[0] * w[0];
        float g = p[1] * w[0];
        float r = p[2] * w[0];
        float a = p[3] * w[0];
        for (int k = 1; k < Taps; ++k) {
            b += p[BytesPerPixel * k] * w[k];
            g += p[BytesPerPixel * k + 1] * w[k];
            r += p[BytesPerPixel * k + 2] * w[k];
            a += p[BytesPerPixel * k + 3] * w[k];
        }
        float* __restrict o = out + kLanes * (i - from);
        o[0] = b;
        o[1] = g;
        o[2] = r;
        o[3] = a;
    }
}

// The same for any number of taps (strong shrinks into small panes).
template <int BytesPerPixel>
TAVORIN_WIDE_VECTORS void ResampleRowAnyTaps(const float* __restrict in, int origin,
                                             const int* __restrict first,
                                             const float* __restrict weight, int taps,
                                             float* __restrict out, int from, int to) {
    for (int i = from; i < to; ++i) {
        const float* __restrict p = in + BytesPerPixel * (first[i] - origin);
        const float* __restrict w = weight + static_cast<std::ptrdiff_t>(taps) * i;
        float sum[kLanes] = {};
        for (int k = 0; k < taps; ++k) {
            for (int c = 0; c < kLanes; ++c) {
                sum[c] += p[BytesPerPixel * k + c] * w[k];
            }
        }
        std::copy(sum, sum + kLanes, out + kLanes * (i - from));
    }
}

std::uint8_t Level(float value) {
    return static_cast<std::uint8_t>(static_cast<int>(value + 0.5f));
}

// Work rows blended down into `count` pixels of the target. Every lane is blended alike, so
// the loops stay plain; the alpha lane is then made opaque.
void MakeOpaque(std::uint32_t* __restrict out, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x) {
        out[x] |= kOpaqueAlpha;
    }
}

TAVORIN_WIDE_VECTORS void BlendRows(const float* __restrict a, std::uint32_t* __restrict pixels,
                                    std::size_t count) {
    std::uint8_t* __restrict out = reinterpret_cast<std::uint8_t*>(pixels);
    for (std::size_t j = 0; j < kLanes * count; ++j) {
        out[j] = Level(a[j]);
    }
    MakeOpaque(pixels, count);
}

TAVORIN_WIDE_VECTORS void BlendRows(const float* __restrict a, const float* __restrict b, float wa,
                                    float wb, std::uint32_t* __restrict pixels, std::size_t count) {
    std::uint8_t* __restrict out = reinterpret_cast<std::uint8_t*>(pixels);
    for (std::size_t j = 0; j < kLanes * count; ++j) {
        out[j] = Level(a[j] * wa + b[j] * wb);
    }
    MakeOpaque(pixels, count);
}

TAVORIN_WIDE_VECTORS void BlendRows(const float* __restrict a, const float* __restrict b,
                                    const float* __restrict c, float wa, float wb, float wc,
                                    std::uint32_t* __restrict pixels, std::size_t count) {
    std::uint8_t* __restrict out = reinterpret_cast<std::uint8_t*>(pixels);
    for (std::size_t j = 0; j < kLanes * count; ++j) {
        out[j] = Level(a[j] * wa + b[j] * wb + c[j] * wc);
    }
    MakeOpaque(pixels, count);
}

TAVORIN_WIDE_VECTORS void Accumulate(const float* __restrict a, float w, float* __restrict sum,
                                     std::size_t count) {
    for (std::size_t j = 0; j < count; ++j) {
        sum[j] += a[j] * w;
    }
}

// Pictures come one at a time, mostly of the same geometry: the tables and row buffers are
// kept between them, one set per thread.
struct Scratch {
    int srcWidth = -1;
    int srcRows = -1;
    int dstWidth = -1;
    int dstRows = -1;
    AxisTaps columns;
    AxisTaps rows;
    std::vector<float> expanded; // one source row of the region
    std::vector<float> ring;     // source rows resampled across, `rows.taps` of them
    std::vector<int> ringRow;    // which source row each ring slot holds
    std::vector<float> sum;      // a row blended from many
};

using RowResampler = void (*)(const float*, int, const int*, const float*, int, float*, int, int);

template <int BytesPerPixel> RowResampler ResamplerFor(int taps) {
    switch (taps) {
    case 1:
        return ResampleRow<1, BytesPerPixel>;
    case 2:
        return ResampleRow<2, BytesPerPixel>;
    case 3:
        return ResampleRow<3, BytesPerPixel>;
    case 4:
        return ResampleRow<4, BytesPerPixel>;
    default:
        return ResampleRowAnyTaps<BytesPerPixel>;
    }
}

Scratch& WorkBuffers() {
    thread_local Scratch scratch;
    return scratch;
}

// Planes are resampled down first, whole rows at a time, then across. The luminance and the
// chroma planes of a picture alternate, so each keeps its own tables.
struct PlaneScratch {
    // What the tables were made for: the region's place inside its first sample, its size, the
    // samples it reads and the destination's size.
    double key[6] = {-1, -1, -1, -1, -1, -1};
    int srcWidth = 0;
    int srcRows = 0;
    AxisTaps columns;
    AxisTaps rows;
    std::vector<float> weight4; // the column weights, four per destination (with up to 4 taps)
    std::vector<float> row;     // one destination row resampled down, and four spare levels
    std::vector<float> across;  // that row resampled across
    unsigned lastUse = 0;
};

constexpr int kPlaneScratches = 2;
constexpr int kPlaneTaps = 4; // taps across that one vector holds

PlaneScratch& PlaneBuffers(const PlaneRegion& source, int srcWidth, int srcRows, int dstWidth,
                           int dstRows) {
    thread_local PlaneScratch scratch[kPlaneScratches];
    thread_local unsigned uses = 0;
    ++uses;
    const double fromX = source.x - std::floor(source.x);
    const double fromY = source.y - std::floor(source.y);
    const double key[6] = {fromX,
                           fromY,
                           source.width,
                           source.rows,
                           static_cast<double>(dstWidth),
                           static_cast<double>(dstRows)};
    PlaneScratch* pick = &scratch[0];
    for (PlaneScratch& s : scratch) {
        if (std::equal(key, key + 6, s.key) && s.srcWidth == srcWidth && s.srcRows == srcRows) {
            s.lastUse = uses;
            return s;
        }
        if (s.lastUse < pick->lastUse) {
            pick = &s;
        }
    }
    RegionTaps(fromX, source.width, srcWidth, dstWidth, pick->columns);
    RegionTaps(fromY, source.rows, srcRows, dstRows, pick->rows);
    std::copy(key, key + 6, pick->key);
    pick->srcWidth = srcWidth;
    pick->srcRows = srcRows;
    pick->weight4.assign(static_cast<std::size_t>(dstWidth) * kPlaneTaps, 0.0f);
    if (pick->columns.taps <= kPlaneTaps) {
        for (int i = 0; i < dstWidth; ++i) {
            std::copy_n(pick->columns.Weights(i), pick->columns.taps,
                        &pick->weight4[static_cast<std::size_t>(i) * kPlaneTaps]);
        }
    }
    // The spare levels stay zero: the last destinations read past the row with zero weight.
    pick->row.assign(static_cast<std::size_t>(srcWidth) + kPlaneTaps, 0.0f);
    pick->across.resize(static_cast<std::size_t>(dstWidth));
    pick->lastUse = uses;
    return *pick;
}

TAVORIN_WIDE_VECTORS void ExpandRow(const std::uint8_t* __restrict in, float w,
                                    float* __restrict out, std::size_t count) {
    for (std::size_t j = 0; j < count; ++j) {
        out[j] = in[j] * w;
    }
}

TAVORIN_WIDE_VECTORS void AddRow(const std::uint8_t* __restrict in, float w, float* __restrict out,
                                 std::size_t count) {
    for (std::size_t j = 0; j < count; ++j) {
        out[j] += in[j] * w;
    }
}

// Across a row, each destination level is the dot product of four source levels from its first
// tap on with its four weights (fewer taps weigh zero beyond their count). Four destinations are
// summed together: their products are added pairwise across lanes, so that every step is a
// plain vector operation.
using Floats4 = float __attribute__((vector_size(16)));
using Lanes4 = int __attribute__((vector_size(16)));

Floats4 Load4(const float* p) {
    Floats4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

TAVORIN_WIDE_VECTORS void ResamplePlaneRow(const float* __restrict in, const int* __restrict first,
                                           const float* __restrict weight4, float* __restrict out,
                                           int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const Floats4 a = Load4(in + first[i]) * Load4(weight4 + kPlaneTaps * i);
        const Floats4 b = Load4(in + first[i + 1]) * Load4(weight4 + kPlaneTaps * (i + 1));
        const Floats4 c = Load4(in + first[i + 2]) * Load4(weight4 + kPlaneTaps * (i + 2));
        const Floats4 d = Load4(in + first[i + 3]) * Load4(weight4 + kPlaneTaps * (i + 3));
        const Floats4 ab = __builtin_shuffle(a, b, Lanes4{0, 4, 1, 5}) +
                           __builtin_shuffle(a, b, Lanes4{2, 6, 3, 7});
        const Floats4 cd = __builtin_shuffle(c, d, Lanes4{0, 4, 1, 5}) +
                           __builtin_shuffle(c, d, Lanes4{2, 6, 3, 7});
        const Floats4 sum = __builtin_shuffle(ab, cd, Lanes4{0, 1, 4, 5}) +
                            __builtin_shuffle(ab, cd, Lanes4{2, 3, 6, 7});
        std::memcpy(out + i, &sum, sizeof sum);
    }
    for (; i < count; ++i) {
        const Floats4 v = Load4(in + first[i]) * Load4(weight4 + kPlaneTaps * i);
        out[i] = v[0] + v[1] + v[2] + v[3];
    }
}

TAVORIN_WIDE_VECTORS void PlaneLevels(const float* __restrict in, std::uint8_t* __restrict out,
                                      int count) {
    for (int i = 0; i < count; ++i) {
        out[i] = Level(in[i]);
    }
}

// Strong shrinks (more than four taps) one destination at a time.
TAVORIN_WIDE_VECTORS void ResamplePlaneRowAnyTaps(const float* __restrict in,
                                                  const AxisTaps& columns,
                                                  std::uint8_t* __restrict out, int count) {
    for (int i = 0; i < count; ++i) {
        const float* p = in + columns.first[static_cast<std::size_t>(i)];
        const float* w = columns.Weights(i);
        float sum = 0.0f;
        for (int k = 0; k < columns.taps; ++k) {
            sum += p[k] * w[k];
        }
        out[i] = Level(sum);
    }
}

} // namespace

void StretchPlane(const PlaneRegion& source, std::uint8_t* out, std::size_t outStride, int width,
                  int rows) {
    if (source.width <= 0 || source.rows <= 0 || width <= 0 || rows <= 0) {
        return;
    }
    // The whole samples the region touches.
    const int x0 = static_cast<int>(std::floor(source.x));
    const int y0 = static_cast<int>(std::floor(source.y));
    const int srcWidth =
        std::min(source.planeWidth, static_cast<int>(std::ceil(source.x + source.width))) - x0;
    const int srcRows =
        std::min(source.planeHeight, static_cast<int>(std::ceil(source.y + source.rows))) - y0;
    if (x0 < 0 || y0 < 0 || srcWidth <= 0 || srcRows <= 0) {
        return;
    }
    PlaneScratch& s = PlaneBuffers(source, srcWidth, srcRows, width, rows);
    const std::size_t count = static_cast<std::size_t>(srcWidth);
    for (int y = 0; y < rows; ++y) {
        const int first = s.rows.first[static_cast<std::size_t>(y)];
        const float* w = s.rows.Weights(y);
        auto sourceRow = [&](int k) {
            return source.levels + source.stride * static_cast<std::size_t>(y0 + first + k) +
                   static_cast<std::size_t>(x0);
        };
        ExpandRow(sourceRow(0), w[0], s.row.data(), count);
        for (int k = 1; k < s.rows.taps; ++k) {
            if (w[k] != 0.0f) {
                AddRow(sourceRow(k), w[k], s.row.data(), count);
            }
        }
        std::uint8_t* to = out + outStride * static_cast<std::size_t>(y);
        if (s.columns.taps <= kPlaneTaps) {
            ResamplePlaneRow(s.row.data(), s.columns.first.data(), s.weight4.data(),
                             s.across.data(), width);
            PlaneLevels(s.across.data(), to, width);
        } else {
            ResamplePlaneRowAnyTaps(s.row.data(), s.columns, to, width);
        }
    }
}

namespace {

// The taps of both axes for a region of this size stretched to dest, kept while they fit.
void PrepareTaps(Scratch& s, const PictureRegion& source, const CRect& dest) {
    if (s.srcWidth != source.width || s.dstWidth != dest.Width()) {
        RegionTaps(0.0, source.width, source.width, dest.Width(), s.columns);
        s.srcWidth = source.width;
        s.dstWidth = dest.Width();
    }
    if (s.srcRows != source.rows || s.dstRows != dest.Height()) {
        RegionTaps(0.0, source.rows, source.rows, dest.Height(), s.rows);
        s.srcRows = source.rows;
        s.dstRows = dest.Height();
    }
}

} // namespace

void StretchPicture(const PictureRegion& source, const PixelTarget& target, const CRect& dest,
                    const CRect& visible) {
    Scratch& s = WorkBuffers();
    PrepareTaps(s, source, dest);
    const AxisTaps& columns = s.columns;
    const AxisTaps& rows = s.rows;

    const int firstColumn = visible.left - dest.left;
    const int lastColumn = visible.right - dest.left; // exclusive
    const std::size_t pixels = static_cast<std::size_t>(lastColumn - firstColumn);
    const std::size_t rowFloats = pixels * kLanes;
    const int ringSize = rows.taps;
    // The source columns the visible destination columns read.
    const int from = columns.first[static_cast<std::size_t>(firstColumn)];
    const int to = columns.first[static_cast<std::size_t>(lastColumn - 1)] + columns.taps;
    const std::size_t levels = static_cast<std::size_t>(to - from) * source.bytesPerPixel;
    // One float more than a row: the unused fourth lane of the last three-byte pixel.
    s.expanded.resize(static_cast<std::size_t>(source.width) * source.bytesPerPixel + 1);
    s.ring.resize(rowFloats * static_cast<std::size_t>(ringSize));
    s.ringRow.assign(static_cast<std::size_t>(ringSize), -1);
    const RowResampler resample =
        source.bytesPerPixel == 4 ? ResamplerFor<4>(columns.taps) : ResamplerFor<3>(columns.taps);

    // One source row of the region resampled across, kept in the ring.
    auto resampled = [&](int r) -> const float* {
        const std::size_t slot = static_cast<std::size_t>(r % ringSize);
        float* out = &s.ring[slot * rowFloats];
        if (s.ringRow[slot] == r) {
            return out;
        }
        s.ringRow[slot] = r;
        const int picRow = source.y + r;
        const int stored = source.bottomUp ? source.height - 1 - picRow : picRow;
        const std::uint8_t* row = source.bits + source.stride * static_cast<std::size_t>(stored) +
                                  static_cast<std::size_t>(source.x + from) * source.bytesPerPixel;
        Expand(row, s.expanded.data(), levels);
        resample(s.expanded.data(), from, columns.first.data(), columns.weight.data(), columns.taps,
                 out, firstColumn, lastColumn);
        return out;
    };

    for (int y = visible.top; y < visible.bottom; ++y) {
        const int dy = y - dest.top;
        int first = rows.first[static_cast<std::size_t>(dy)];
        const float* w = rows.Weights(dy);
        int taps = rows.taps;
        // A shrink by little (231 rows into 225) mostly blends two rows of its three taps.
        while (taps > 1 && w[taps - 1] == 0.0f) {
            --taps;
        }
        while (taps > 1 && w[0] == 0.0f) {
            ++first;
            ++w;
            --taps;
        }
        std::uint32_t* out = target.pixels + target.stride * static_cast<std::size_t>(y) +
                             static_cast<std::size_t>(visible.left);
        switch (taps) {
        case 1:
            BlendRows(resampled(first), out, pixels);
            break;
        case 2:
            BlendRows(resampled(first), resampled(first + 1), w[0], w[1], out, pixels);
            break;
        case 3:
            BlendRows(resampled(first), resampled(first + 1), resampled(first + 2), w[0], w[1],
                      w[2], out, pixels);
            break;
        default:
            s.sum.assign(rowFloats, 0.0f);
            for (int k = 0; k < taps; ++k) {
                Accumulate(resampled(first + k), w[k], s.sum.data(), rowFloats);
            }
            BlendRows(s.sum.data(), out, pixels);
            break;
        }
    }
}

} // namespace platform
