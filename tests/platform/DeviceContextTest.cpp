// Pixel-exact checks of the device context: raster operations, monochrome conversions, text
// inside its rectangle, and the cropped stretch of a bottom-up picture.
#include "platform/Gdi.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr COLORREF kRed = RGB(200, 16, 32);
constexpr COLORREF kBlue = RGB(10, 40, 220);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

struct Canvas {
    explicit Canvas(int w, int h, COLORREF fill = kBlack) {
        bitmap.CreateBitmap(w, h, 32);
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(CRect(0, 0, w, h), fill);
    }
    CBitmap bitmap;
    CDC dc;
};

struct RopCase {
    DWORD rop;
    COLORREF dst;
    COLORREF src;
    COLORREF expected;
};

class RasterOpTest : public testing::TestWithParam<RopCase> {};

TEST_P(RasterOpTest, CombinesSourceAndDestination) {
    const RopCase& c = GetParam();
    Canvas dst(4, 4, c.dst);
    Canvas src(4, 4, c.src);
    CBrush brush(RGB(1, 2, 3));
    dst.dc.SelectObject(&brush);
    ASSERT_TRUE(dst.dc.BitBlt(1, 1, 2, 2, &src.dc, 0, 0, c.rop));
    EXPECT_EQ(dst.dc.GetPixel(1, 1), c.expected);
    EXPECT_EQ(dst.dc.GetPixel(2, 2), c.expected);
    EXPECT_EQ(dst.dc.GetPixel(0, 0), c.dst); // outside the blit
    EXPECT_EQ(dst.dc.GetPixel(3, 3), c.dst);
}

INSTANTIATE_TEST_SUITE_P(Ops, RasterOpTest,
                         testing::Values(RopCase{SRCCOPY, kRed, kBlue, kBlue},
                                         RopCase{SRCINVERT, RGB(0xF0, 0x0F, 0x55),
                                                 RGB(0xFF, 0xFF, 0x0F), RGB(0x0F, 0xF0, 0x5A)},
                                         RopCase{SRCAND, RGB(0xF0, 0x0F, 0x55),
                                                 RGB(0x3C, 0xFF, 0x0F), RGB(0x30, 0x0F, 0x05)},
                                         RopCase{PATCOPY, kRed, kBlue, RGB(1, 2, 3)}));

// A blit within one surface reads every source pixel as it was before the blit, whichever way
// its source and destination overlap.
TEST(DeviceContext, OverlappingBlitWithinOneSurfaceReadsTheOldPixels) {
    constexpr int kW = 6;
    constexpr int kH = 6;
    struct Shift {
        const char* name;
        int dx;
        int dy;
    };
    const Shift shifts[] = {{"down and right", 1, 2},
                            {"down", 0, 1},
                            {"right", 2, 0},
                            {"up and left", -1, -2},
                            {"down and left", -2, 1}};
    struct Op {
        const char* name;
        DWORD rop;
        COLORREF (*combine)(COLORREF dst, COLORREF src);
    };
    const Op ops[] = {
        {"SRCCOPY", SRCCOPY, [](COLORREF, COLORREF src) { return src; }},
        {"SRCINVERT", SRCINVERT, [](COLORREF dst, COLORREF src) { return dst ^ src; }},
        {"SRCAND", SRCAND, [](COLORREF dst, COLORREF src) { return dst & src; }},
        {"SRCPAINT", SRCPAINT, [](COLORREF dst, COLORREF src) { return dst | src; }},
    };
    // No two pixels alike.
    const auto old = [](int x, int y) {
        return RGB(static_cast<BYTE>(40 * x + 7), static_cast<BYTE>(40 * y + 3),
                   static_cast<BYTE>(17 * (x + y) + 1));
    };
    for (const Op& op : ops) {
        for (const Shift& shift : shifts) {
            SCOPED_TRACE(testing::Message() << op.name << ", " << shift.name);
            Canvas canvas(kW, kH);
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    canvas.dc.SetPixel(x, y, old(x, y));
                }
            }
            // A 4x4 block from (1,1) onto itself, moved by the shift.
            const CRect from(1, 1, 5, 5);
            ASSERT_TRUE(canvas.dc.BitBlt(from.left + shift.dx, from.top + shift.dy, from.Width(),
                                         from.Height(), &canvas.dc, from.left, from.top, op.rop));
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    const CPoint source(x - shift.dx, y - shift.dy);
                    const COLORREF expected = from.PtInRect(source)
                                                  ? op.combine(old(x, y), old(source.x, source.y))
                                                  : old(x, y);
                    ASSERT_EQ(canvas.dc.GetPixel(x, y), expected) << "at " << x << "," << y;
                }
            }
        }
    }
}

