// Decoding for a pane smaller than the picture: only the planes are decoded, the marks are read
// from them as from the bitmap, the pane shows what a stretch of the bitmap shows, and the
// bitmap itself is made when it is asked for or drawn at another size. Pictures the shortcut
// does not fit decode whole.
#include "codec/Imagecodec.h"
#include "support/JpegFixtures.h"

#include "platform/DrawDib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using fixtures::BgrImage;
using fixtures::Bytes;
using fixtures::kBlack;
using fixtures::kWhite;

namespace {

const CSize kQuadPane{298, 225};
const CSize kSinglePane{745, 550};

// A camera scene with the recorder's marks, eight rows high, as the recorder encodes it.
Bytes RecorderPicture(int channel, bool oddField, bool sel, int subsampling = TJSAMP_420,
                      int width = 704) {
    BgrImage image = fixtures::MakeScene(width, 240, static_cast<unsigned>(3 + channel));
    image.FillRect(0, 0, width, 8, kBlack);
    BgrImage marks(width, 8, kBlack);
    fixtures::PaintChannelMark(marks, channel, sel);
    if (oddField) {
        fixtures::PaintFieldIndex(marks);
    }
    // The painter marks rows 1 and 2; the recorder's marks fill the top eight rows.
    for (int row = 0; row < 8; ++row) {
        for (int x = 0; x < width; ++x) {
            image.Set(x, row, marks.At(x, row < 2 ? 1 : 2));
        }
    }
    return fixtures::MakeJpeg(image, 75, subsampling);
}

BYTE DecodeBytes(CJpegFrame& frame, const Bytes& jpeg, CSize pane) {
    return frame.DecodeForPane(jpeg.data(), static_cast<int>(jpeg.size()), FALSE, pane);
}

std::vector<BYTE> Bits(const CJpegFrame& frame) {
    return std::vector<BYTE>(frame.m_pBits, frame.m_pBits + frame.m_bih.biSizeImage);
}

struct Difference {
    double mean = 0;
    int worst = 0;
};

Difference Compare(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    EXPECT_EQ(a.size(), b.size());
    Difference d;
    long long sum = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int e = std::abs(static_cast<int>(a[i]) - static_cast<int>(b[i]));
        sum += e;
        d.worst = std::max(d.worst, e);
    }
    d.mean = a.empty() ? 0.0 : static_cast<double>(sum) / static_cast<double>(a.size());
    return d;
}

// The bitmap made from the planes is the library's own within rounding; a pane stretched from
// the planes averages the chroma at the pane's size instead of at the picture's, which moves a
// level here and there at sharp colour edges but not the picture.
void ExpectSameBitmap(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    const Difference d = Compare(a, b);
    EXPECT_LT(d.mean, 0.25);
    EXPECT_LE(d.worst, 4);
}

void ExpectSamePane(const std::vector<BYTE>& a, const std::vector<BYTE>& b) {
    const Difference d = Compare(a, b);
    EXPECT_LT(d.mean, 0.6);
    EXPECT_LE(d.worst, 32);
}

