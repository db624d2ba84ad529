// The marks the recorder burns into its pictures, read from the decoded rows: the channel mark,
// the field index, and pictures too small for their sample positions.
#include "codec/DecodeHelpers.h"
#include "codec/Imagecodec.h"
#include "support/JpegFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using fixtures::Bgr;
using fixtures::BgrImage;
using fixtures::Bytes;
using fixtures::kWhite;

using namespace codectest;

namespace {

// A frame holding a w x h 24-bit picture, every byte (padding too) set to `level`.
void MakePicture(CJpegFrame& frame, WORD width, WORD height, BYTE level = 0) {
    frame.SetFormat(24, width, height);
    ASSERT_NE(frame.m_pBits, nullptr);
    std::memset(frame.m_pBits, level, frame.m_bih.biSizeImage);
}

// Sets the pixel at byte offset r x stride + 3x (the readers' own addressing) to a grey level.
void SetLevel(CJpegFrame& frame, int x, int r, BYTE level) {
    const long long offset = static_cast<long long>(r) * Stride(frame) + 3LL * x;
    ASSERT_GE(offset, 0);
    ASSERT_LE(offset + 3, static_cast<long long>(frame.m_bih.biSizeImage));
    std::memset(frame.m_pBits + offset, level, 3);
}

void SetRun(CJpegFrame& frame, int x0, int count, int r, BYTE level) {
    for (int x = x0; x < x0 + count; ++x) {
        SetLevel(frame, x, r, level);
    }
}

constexpr int kFieldStart[] = {90, 218, 346, 474, 602}; // a, b, c, d, sel

// ---------------------------------------------------------------------------------------------
// Channel mark (second row from the top: stored row h - 2)

struct MarkCase {
    int a, b, c, d, sel;
    BYTE channel;
};

TEST(ImagecodecMark, FieldsSpellTheChannel) {
    const std::vector<MarkCase> cases = {
        {0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 1}, {0, 0, 1, 0, 0, 2}, {0, 0, 1, 1, 0, 3},
        {0, 0, 1, 1, 1, 0}, // inverted to 1 1 0 0: sum 12
        {0, 0, 0, 0, 1, 3}, {1, 1, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 2}, {1, 1, 1, 0, 1, 1},
    };
    CJpegFrame frame;
    for (const MarkCase& m : cases) {
        SCOPED_TRACE(testing::Message() << m.a << m.b << m.c << m.d << m.sel);
        MakePicture(frame, 704, 240);
        const int bits[] = {m.a, m.b, m.c, m.d, m.sel};
        for (int i = 0; i < 5; ++i) {
            if (bits[i]) {
                SetRun(frame, kFieldStart[i], 30, 238, 255);
            }
        }
        EXPECT_EQ(frame.ReadChannelMark(2), m.channel);
    }
}

TEST(ImagecodecMark, TwentySixBrightPixelsSetAField) {
    CJpegFrame frame;
    for (int bright = 24; bright <= 30; ++bright) {
        SCOPED_TRACE(bright);
        MakePicture(frame, 704, 240);
        SetRun(frame, kFieldStart[3] + 30 - bright, bright, 238, 255); // field d, right-aligned
        EXPECT_EQ(frame.ReadChannelMark(2), bright >= 26 ? 1 : 0);
    }
    // Pixels just outside a field do not count.
    MakePicture(frame, 704, 240);
    SetRun(frame, kFieldStart[2] - 5, 5, 238, 255);
    SetRun(frame, kFieldStart[2] + 1, 25, 238, 255);
    SetRun(frame, kFieldStart[2] + 30, 5, 238, 255);
    EXPECT_EQ(frame.ReadChannelMark(2), 0);
}

TEST(ImagecodecMark, LevelTwoHundredIsNotBright) {
    struct Case {
        Bgr pixel;
        BYTE channel;
    };
    const std::vector<Case> cases = {
        {{200, 200, 200}, 0},
        {{201, 201, 201}, 1},
        {{255, 255, 92}, 0}, // mean 200.67 -> 200
        {{255, 255, 94}, 1}, // mean 201.33 -> 201
    };
    CJpegFrame frame;
    for (const Case& c : cases) {
        MakePicture(frame, 704, 240);
        for (int x = kFieldStart[3]; x < kFieldStart[3] + 30; ++x) {
            BYTE* p = frame.m_pBits + 238 * Stride(frame) + 3 * x;
            p[0] = c.pixel.b;
            p[1] = c.pixel.g;
            p[2] = c.pixel.r;
        }
        EXPECT_EQ(frame.ReadChannelMark(2), c.channel);
    }
}

TEST(ImagecodecMark, ReadsTheRowItIsGiven) {
    CJpegFrame frame;
    MakePicture(frame, 704, 240);
    SetRun(frame, kFieldStart[2], 30, 237, 255); // c on the third row from the top
    EXPECT_EQ(frame.ReadChannelMark(2), 0);
    EXPECT_EQ(frame.ReadChannelMark(3), 2);
    EXPECT_EQ(frame.PixelLevel(kFieldStart[2], 237), 255);
    EXPECT_EQ(frame.PixelLevel(kFieldStart[2] - 1, 237), 0);
}

TEST(ImagecodecMark, NarrowPictureReadsFieldsFromTheTopRow) {
    // 320 pixels wide: c, d and sel lie past the row's end, on the top row at x - 320.
    CJpegFrame frame;
    MakePicture(frame, 320, 240);
    SetRun(frame, 26, 30, 239, 255);  // c
    SetRun(frame, 154, 30, 239, 255); // d
    EXPECT_EQ(frame.ReadChannelMark(2), 3);
    SetRun(frame, 282, 30, 239, 255); // sel
    EXPECT_EQ(frame.ReadChannelMark(2), 0);

    // 632 pixels and wider: every field on the second row.
    MakePicture(frame, 632, 240);
    SetRun(frame, kFieldStart[4], 30, 238, 255);
    EXPECT_EQ(frame.ReadChannelMark(2), 3);
}

// ---------------------------------------------------------------------------------------------
// Field index (third row from the top: stored row h - 3)

void PaintIndex(CJpegFrame& frame, int r) {
    SetRun(frame, 0, 16, r, 0);
    SetRun(frame, 16, 31, r, 255);
    SetRun(frame, 47, 31, r, 0);
}

TEST(ImagecodecIndex, PatternFoundOnTheThirdRow) {
    CJpegFrame frame;
    MakePicture(frame, 704, 240, 128);
    PaintIndex(frame, 237);
    EXPECT_EQ(frame.TestFieldIndex(3), TRUE);
    EXPECT_EQ(frame.TestFieldIndex(2), FALSE);
    EXPECT_EQ(frame.TestFieldIndex(4), FALSE);
}

TEST(ImagecodecIndex, AllDarkRowIsAnEvenField) {
    CJpegFrame frame;
    MakePicture(frame, 704, 240, 0);
    EXPECT_EQ(frame.TestFieldIndex(3), FALSE);
}

TEST(ImagecodecIndex, LevelThresholds) {
    struct Case {
        const char* name;
        int x0, count;
        BYTE level;
        BOOL found;
    };
    const std::vector<Case> cases = {
        {"bright run at exactly 200", 16, 31, 200, TRUE},
        {"bright run at 199", 16, 31, 199, FALSE},
        {"first dark run at 50", 0, 16, 50, TRUE},
        {"first dark run at 51", 0, 16, 51, FALSE},
        {"last dark run at 50", 47, 31, 50, TRUE},
        {"last dark run at 51", 47, 31, 51, FALSE},
    };
    CJpegFrame frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakePicture(frame, 704, 240);
        PaintIndex(frame, 237);
        SetRun(frame, c.x0, c.count, 237, c.level);
        EXPECT_EQ(frame.TestFieldIndex(3), c.found);
    }
}

