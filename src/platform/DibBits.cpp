#include "platform/DibBits.h"

#include "platform/Gdi.h"
#include "platform/Surface.h"

#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

static_assert(std::endian::native == std::endian::little, "pixels are packed as stored in memory");

void PackRowPlain(const std::uint32_t* src, int width, BYTE* dst) {
    for (int x = 0; x < width; ++x, dst += 3) {
        const std::uint32_t p = src[x];
        dst[0] = static_cast<BYTE>(p);
        dst[1] = static_cast<BYTE>(p >> 8);
        dst[2] = static_cast<BYTE>(p >> 16);
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels a step: one shuffle drops their fourth bytes. Each store writes four bytes past
// the twelve it means, which the next step or the plain tail overwrites; the loop stops early
// enough that they never pass the row's last pixel.
__attribute__((target("ssse3"))) void PackRowShuffle(const std::uint32_t* src, int width,
                                                     BYTE* dst) {
    const __m128i drop = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int x = 0;
    for (; x + 6 <= width; x += 4, src += 4, dst += 12) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm_shuffle_epi8(pixels, drop));
    }
    PackRowPlain(src, width - x, dst);
}

#endif

using PackRowFunction = void (*)(const std::uint32_t*, int, BYTE*);

PackRowFunction ChoosePackRow() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3")) {
        return PackRowShuffle;
    }
#endif
    return PackRowPlain;
}

} // namespace

int GetDIBits(const CBitmap& bitmap, int firstRow, int rows, BYTE* pBits,
              const BITMAPINFOHEADER& header) {
    const auto& surface = bitmap.GetSurface();
    if (surface == nullptr || pBits == nullptr || header.biBitCount != 24 ||
        header.biWidth != surface->Width() || header.biHeight != surface->Height() ||
        firstRow < 0 || rows <= 0 || firstRow + rows > header.biHeight) {
        return 0;
    }
    const std::size_t rowBytes = DibRowBytes(header.biWidth);
    const int width = header.biWidth;
    const int height = header.biHeight;
    static const PackRowFunction packRow = ChoosePackRow();
    const std::size_t packedBytes = static_cast<std::size_t>(width) * 3;
    for (int r = 0; r < rows; ++r) {
        const int dibRow = firstRow + r;
        const auto* src = reinterpret_cast<const std::uint32_t*>(
            surface->image.constScanLine(height - 1 - dibRow));
        BYTE* dst = pBits + static_cast<std::size_t>(r) * rowBytes;
        packRow(src, width, dst);
        // The row's padding is zero.
        std::memset(dst + packedBytes, 0, rowBytes - packedBytes);
    }
    return rows;
}