// The frame's shown area drawn into a pane of that size, as blue-green-red bytes.
std::vector<BYTE> DrawPane(CJpegFrame& frame, CSize pane) {
    CBitmap bitmap;
    bitmap.CreateBitmap(pane.cx, pane.cy, 32);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    HDRAWDIB hdd = DrawDibOpen();
    const CRect area = CJpegFrame::ShownArea(frame.m_bih, frame.m_bEvenField);
    EXPECT_TRUE(DrawDibDraw(hdd, &dc, 0, 0, pane.cx, pane.cy, &frame.m_bih, frame.m_pBits,
                            frame.BitsSize(), area.left, area.top, area.Width(), area.Height(),
                            DDF_NOTKEYFRAME));
    DrawDibClose(hdd);
    std::vector<BYTE> out;
    out.reserve(static_cast<std::size_t>(pane.cx) * static_cast<std::size_t>(pane.cy) * 3);
    for (int y = 0; y < pane.cy; ++y) {
        for (int x = 0; x < pane.cx; ++x) {
            const COLORREF c = dc.GetPixel(x, y);
            out.insert(out.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
        }
    }
    return out;
}

TEST(ImagecodecPane, MarksReadFromThePlanesAsFromTheBitmap) {
    CJpegFrame whole;
    CJpegFrame planes;
    for (int channel = 0; channel < 4; ++channel) {
        for (bool odd : {false, true}) {
            for (bool sel : {false, true}) {
                SCOPED_TRACE("channel " + std::to_string(channel) + (odd ? " odd" : " even") +
                             (sel ? " sel" : ""));
                const Bytes jpeg = RecorderPicture(channel, odd, sel);
                ASSERT_EQ(DecodeBytes(whole, jpeg, CSize()), channel);
                EXPECT_EQ(DecodeBytes(planes, jpeg, kQuadPane), channel);
                EXPECT_EQ(planes.m_bEvenField, whole.m_bEvenField);
                EXPECT_EQ(planes.m_bEvenField, odd ? 0 : 1);
            }
        }
    }
}

TEST(ImagecodecPane, BitmapIsMadeOnlyWhenAskedFor) {
    const Bytes jpeg = RecorderPicture(2, true, false);
    CJpegFrame whole;
    ASSERT_EQ(DecodeBytes(whole, jpeg, CSize()), 2);
    CJpegFrame frame;
    ASSERT_EQ(DecodeBytes(frame, jpeg, kQuadPane), 2);
    EXPECT_EQ(frame.m_bih.biWidth, 704);
    EXPECT_EQ(frame.m_bih.biHeight, 240);
    EXPECT_EQ(frame.m_bih.biBitCount, 24);
    const std::vector<BYTE> untouched(frame.m_bih.biSizeImage, 0);
    EXPECT_EQ(Bits(frame), untouched) << "the bitmap was made though no one asked for it";
    frame.MakeBits();
    ExpectSameBitmap(Bits(frame), Bits(whole));
}

TEST(ImagecodecPane, PaneFromThePlanesShowsTheStretchOfTheBitmap) {
    const Bytes jpeg = RecorderPicture(1, false, false);
    CJpegFrame whole;
    ASSERT_EQ(DecodeBytes(whole, jpeg, CSize()), 1);
    CJpegFrame frame;
    ASSERT_EQ(DecodeBytes(frame, jpeg, kQuadPane), 1);
    frame.PrepareStretch(kQuadPane);

    ExpectSamePane(DrawPane(frame, kQuadPane), DrawPane(whole, kQuadPane));
    // A pane of another size needs the bitmap: the drawing makes it from the planes.
    ExpectSameBitmap(DrawPane(frame, kSinglePane), DrawPane(whole, kSinglePane));
    ExpectSameBitmap(Bits(frame), Bits(whole));
}

// Where the planes save nothing, or the shortcut does not know the picture's kind, the frame
// decodes the whole picture at once, exactly as Decode does.
TEST(ImagecodecPane, OtherPicturesDecodeWhole) {
    struct Case {
        const char* name;
        Bytes jpeg;
        CSize pane;
    };
    const std::vector<Case> cases = {
        {"pane larger than the picture", RecorderPicture(3, false, false), kSinglePane},
        {"no pane known", RecorderPicture(3, false, false), CSize()},
        {"narrow picture", RecorderPicture(3, false, false, TJSAMP_420, 352), CSize(149, 113)},
        {"full chroma", RecorderPicture(3, false, false, TJSAMP_444), kQuadPane},
        {"grey", fixtures::MakeJpeg(fixtures::MakeScene(704, 240), 75, TJSAMP_GRAY), kQuadPane},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CJpegFrame whole;
        CJpegFrame frame;
        const BYTE channel = DecodeBytes(whole, c.jpeg, CSize());
        ASSERT_NE(channel, CJpegFrame::kDecodeFailed);
        EXPECT_EQ(DecodeBytes(frame, c.jpeg, c.pane), channel);
        EXPECT_EQ(Bits(frame), Bits(whole));
    }
}

TEST(ImagecodecPane, DamagedPictureIsRefused) {
    Bytes jpeg = RecorderPicture(0, false, false);
    jpeg.resize(jpeg.size() / 2);
    CJpegFrame frame;
    EXPECT_EQ(DecodeBytes(frame, jpeg, kQuadPane), CJpegFrame::kDecodeFailed);
    // The frame stays usable.
    EXPECT_EQ(DecodeBytes(frame, RecorderPicture(2, false, false), kQuadPane), 2);
}

} // namespace