TEST(ImagecodecIndex, FiveStraysPerRunAreTolerated) {
    struct Case {
        const char* name;
        int x0, span;
        BYTE stray;
    };
    const std::vector<Case> runs = {
        {"first dark run", 0, 16, 255}, {"bright run", 16, 31, 0}, {"last dark run", 47, 31, 255}};
    CJpegFrame frame;
    for (const Case& run : runs) {
        for (int strays : {5, 6}) {
            SCOPED_TRACE(std::string(run.name) + ", " + std::to_string(strays) + " strays");
            MakePicture(frame, 704, 240);
            PaintIndex(frame, 237);
            for (int i = 0; i < strays; ++i) {
                SetLevel(frame, run.x0 + (i * run.span) / strays, 237, run.stray);
            }
            EXPECT_EQ(frame.TestFieldIndex(3), strays == 5 ? TRUE : FALSE);
        }
    }
}

TEST(ImagecodecIndex, FiveStrayBrightPixelsDecodeAsOddField) {
    BgrImage image(704, 240, Bgr{40, 40, 40});
    fixtures::PaintChannelMark(image, 1);
    fixtures::PaintFieldIndex(image);
    for (int x : {1, 4, 7, 10, 13}) {
        image.Set(x, 2, kWhite);
    }
    CJpegFrame frame;
    EXPECT_EQ(DecodeBytes(frame, fixtures::MakeJpeg(image, 100, TJSAMP_444)), 1);
    EXPECT_EQ(frame.m_bEvenField, 0);
}