TEST(DeviceContext, BlitIsClippedToBothSurfaces) {
    Canvas dst(4, 4, kRed);
    Canvas src(2, 2, kBlue);
    dst.dc.BitBlt(-1, 3, 4, 4, &src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.dc.GetPixel(0, 3), kBlue); // source (1,0)
    EXPECT_EQ(dst.dc.GetPixel(1, 3), kRed);  // beyond the source's width
    EXPECT_EQ(dst.dc.GetPixel(0, 2), kRed);
}

TEST(DeviceContext, MonochromeConversionsFollowBackgroundAndTextColours) {
    Canvas colour(3, 1, kRed);
    colour.dc.SetPixel(1, 0, kBlue);
    CBitmap mono;
    mono.CreateBitmap(3, 1, 1);
    CDC monoDC;
    monoDC.CreateCompatibleDC(nullptr);
    monoDC.SelectObject(&mono);
    // Colour to monochrome: the source's background colour becomes 1 (white).
    colour.dc.SetBkColor(kBlue);
    monoDC.BitBlt(0, 0, 3, 1, &colour.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(monoDC.GetPixel(0, 0), kBlack);
    EXPECT_EQ(monoDC.GetPixel(1, 0), kWhite);
    // Monochrome to colour: 1 takes the destination's background, 0 its text colour.
    Canvas out(3, 1);
    out.dc.SetBkColor(RGB(9, 9, 9));
    out.dc.SetTextColor(RGB(7, 7, 7));
    out.dc.BitBlt(0, 0, 3, 1, &monoDC, 0, 0, SRCCOPY);
    EXPECT_EQ(out.dc.GetPixel(0, 0), RGB(7, 7, 7));
    EXPECT_EQ(out.dc.GetPixel(1, 0), RGB(9, 9, 9));
}

TEST(DeviceContext, WordWrappedTextStaysInsideItsRectangle) {
    Canvas canvas(200, 100, kBlack);
    CFont font;
    font.CreateFont(12, 0, FW_BOLD, "Tahoma");
    canvas.dc.SelectObject(&font);
    canvas.dc.SetTextColor(kWhite);
    canvas.dc.SetBkMode(TRANSPARENT);
    const CRect box(20, 10, 100, 90);
    CRect rect = box;
    const int height = canvas.dc.DrawText("CONNECTION ESTABLISHED. TRY REQUEST IMAGE", &rect,
                                          DT_LEFT | DT_WORDBREAK);
    EXPECT_GT(height, 24); // wrapped onto several lines
    int inside = 0;
    int lowerHalf = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (canvas.dc.GetPixel(x, y) == kBlack) {
                continue;
            }
            ASSERT_TRUE(box.PtInRect(CPoint(x, y))) << x << "," << y;
            ++inside;
            lowerHalf += y >= 30 ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_GT(lowerHalf, 10);
}

TEST(DeviceContext, OpaqueTextFillsItsBackground) {
    Canvas canvas(120, 30, kBlack);
    canvas.dc.SetTextColor(kWhite);
    canvas.dc.SetBkColor(kBlue);
    canvas.dc.SetBkMode(OPAQUE);
    CRect rect(0, 0, 120, 30);
    canvas.dc.DrawText("ab", &rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    int background = 0;
    int ink = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 120; ++x) {
            background += canvas.dc.GetPixel(x, y) == kBlue ? 1 : 0;
            ink += canvas.dc.GetPixel(x, y) == kWhite ? 1 : 0;
        }
    }
    EXPECT_GT(background, 20);
    EXPECT_GT(ink, 5);
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), kBlack); // outside the text's box
}

// A 4x3 picture, rows stored bottom-up, each pixel's blue byte = 10*row + column (row 0 = top).
struct Picture {
    Picture() {
        bih.biSize = 40;
        bih.biWidth = 4;
        bih.biHeight = 3;
        bih.biPlanes = 1;
        bih.biBitCount = 24;
        bih.biSizeImage = DibRowBytes(4) * 3;
        bits.assign(bih.biSizeImage, 0);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 4; ++col) {
                const std::size_t at = DibRowBytes(4) * static_cast<std::size_t>(2 - row) +
                                       static_cast<std::size_t>(col) * 3;
                bits[at] = static_cast<BYTE>(10 * row + col);
                bits[at + 1] = 100;
                bits[at + 2] = 200;
            }
        }
    }
    BITMAPINFOHEADER bih;
    std::vector<BYTE> bits;
};

