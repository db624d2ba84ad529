// The stretch of a recorder picture into a pane: where the pane is smaller the picture's fine
// detail is averaged, not dropped; where it is larger the picture is interpolated; a buffer
// smaller than its header says is never read; and a stretch made ahead is drawn exactly as the
// stretch itself, only for the same bits, source and size, until its bits are forgotten.
#include "platform/DrawDib.h"
#include "support/DibPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A recorder field and the crop the view takes of it, drawn into a quad pane.
constexpr int kWidth = 704;
constexpr int kHeight = 240;
constexpr int kSrcX = 9;
constexpr int kSrcY = 8;
constexpr int kSrcW = kWidth - kSrcX;
constexpr int kSrcH = kHeight - 9;
const CRect kQuadPane{36, 22, 334, 247};
const CRect kSinglePane{36, 22, 634, 475};

// A grey picture: level(x, y) in blue, green and red alike.
struct GreyPicture : DibPicture {
    GreyPicture(int w, int h, const std::function<int(int, int)>& level)
        : DibPicture(w, h, [&level](int x, int y) {
              const BYTE v = static_cast<BYTE>(level(x, y));
              return Bgr{v, v, v};
          }) {}
};

class DrawDibTest : public testing::Test {
protected:
    DrawDibTest() {
        m_bitmap.CreateBitmap(800, 600, 32);
        m_dc.CreateCompatibleDC(nullptr);
        m_dc.SelectObject(&m_bitmap);
        m_hdd = DrawDibOpen();
    }
    ~DrawDibTest() override { DrawDibClose(m_hdd); }

    BOOL Draw(const CRect& pane, const BITMAPINFOHEADER& bih, const BYTE* bits, DWORD size) {
        return DrawDibDraw(m_hdd, &m_dc, pane.left, pane.top, pane.Width(), pane.Height(), &bih,
                           bits, size, kSrcX, kSrcY, bih.biWidth - kSrcX, kSrcH, DDF_NOTKEYFRAME);
    }
    BOOL Draw(const CRect& pane, const GreyPicture& pic) {
        return Draw(pane, pic.bih, pic.bits.data(), static_cast<DWORD>(pic.bits.size()));
    }
    int Level(int x, int y) { return GetGValue(m_dc.GetPixel(x, y)); }
    std::vector<COLORREF> Pixels(const CRect& pane) {
        std::vector<COLORREF> pixels;
        for (int y = pane.top; y < pane.bottom; ++y) {
            for (int x = pane.left; x < pane.right; ++x) {
                pixels.push_back(m_dc.GetPixel(x, y));
            }
        }
        return pixels;
    }
    BOOL Prepare(const CRect& pane, const GreyPicture& pic) {
        return DrawDibPrepare(&pic.bih, pic.bits.data(), static_cast<DWORD>(pic.bits.size()), kSrcX,
                              kSrcY, pic.bih.biWidth - kSrcX, kSrcH, pane.Width(), pane.Height());
    }

    CBitmap m_bitmap;
    CDC m_dc;
    HDRAWDIB m_hdd = nullptr;
};

struct PatternCase {
    const char* name;
    std::function<int(int, int)> level;
    double mean;   // of the pattern
    int tolerance; // how far a single pane pixel may stray from it
};

class DrawDibPatternTest : public DrawDibTest, public testing::WithParamInterface<PatternCase> {};

// One-pixel detail shrunk into a quad pane keeps its level everywhere: the pane shows an even
// grey, not a stripe pattern of its own (which picking the nearest pixel gives).
TEST_P(DrawDibPatternTest, FineDetailShrinksToItsMeanLevel) {
    const PatternCase& c = GetParam();
    const GreyPicture pic(kWidth, kHeight, c.level);
    ASSERT_TRUE(Draw(kQuadPane, pic));
    double sum = 0;
    int worst = 0;
    for (int y = kQuadPane.top; y < kQuadPane.bottom; ++y) {
        for (int x = kQuadPane.left; x < kQuadPane.right; ++x) {
            const int level = Level(x, y);
            sum += level;
            worst = std::max(worst, static_cast<int>(std::abs(level - c.mean)));
        }
    }
    const double mean = sum / (kQuadPane.Width() * kQuadPane.Height());
    EXPECT_NEAR(mean, c.mean, 4.0) << c.name;
    EXPECT_LE(worst, c.tolerance) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, DrawDibPatternTest,
    testing::Values(PatternCase{"columns", [](int x, int) { return x % 2 ? 255 : 0; }, 127.5, 40},
                    PatternCase{"checkerboard", [](int x, int y) { return (x + y) % 2 ? 255 : 0; },
                                127.5, 40},
                    PatternCase{"one column in three",
                                [](int x, int) { return x % 3 == 0 ? 255 : 0; }, 85.0, 70},
                    PatternCase{"flat", [](int, int) { return 200; }, 200.0, 2}));

