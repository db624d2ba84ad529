// Transparent and opaque copies of a bitmap: key-coloured pixels keep the destination exactly,
// all others are the bitmap's own, wherever the copy lands.
#include "controls/ZipBitmap.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr int kCanvas = 8;

// A destination where every pixel differs from its neighbours.
COLORREF Background(int x, int y) {
    return RGB(static_cast<BYTE>(20 * x + 3), static_cast<BYTE>(30 * y + 7),
               static_cast<BYTE>(11 * (x + y) + 1));
}

struct Canvas {
    Canvas() {
        bitmap.CreateBitmap(kCanvas, kCanvas, 32);
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        for (int y = 0; y < kCanvas; ++y) {
            for (int x = 0; x < kCanvas; ++x) {
                dc.SetPixel(x, y, Background(x, y));
            }
        }
    }
    CBitmap bitmap;
    CDC dc;
};

// 3x3, key colour at the top-left; white and black among the others, since the copy combines
// them bitwise with the destination.
constexpr COLORREF kPattern[3][3] = {
    {kKey, RGB(255, 255, 255), kKey},
    {RGB(0, 0, 0), kKey, RGB(12, 200, 99)},
    {RGB(254, 0, 255), RGB(1, 2, 3), kKey},
};

void Paint(CZipBitmap& bitmap, const COLORREF (*rows)[3]) {
    bitmap.CreateBitmap(3, 3, 32);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            dc.SetPixel(x, y, rows[y][x]);
        }
    }
}

TEST(ZipBitmap, AllKeyColouredBitmapDrawsNothing) {
    const COLORREF allKey[3][3] = {{kKey, kKey, kKey}, {kKey, kKey, kKey}, {kKey, kKey, kKey}};
    CZipBitmap bitmap;
    Paint(bitmap, allKey);
    Canvas canvas;
    bitmap.DrawTransparent(&canvas.dc, 2, 2);
    for (int y = 0; y < kCanvas; ++y) {
        for (int x = 0; x < kCanvas; ++x) {
            EXPECT_EQ(canvas.dc.GetPixel(x, y), Background(x, y)) << x << "," << y;
        }
    }
}

// Fully inside, and hanging over the top-left and bottom-right edges.
class TransparentCopyTest : public testing::TestWithParam<CPoint> {};

TEST_P(TransparentCopyTest, KeyPixelsKeepTheDestinationOthersAreTheBitmaps) {
    const CPoint at = GetParam();
    CZipBitmap bitmap;
    Paint(bitmap, kPattern);
    Canvas canvas;
    bitmap.DrawTransparent(&canvas.dc, at.x, at.y);
    for (int y = 0; y < kCanvas; ++y) {
        for (int x = 0; x < kCanvas; ++x) {
            const int bx = x - at.x;
            const int by = y - at.y;
            const bool covered = bx >= 0 && bx < 3 && by >= 0 && by < 3;
            const COLORREF expected =
                covered && kPattern[by][bx] != kKey ? kPattern[by][bx] : Background(x, y);
            EXPECT_EQ(canvas.dc.GetPixel(x, y), expected) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, TransparentCopyTest,
                         testing::Values(CPoint(2, 3), CPoint(-1, -2), CPoint(6, 7)));

TEST(ZipBitmap, DrawCopiesEveryPixel) {
    CZipBitmap bitmap;
    Paint(bitmap, kPattern);
    Canvas canvas;
    bitmap.Draw(&canvas.dc, 4, 1);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(canvas.dc.GetPixel(4 + x, 1 + y), kPattern[y][x]);
        }
    }
    EXPECT_EQ(canvas.dc.GetPixel(3, 1), Background(3, 1));
}

TEST(ZipBitmap, SizeOfAnUnloadedBitmapIsReadAgainOnceLoaded) {
    CZipBitmap bitmap;
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    Paint(bitmap, kPattern);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 3);
}

} // namespace
