// A bitmap read back as 24-bit bottom-up rows: every width, so that rows packed several pixels
// at a time keep their last pixels and their padding, and nothing is written past the rows.
#include "platform/DibBits.h"
#include "platform/Gdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

COLORREF PixelAt(int x, int y) {
    return RGB(static_cast<BYTE>(x * 7 + y), static_cast<BYTE>(x + y * 13),
               static_cast<BYTE>(255 - x - y));
}

TEST(DibBits, EveryWidthPacksEachPixelAndZeroesThePadding) {
    constexpr int kHeight = 3;
    for (int width = 1; width <= 24; ++width) {
        CBitmap bitmap;
        ASSERT_TRUE(bitmap.CreateBitmap(width, kHeight, 32));
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < width; ++x) {
                dc.SetPixel(x, y, PixelAt(x, y));
            }
        }
        BITMAPINFOHEADER bih{};
        bih.biSize = 40;
        bih.biWidth = width;
        bih.biHeight = kHeight;
        bih.biPlanes = 1;
        bih.biBitCount = 24;
        const std::size_t stride = DibRowBytes(width);
        // Sized to the rows exactly, so that a write past them is caught by the sanitizer; the
        // poisoned padding bytes must come back zero.
        std::vector<BYTE> bits(stride * kHeight, 0xAB);
        ASSERT_EQ(GetDIBits(bitmap, 0, kHeight, bits.data(), bih), kHeight) << width;
        for (int y = 0; y < kHeight; ++y) {
            const BYTE* row = bits.data() + stride * static_cast<std::size_t>(kHeight - 1 - y);
            for (int x = 0; x < width; ++x) {
                const COLORREF c = PixelAt(x, y);
                const BYTE* p = row + 3 * x;
                EXPECT_EQ(RGB(p[2], p[1], p[0]), c) << "width " << width << " at " << x << "," << y;
            }
            for (std::size_t pad = 3 * static_cast<std::size_t>(width); pad < stride; ++pad) {
                EXPECT_EQ(row[pad], 0) << "width " << width;
            }
        }
    }
}

TEST(DibBits, AHeaderThatDoesNotDescribeTheBitmapReadsNothing) {
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(8, 4, 32));
    BITMAPINFOHEADER bih{};
    bih.biWidth = 8;
    bih.biHeight = 4;
    bih.biBitCount = 24;
    std::vector<BYTE> bits(DibRowBytes(8) * 4);
    EXPECT_EQ(GetDIBits(bitmap, 0, 5, bits.data(), bih), 0);
    bih.biBitCount = 32;
    EXPECT_EQ(GetDIBits(bitmap, 0, 4, bits.data(), bih), 0);
    bih.biBitCount = 24;
    bih.biWidth = 9;
    EXPECT_EQ(GetDIBits(bitmap, 0, 4, bits.data(), bih), 0);
}

} // namespace