// A single bright pixel anywhere in the crop still shows in the quad pane, at its place, with
// at least its share of the pane pixels it falls into (a pane pixel covers about 2.3 x 1 source
// pixels, so at worst a tenth of its level); picking the nearest pixel loses most of them.
TEST_F(DrawDibTest, BrightDotSurvivesTheShrink) {
    const int xs[] = {kSrcX, 100, 101, 102, 350, 351, 352, kWidth - 2, kWidth - 1};
    const int ys[] = {kSrcY, 100, 101, kSrcY + kSrcH - 1};
    for (int dotY : ys) {
        for (int dotX : xs) {
            const GreyPicture pic(kWidth, kHeight,
                                  [&](int x, int y) { return x == dotX && y == dotY ? 255 : 0; });
            m_dc.FillSolidRect(kQuadPane, RGB(0, 0, 0));
            ASSERT_TRUE(Draw(kQuadPane, pic));
            const int px = kQuadPane.left + (dotX - kSrcX) * kQuadPane.Width() / kSrcW;
            const int py = kQuadPane.top + (dotY - kSrcY) * kQuadPane.Height() / kSrcH;
            int brightest = 0;
            for (int y = std::max(kQuadPane.top, py - 2); y < std::min(kQuadPane.bottom, py + 3);
                 ++y) {
                for (int x = std::max(kQuadPane.left, px - 2);
                     x < std::min(kQuadPane.right, px + 3); ++x) {
                    brightest = std::max(brightest, Level(x, y));
                }
            }
            EXPECT_GE(brightest, 24) << "dot at " << dotX << "," << dotY;
        }
    }
}

// Growing into the single pane blends neighbours: a hard edge gets in-between levels that
// rise steadily, and flat areas keep their level.
TEST_F(DrawDibTest, GrowthInterpolatesBetweenPixels) {
    const GreyPicture pic(320, kHeight, [](int x, int) { return x < 160 ? 40 : 220; });
    ASSERT_TRUE(Draw(kSinglePane, pic));
    const int row = kSinglePane.top + 100;
    int previous = 0;
    int between = 0;
    for (int x = kSinglePane.left; x < kSinglePane.right; ++x) {
        const int level = Level(x, row);
        EXPECT_GE(level, previous - 1) << x;
        between += level > 45 && level < 215 ? 1 : 0;
        previous = level;
    }
    EXPECT_GE(between, 1);
    EXPECT_NEAR(Level(kSinglePane.left, row), 40, 2);
    EXPECT_NEAR(Level(kSinglePane.right - 1, row), 220, 2);
}

// A header that claims more rows than the buffer holds: nothing is read or drawn. The buffer
// is exactly as large as a 320 x 240 picture, so a read past it is caught by the sanitizer.
TEST_F(DrawDibTest, BufferSmallerThanItsHeaderIsRefused) {
    const GreyPicture small(320, kHeight, [](int, int) { return 255; });
    auto bits = std::make_unique<BYTE[]>(small.bits.size());
    std::copy(small.bits.begin(), small.bits.end(), bits.get());
    BITMAPINFOHEADER claimed = GreyPicture(kWidth, kHeight, [](int, int) { return 0; }).bih;
    m_dc.FillSolidRect(kQuadPane, RGB(0, 0, 0));
    for (DWORD size : {static_cast<DWORD>(small.bits.size()), claimed.biSizeImage - 1}) {
        EXPECT_FALSE(Draw(kQuadPane, claimed, bits.get(), size)) << size;
    }
    EXPECT_EQ(Level(kQuadPane.left + 10, kQuadPane.top + 10), 0);
    EXPECT_TRUE(Draw(kQuadPane, small.bih, bits.get(), static_cast<DWORD>(small.bits.size())));
    EXPECT_EQ(Level(kQuadPane.left + 10, kQuadPane.top + 10), 255);
}

TEST_F(DrawDibTest, StretchMadeAheadIsDrawnOnlyForItsBitsSourceAndSize) {
    GreyPicture pic(kWidth, kHeight, [](int x, int y) { return (7 * x + 3 * y) % 256; });
    ASSERT_TRUE(Draw(kQuadPane, pic));
    const std::vector<COLORREF> stretched = Pixels(kQuadPane);

    // Made ahead, then the bits change without being forgotten: what was made ahead is drawn,
    // and it is what the stretch drew.
    ASSERT_TRUE(Prepare(kQuadPane, pic));
    std::fill(pic.bits.begin(), pic.bits.end(), BYTE{0});
    m_dc.FillSolidRect(kQuadPane, RGB(90, 90, 90));
    ASSERT_TRUE(Draw(kQuadPane, pic));
    EXPECT_EQ(Pixels(kQuadPane), stretched);

    // Another size or source takes the stretch of the bits as they are now.
    const CRect shifted(kQuadPane.left, kQuadPane.top, kQuadPane.right - 1, kQuadPane.bottom);
    ASSERT_TRUE(Draw(shifted, pic));
    EXPECT_EQ(Level(shifted.left + 5, shifted.top + 5), 0);
    ASSERT_TRUE(DrawDibDraw(m_hdd, &m_dc, kQuadPane.left, kQuadPane.top, kQuadPane.Width(),
                            kQuadPane.Height(), &pic.bih, pic.bits.data(),
                            static_cast<DWORD>(pic.bits.size()), kSrcX, kSrcY + 1, kWidth - kSrcX,
                            kSrcH, DDF_NOTKEYFRAME));
    EXPECT_EQ(Level(kQuadPane.left + 5, kQuadPane.top + 5), 0);

    // Forgotten: the bits are stretched again.
    DrawDibForget(pic.bits.data());
    ASSERT_TRUE(Draw(kQuadPane, pic));
    EXPECT_EQ(Level(kQuadPane.left + 5, kQuadPane.top + 5), 0);
    EXPECT_FALSE(Prepare(CRect(), pic));
}

} // namespace