TEST(DeviceContext, StretchesACroppedBottomUpPictureUprightIntoItsRectangle) {
    const Picture pic;
    Canvas canvas(10, 10, kBlack);
    // Source (1,1) 2x2 → destination 4x4 at (3,2): the corners keep the corner pixels, the
    // inner pixels blend their neighbours (a quarter of the way from 11 to 12 and 11 to 21).
    ASSERT_TRUE(canvas.dc.DrawDib(CRect(3, 2, 7, 6), &pic.bih, pic.bits.data(), pic.bits.size(), 1,
                                  1, 2, 2));
    EXPECT_EQ(canvas.dc.GetPixel(3, 2), RGB(200, 100, 11));
    EXPECT_EQ(canvas.dc.GetPixel(4, 3), RGB(200, 100, 14));
    EXPECT_EQ(canvas.dc.GetPixel(6, 2), RGB(200, 100, 12));
    EXPECT_EQ(canvas.dc.GetPixel(3, 5), RGB(200, 100, 21));
    EXPECT_EQ(canvas.dc.GetPixel(6, 5), RGB(200, 100, 22));
    EXPECT_EQ(canvas.dc.GetPixel(2, 2), kBlack);
    EXPECT_EQ(canvas.dc.GetPixel(7, 5), kBlack);
    EXPECT_EQ(canvas.dc.GetPixel(3, 6), kBlack);
}

TEST(DeviceContext, StretchClipsASourceRectangleBeyondThePicture) {
    const Picture pic;
    Canvas canvas(8, 8, kBlack);
    // Asks for 5 rows from row 1 of a 3-row picture: only rows 1 and 2 exist.
    ASSERT_TRUE(canvas.dc.DrawDib(CRect(0, 0, 4, 4), &pic.bih, pic.bits.data(), pic.bits.size(), 2,
                                  1, 9, 5));
    EXPECT_EQ(canvas.dc.GetPixel(0, 0), RGB(200, 100, 12));
    EXPECT_EQ(canvas.dc.GetPixel(3, 3), RGB(200, 100, 23));
    BITMAPINFOHEADER lying = pic.bih;
    lying.biHeight = 300; // more rows than the buffer holds
    lying.biSizeImage = pic.bih.biSizeImage;
    EXPECT_FALSE(canvas.dc.DrawDib(CRect(0, 0, 4, 4), &lying, pic.bits.data(), pic.bits.size(), 0,
                                   0, 4, 300));
}

} // namespace

namespace {

// Every pixel of a canvas, for comparing two drawings.
std::vector<COLORREF> Pixels(Canvas& canvas, int w, int h) {
    std::vector<COLORREF> out;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            out.push_back(canvas.dc.GetPixel(x, y));
        }
    }
    return out;
}

// A background with detail, so that a text laid over it shows what it leaves alone.
void Stripes(Canvas& canvas, int w, int h) {
    for (int x = 0; x < w; x += 3) {
        canvas.dc.FillSolidRect(CRect(x, 0, x + 1, h), kRed);
    }
}

} // namespace

// A caption drawn again is copied from the first drawing: the copy must look exactly as the
// text drawn anew would, wherever it goes, and a caption that differs in anything must not reuse
// another's pixels.
TEST(DeviceContext, TextDrawnAgainLooksTheSame) {
    struct Case {
        const char* text;
        COLORREF ink;
        int mode;
        UINT format;
        CRect box;
    };
    const std::vector<Case> cases = {
        {"2026-12-10 11-58-37", kRed, OPAQUE, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
         CRect(10, 5, 160, 25)},
        {"2026-12-10 11-58-37", kRed, OPAQUE, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
         CRect(30, 12, 180, 32)}, // the same caption elsewhere
        {"2026-12-10 11-58-38", kRed, OPAQUE, DT_CENTER | DT_VCENTER | DT_SINGLELINE,
         CRect(30, 12, 180, 32)}, // one character changed
        {"2026-12-10 11-58-38", kWhite, TRANSPARENT, DT_LEFT | DT_SINGLELINE,
         CRect(30, 12, 180, 32)},
        {"2026-12-10 11-58-38", kWhite, TRANSPARENT, DT_LEFT | DT_SINGLELINE,
         CRect(30, 12, 60, 20)}, // cut at a small box
    };
    constexpr int kW = 200;
    constexpr int kH = 50;
    std::vector<COLORREF> previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<COLORREF> drawings[2];
        for (std::vector<COLORREF>& drawing : drawings) {
            Canvas canvas(kW, kH, kBlack);
            Stripes(canvas, kW, kH);
            canvas.dc.SetTextColor(c.ink);
            canvas.dc.SetBkColor(kWhite);
            canvas.dc.SetBkMode(c.mode);
            CRect rect = c.box;
            canvas.dc.DrawText(c.text, &rect, c.format);
            drawing = Pixels(canvas, kW, kH);
        }
        EXPECT_EQ(drawings[0], drawings[1]);
        EXPECT_NE(drawings[0], previous) << "looks like the caption before it";
        previous = drawings[0];
    }
}