// ---------------------------------------------------------------------------------------------
// Pictures too small for the sample positions: samples outside the pixel buffer read as dark.

TEST(ImagecodecSmall, SamplesOutsideTheBufferAreDark) {
    CJpegFrame frame;
    // 16 x 2, all white: the mark's row is the bottom row and every field lies past the buffer;
    // the index row lies below the buffer, so its first run reads dark and, with the rows
    // above it wrapping in as the offsets grow, the bright run reads white: an odd field.
    MakePicture(frame, 16, 2, 255);
    EXPECT_EQ(frame.ReadChannelMark(2), 0);
    EXPECT_EQ(frame.TestFieldIndex(3), TRUE);
    EXPECT_EQ(frame.PixelLevel(0, -1), 0);
    EXPECT_EQ(frame.PixelLevel(15, 1), 255);
    EXPECT_EQ(frame.PixelLevel(16, 1), 0);

    // 100 x 100, all white: field a wraps onto the top row, b and beyond are past the end.
    MakePicture(frame, 100, 100, 255);
    EXPECT_EQ(frame.ReadChannelMark(2), 0); // a only: sum 8
    EXPECT_EQ(frame.TestFieldIndex(3), FALSE);

    // One pixel: nothing of the bright run is inside the buffer.
    MakePicture(frame, 1, 1, 255);
    EXPECT_EQ(frame.ReadChannelMark(2), 0);
    EXPECT_EQ(frame.TestFieldIndex(3), FALSE);

    // 704 x 2: the index row is below the buffer.
    MakePicture(frame, 704, 2, 255);
    EXPECT_EQ(frame.ReadChannelMark(2), 0); // all five fields bright: sel inverts a to d to 0
    EXPECT_EQ(frame.TestFieldIndex(3), FALSE);
}

TEST(ImagecodecSmall, NoPixelBufferReadsDark) {
    CJpegFrame frame; // 320 x 240 header, no pixels yet
    EXPECT_EQ(frame.m_pBits, nullptr);
    EXPECT_EQ(frame.PixelLevel(0, 0), 0);
    EXPECT_EQ(frame.ReadChannelMark(2), 0);
    EXPECT_EQ(frame.TestFieldIndex(3), FALSE);
}

TEST(ImagecodecSmall, TinyPicturesDecode) {
    CJpegFrame frame;
    for (const auto& [width, height] :
         std::vector<std::pair<int, int>>{{16, 2}, {1, 1}, {3, 1}, {100, 100}, {8, 8}, {631, 3}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const BYTE result =
            DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(width, height, kWhite), 90));
        EXPECT_LE(result, 3);
        EXPECT_EQ(frame.m_bih.biWidth, width);
        EXPECT_EQ(frame.m_bih.biHeight, height);
    }
}

TEST(ImagecodecSmall, SetFormatIgnoresAnEmptySize) {
    CJpegFrame frame;
    frame.SetFormat(24, 0, 240);
    EXPECT_EQ(frame.m_bih.biWidth, 320);
    EXPECT_EQ(frame.m_pBits, nullptr);
    frame.SetFormat(24, 7, 3);
    EXPECT_EQ(frame.m_bih.biSizeImage, 24u * 3);
    ASSERT_NE(frame.m_pBits, nullptr);
    std::memset(frame.m_pBits, 1, frame.m_bih.biSizeImage);

    frame.m_bih.biSizeImage = 100; // a header copied in, then the buffer made to match
    frame.AllocBits();
    ASSERT_NE(frame.m_pBits, nullptr);
    std::memset(frame.m_pBits, 2, 100);
}

} // namespace
