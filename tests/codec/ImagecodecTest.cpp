// The picture decoder: marker repair, decoding into bottom-up 24-bit rows, the channel mark and
// the field index, bad streams, and the snapshot writer.
#include "codec/Imagecodec.h"
#include "support/JpegFixtures.h"

#include "platform/DebugOutput.h"
#include "platform/DrawDib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

using fixtures::Bgr;
using fixtures::BgrImage;
using fixtures::Bytes;
using fixtures::kBlack;
using fixtures::kWhite;

namespace {

constexpr BYTE kRefused = 255;

// A picture of the recorder's size with both marks painted, encoded so that JPEG keeps the
// levels (solid black and white, high quality, no chroma subsampling).
Bytes MarkedJpeg(int channel, bool oddField, bool sel = false, int width = 704, int height = 240) {
    BgrImage image(width, height, Bgr{40, 40, 40});
    fixtures::PaintChannelMark(image, channel, sel);
    if (oddField) {
        fixtures::PaintFieldIndex(image);
    }
    return fixtures::MakeJpeg(image, 100, TJSAMP_444);
}

Bytes Concat(const Bytes& a, const Bytes& b) {
    Bytes out(a);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to));
}

BYTE DecodeBytes(CJpegFrame& frame, const Bytes& bytes, BOOL skip = FALSE) {
    return frame.Decode(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()),
                        skip);
}

DWORD Stride(const CJpegFrame& frame) {
    return frame.m_bih.biSizeImage / static_cast<DWORD>(frame.m_bih.biHeight);
}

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
// Marker repair

struct StartCase {
    const char* name;
    Bytes prefix;    // bytes put in front of the stream
    std::size_t cut; // bytes taken off its front
};

TEST(ImagecodecPrepare, RepairsTheFourStartsAndDecodes) {
    const Bytes good = MarkedJpeg(2, true);
    const std::vector<StartCase> cases = {
        {"intact", {}, 0},
        {"doubled leading FF", {0xFF}, 0},
        {"leading FF lost", {}, 1},
        {"two stray bytes in front", {0x12, 0x34}, 0},
        {"two stray FF bytes in front", {0xFF, 0xFF}, 0},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes input = Concat(c.prefix, Slice(good, c.cut, good.size()));
        CJpegFrame frame;
        int len = static_cast<int>(input.size());
        const BYTE* work = frame.PrepareJpeg(input.data(), len);
        ASSERT_NE(work, nullptr);
        ASSERT_EQ(len, static_cast<int>(good.size()));
        EXPECT_EQ(Bytes(work, work + len), good);
        EXPECT_EQ(DecodeBytes(frame, input), 2);
        EXPECT_EQ(frame.m_bEvenField, 0);
        EXPECT_EQ(frame.m_bih.biWidth, 704);
        EXPECT_EQ(frame.m_bih.biHeight, 240);
    }
}

TEST(ImagecodecPrepare, LostLeadingFfMakesTheCopyOneByteLonger) {
    const Bytes good = MarkedJpeg(1, false);
    const Bytes input = Slice(good, 1, good.size());
    CJpegFrame frame;
    int len = static_cast<int>(input.size());
    const BYTE* work = frame.PrepareJpeg(input.data(), len);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(len, static_cast<int>(input.size()) + 1);
    EXPECT_EQ(work[0], 0xFF);
    EXPECT_EQ(work[1], 0xD8);
}

TEST(ImagecodecPrepare, AppendsAMissingEndMarker) {
    const Bytes good = MarkedJpeg(3, true);
    ASSERT_EQ(good[good.size() - 2], 0xFF);
    ASSERT_EQ(good[good.size() - 1], 0xD9);
    const Bytes noEnd = Slice(good, 0, good.size() - 2);

    CJpegFrame frame;
    int len = static_cast<int>(noEnd.size());
    const BYTE* work = frame.PrepareJpeg(noEnd.data(), len);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(len, static_cast<int>(noEnd.size()) + 2);
    EXPECT_EQ(Bytes(work, work + len), good);
    EXPECT_EQ(DecodeBytes(frame, noEnd), 3);
    EXPECT_EQ(frame.m_bEvenField, 0);

    // The largest growth: the leading FF and the end marker both missing (n + 3 of n + 4).
    const Bytes worst = Slice(good, 1, good.size() - 2);
    CJpegFrame fresh;
    len = static_cast<int>(worst.size());
    work = fresh.PrepareJpeg(worst.data(), len);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(Bytes(work, work + len), good);
    EXPECT_EQ(DecodeBytes(fresh, worst), 3);
}

TEST(ImagecodecPrepare, RefusesOtherStartsWithoutTouchingTheFrame) {
    const Bytes good = MarkedJpeg(2, true);
    const long app0 = fixtures::FindMarker(good, 0xE0);
    ASSERT_EQ(app0, 2);
    const std::size_t app0End = 4 + ((good[4] << 8) | good[5]);
    const Bytes noJfif = Concat(Slice(good, 0, 2), Slice(good, app0End, good.size()));
    ASSERT_EQ(noJfif[3], 0xDB); // FF D8 FF DB: quantisation tables right after the start

    Bytes longApp0 = good;
    longApp0[4] = 0x01; // a JFIF segment of 256 bytes or more

    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"FF D8 FF DB", noJfif},
        {"long JFIF segment", longApp0},
        {"three stray bytes", Concat({0x00, 0x00, 0x00}, good)},
        {"no start marker", Slice(good, 2, good.size())},
        {"D8 FF DB", Slice(noJfif, 1, noJfif.size())},
        {"FF", {0xFF}},
        {"FF D8", {0xFF, 0xD8}},
        {"FF D8 FF", {0xFF, 0xD8, 0xFF}},
        {"FF D8 FF E0", {0xFF, 0xD8, 0xFF, 0xE0}},
        {"D8 FF E0", {0xD8, 0xFF, 0xE0}},
        {"FF FF D8 FF E0", {0xFF, 0xFF, 0xD8, 0xFF, 0xE0}},
        {"xx xx FF D8 FF E0", {0x00, 0x00, 0xFF, 0xD8, 0xFF, 0xE0}},
    };
    for (const auto& [name, input] : cases) {
        SCOPED_TRACE(name);
        CJpegFrame frame;
        ASSERT_EQ(DecodeBytes(frame, good), 2);
        const BYTE* bits = frame.m_pBits;
        int len = static_cast<int>(input.size());
        EXPECT_EQ(frame.PrepareJpeg(input.data(), len), nullptr);
        EXPECT_EQ(len, static_cast<int>(input.size()));
        frame.m_bih.biXPelsPerMeter = 1234; // any change of the format would lose it
        EXPECT_EQ(DecodeBytes(frame, input), kRefused);
        EXPECT_EQ(frame.m_bih.biXPelsPerMeter, 1234);
        EXPECT_EQ(frame.m_bih.biWidth, 704);
        EXPECT_EQ(frame.m_pBits, bits);
        EXPECT_EQ(frame.m_bEvenField, 0);
    }
}

TEST(ImagecodecPrepare, EmptyStreamIsRefused) {
    CJpegFrame frame;
    int len = 0;
    EXPECT_EQ(frame.PrepareJpeg(nullptr, len), nullptr);
    EXPECT_EQ(frame.Decode(nullptr, 0, FALSE), kRefused);
    const BYTE one = 0xFF;
    EXPECT_EQ(frame.Decode(&one, 0, FALSE), kRefused);
    EXPECT_EQ(frame.Decode(&one, -1, FALSE), kRefused);
}

TEST(ImagecodecPrepare, WorkBufferGrowsAndIsReused) {
    CJpegFrame frame;
    const Bytes small = MarkedJpeg(0, false, false, 320, 240);
    const Bytes large = MarkedJpeg(0, false);
    ASSERT_LT(small.size(), large.size());
    ASSERT_EQ(DecodeBytes(frame, large), 0);
    const BYTE* work = frame.m_pJpegBuf;
    EXPECT_EQ(frame.m_nJpegBufSize, static_cast<int>(large.size()) + 4);
    ASSERT_EQ(DecodeBytes(frame, small), 0);
    EXPECT_EQ(frame.m_pJpegBuf, work);
    EXPECT_EQ(frame.m_nJpegBufSize, static_cast<int>(large.size()) + 4);
}

// ---------------------------------------------------------------------------------------------
// Decoding

TEST(ImagecodecDecode, Header320x240) {
    BgrImage image(320, 240, Bgr{0, 0, 255});         // top half red
    image.FillRect(0, 120, 320, 120, Bgr{255, 0, 0}); // bottom half blue
    CJpegFrame frame;
    ASSERT_NE(DecodeBytes(frame, fixtures::MakeJpeg(image, 95)), kRefused);
    EXPECT_EQ(frame.m_bih.biSize, 40u);
    EXPECT_EQ(frame.m_bih.biWidth, 320);
    EXPECT_EQ(frame.m_bih.biHeight, 240);
    EXPECT_EQ(frame.m_bih.biPlanes, 1);
    EXPECT_EQ(frame.m_bih.biBitCount, 24);
    EXPECT_EQ(frame.m_bih.biCompression, BI_RGB);
    EXPECT_EQ(frame.m_bih.biSizeImage, 230400u);
    EXPECT_EQ(Stride(frame), 960u);
    // Bottom-up: the first row in memory is the bottom (blue) of the picture.
    const BYTE* first = frame.m_pBits + 160 * 3;
    EXPECT_GT(first[0], 240);
    EXPECT_LT(first[2], 15);
    const BYTE* last = frame.m_pBits + 239 * 960 + 160 * 3;
    EXPECT_LT(last[0], 15);
    EXPECT_GT(last[2], 240);
}

TEST(ImagecodecDecode, PixelsMatchTheLibraryRowsFlipped) {
    for (const auto& [width, height, subsamp] : std::vector<std::tuple<int, int, int>>{
             {322, 37, TJSAMP_420}, {704, 240, TJSAMP_422}, {101, 9, TJSAMP_444}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Bytes jpeg = fixtures::MakeJpeg(fixtures::MakeScene(width, height), 80, subsamp);
        const BgrImage reference = fixtures::DecodeReference(jpeg);
        CJpegFrame frame;
        ASSERT_NE(DecodeBytes(frame, jpeg), kRefused);
        const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
        EXPECT_EQ(Stride(frame), stride);
        EXPECT_EQ(frame.m_bih.biSizeImage, stride * height);
        for (int y = 0; y < height; ++y) {
            const BYTE* row = frame.m_pBits + static_cast<std::size_t>(height - 1 - y) * stride;
            ASSERT_EQ(std::memcmp(row, &reference.pixels[static_cast<std::size_t>(y) * width * 3],
                                  static_cast<std::size_t>(width) * 3),
                      0)
                << "row " << y;
        }
    }
}

// A holder takes the decoded picture; the decoder's next picture must not touch it.
TEST(ImagecodecDecode, HolderKeepsItsPictureWhileTheDecoderGoesOn) {
    CJpegFrame decoder;
    CJpegFrame holder;
    ASSERT_EQ(DecodeBytes(decoder, MarkedJpeg(1, true)), 1);
    const std::vector<BYTE> first(decoder.m_pBits, decoder.m_pBits + decoder.m_bih.biSizeImage);
    holder.TakePicture(decoder);
    EXPECT_EQ(holder.m_bih.biSizeImage, first.size());
    EXPECT_EQ(holder.m_bEvenField, 0);
    const BYTE* kept = holder.m_pBits;
    ASSERT_EQ(DecodeBytes(decoder, MarkedJpeg(3, false)), 3);
    EXPECT_NE(decoder.m_pBits, kept);
    EXPECT_EQ(holder.m_pBits, kept);
    EXPECT_EQ(std::vector<BYTE>(kept, kept + first.size()), first);
    EXPECT_EQ(holder.ReadChannelMark(2), 1);
}

// Header and buffer never disagree, whichever way pictures of different sizes pass between a
// decoder and a holder, and when the decoder's next stream fails.
TEST(ImagecodecDecode, HeaderTravelsWithItsBufferBetweenFrames) {
    CJpegFrame decoder;
    CJpegFrame holder;
    const auto agrees = [](const CJpegFrame& frame) {
        const DWORD needed = Stride(frame) * static_cast<DWORD>(std::abs(frame.m_bih.biHeight));
        return frame.m_pBits == nullptr || frame.BitsSize() >= needed;
    };
    const Bytes small = fixtures::MakeJpeg(fixtures::MakeScene(320, 240), 50);
    const Bytes large = fixtures::MakeJpeg(fixtures::MakeScene(704, 240), 50);
    for (const Bytes* jpeg : {&small, &large, &small, &large}) {
        ASSERT_NE(DecodeBytes(decoder, *jpeg), kRefused);
        holder.TakePicture(decoder);
        EXPECT_TRUE(agrees(holder));
        EXPECT_TRUE(agrees(decoder));
        EXPECT_EQ(DecodeBytes(decoder, Bytes(5000, 0x5A)), kRefused);
        EXPECT_TRUE(agrees(decoder));
    }
    EXPECT_EQ(holder.m_bih.biWidth, 704);
}

TEST(ImagecodecDecode, GreyPictureBecomesBlueGreenRed) {
    const Bytes jpeg = fixtures::MakeJpeg(fixtures::MakeScene(200, 50), 85, TJSAMP_GRAY);
    const BgrImage reference = fixtures::DecodeReference(jpeg);
    CJpegFrame frame;
    ASSERT_NE(DecodeBytes(frame, jpeg), kRefused);
    EXPECT_EQ(frame.m_bih.biBitCount, 24);
    EXPECT_EQ(frame.m_bih.biSizeImage, 600u * 50);
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 200; ++x) {
            const BYTE* p = frame.m_pBits + (49 - y) * 600 + x * 3;
            ASSERT_EQ(p[0], p[1]);
            ASSERT_EQ(p[1], p[2]);
            ASSERT_EQ(p[0], reference.At(x, y).b);
        }
    }
}

TEST(ImagecodecDecode, SizeLimit) {
    CJpegFrame frame;
    ASSERT_NE(DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(320, 240))), kRefused);
    const BYTE* bits = frame.m_pBits;

    EXPECT_EQ(DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(640, 352))), kRefused);
    EXPECT_EQ(frame.m_bih.biWidth, 320); // refused before the format changes
    EXPECT_EQ(frame.m_bih.biHeight, 240);
    EXPECT_EQ(frame.m_pBits, bits);

    EXPECT_EQ(DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(1000, 221))), kRefused);

    EXPECT_EQ(DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(640, 240))), 0);
    EXPECT_EQ(frame.m_bih.biWidth, 640);
    EXPECT_EQ(frame.m_bih.biHeight, 240);
    EXPECT_EQ(DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(1000, 220))), 0); // 220000 exactly
    EXPECT_EQ(frame.m_bih.biSizeImage, 3000u * 220);
}

TEST(ImagecodecDecode, SkipReturnsZeroAndKeepsTheFieldFlag) {
    CJpegFrame frame;
    ASSERT_EQ(DecodeBytes(frame, MarkedJpeg(1, true)), 1);
    ASSERT_EQ(frame.m_bEvenField, 0);
    EXPECT_EQ(DecodeBytes(frame, MarkedJpeg(3, false), TRUE), 0);
    EXPECT_EQ(frame.m_bEvenField, 0);
    EXPECT_EQ(frame.m_bih.biWidth, 704); // the picture itself is decoded

    ASSERT_EQ(DecodeBytes(frame, MarkedJpeg(2, false)), 2);
    ASSERT_EQ(frame.m_bEvenField, 1);
    EXPECT_EQ(DecodeBytes(frame, MarkedJpeg(3, true), TRUE), 0);
    EXPECT_EQ(frame.m_bEvenField, 1);
}

TEST(ImagecodecDecode, MarkedPicturesGiveTheirChannelAndField) {
    CJpegFrame frame;
    for (int channel = 0; channel < 4; ++channel) {
        for (bool odd : {false, true}) {
            for (bool sel : {false, true}) {
                SCOPED_TRACE("channel " + std::to_string(channel) + (odd ? " odd" : " even") +
                             (sel ? " sel" : ""));
                EXPECT_EQ(DecodeBytes(frame, MarkedJpeg(channel, odd, sel)), channel);
                EXPECT_EQ(frame.m_bEvenField, odd ? 0 : 1);
            }
        }
    }
}

TEST(ImagecodecDecode, MarkOnACameraSceneAtRecorderQuality) {
    // The marks as the recorder paints them, eight rows high over a scene, at quality 75.
    BgrImage image = fixtures::MakeScene(704, 240, 7);
    image.FillRect(0, 0, 704, 8, kBlack);
    for (int row = 0; row < 8; ++row) {
        image.FillRect(346, row, 30, 1, kWhite); // c
        image.FillRect(474, row, 30, 1, kWhite); // d
        image.FillRect(16, row, 31, 1, kWhite);  // index
    }
    CJpegFrame frame;
    EXPECT_EQ(DecodeBytes(frame, fixtures::MakeJpeg(image, 75, TJSAMP_422)), 3);
    EXPECT_EQ(frame.m_bEvenField, 0);
}

TEST(ImagecodecDecode, SameSizeKeepsThePixelBuffer) {
    CJpegFrame frame;
    ASSERT_EQ(DecodeBytes(frame, MarkedJpeg(1, true)), 1);
    const BYTE* bits = frame.m_pBits;
    ASSERT_EQ(DecodeBytes(frame, MarkedJpeg(2, false)), 2);
    EXPECT_EQ(frame.m_pBits, bits);
    ASSERT_EQ(DecodeBytes(frame, MarkedJpeg(0, false, false, 320, 240)), 0);
    EXPECT_EQ(frame.m_bih.biSizeImage, 230400u);
    std::memset(frame.m_pBits, 0x5A, frame.m_bih.biSizeImage); // all of it is ours
}

TEST(ImagecodecDecode, FourChannelDataIsSwappedAndMultiplied) {
    constexpr int kWidth = 48, kHeight = 16;
    std::vector<std::uint8_t> cmyk(kWidth * kHeight * 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::uint8_t* p = &cmyk[(y * kWidth + x) * 4];
            p[0] = static_cast<std::uint8_t>(x * 5);
            p[1] = static_cast<std::uint8_t>(255 - x * 5);
            p[2] = static_cast<std::uint8_t>(y * 16);
            p[3] = static_cast<std::uint8_t>((x / 8) * 50);
        }
    }
    const Bytes adobe = fixtures::MakeYcckJpeg(cmyk, kWidth, kHeight, 95);
    ASSERT_EQ(adobe[3], 0xEE); // no JFIF segment: refused as it is
    CJpegFrame frame;
    EXPECT_EQ(DecodeBytes(frame, adobe), kRefused);

    const Bytes jfif = fixtures::InsertJfifSegment(adobe);
    std::vector<std::uint8_t> decoded(cmyk.size());
    tjhandle handle = tjInitDecompress();
    ASSERT_EQ(tjDecompress2(handle, jfif.data(), jfif.size(), decoded.data(), kWidth, 0, kHeight,
                            TJPF_CMYK, 0),
              0);
    tjDestroy(handle);

    ASSERT_NE(DecodeBytes(frame, jfif, TRUE), kRefused);
    EXPECT_EQ(frame.m_bih.biBitCount, 32);
    EXPECT_EQ(frame.m_bih.biSizeImage, static_cast<DWORD>(kWidth * 4 * kHeight));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* s = &decoded[(y * kWidth + x) * 4];
            const BYTE* d = frame.m_pBits + ((kHeight - 1 - y) * kWidth + x) * 4;
            ASSERT_EQ(d[0], (s[2] * s[3] + 1) >> 8) << x << "," << y;
            ASSERT_EQ(d[1], (s[1] * s[3] + 1) >> 8) << x << "," << y;
            ASSERT_EQ(d[2], (s[0] * s[3] + 1) >> 8) << x << "," << y;
            ASSERT_EQ(d[3], s[3]) << x << "," << y;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Bad streams: refused with 255, no access outside a buffer, and the frame decodes the next
// good picture as if nothing had happened.

Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    bytes.at(at) = value;
    return bytes;
}

Bytes WithFrameSize(const Bytes& jpeg, int width, int height) {
    const long sof = fixtures::FindMarker(jpeg, 0xC0);
    Bytes out = jpeg;
    out.at(sof + 5) = static_cast<std::uint8_t>(height >> 8);
    out.at(sof + 6) = static_cast<std::uint8_t>(height);
    out.at(sof + 7) = static_cast<std::uint8_t>(width >> 8);
    out.at(sof + 8) = static_cast<std::uint8_t>(width);
    return out;
}

std::size_t ScanStart(const Bytes& jpeg) {
    const long sos = fixtures::FindMarker(jpeg, 0xDA);
    return static_cast<std::size_t>(sos) + 2 + ((jpeg.at(sos + 2) << 8) | jpeg.at(sos + 3));
}

Bytes RandomBytes(std::mt19937& rng, std::size_t n) {
    Bytes out(n);
    for (auto& b : out) {
        b = static_cast<std::uint8_t>(rng());
    }
    return out;
}

std::vector<std::pair<std::string, Bytes>> BadStreams() {
    const Bytes good = fixtures::MakeJpeg(fixtures::MakeScene(704, 240, 3), 75);
    const long sof = fixtures::FindMarker(good, 0xC0);
    const long dht = fixtures::FindMarker(good, 0xC4);
    const long dqt = fixtures::FindMarker(good, 0xDB);
    const std::size_t scan = ScanStart(good);
    const std::size_t scanLength = good.size() - 2 - scan;
    std::vector<std::pair<std::string, Bytes>> cases;

    for (std::size_t keep :
         {std::size_t{8}, std::size_t{20}, std::size_t{100}, std::size_t(sof + 6), scan, scan + 40,
          scan + scanLength / 2, good.size() - 40}) {
        cases.emplace_back("truncated to " + std::to_string(keep), Slice(good, 0, keep));
    }
    {
        Bytes b = good;
        std::memset(&b[scan + scanLength / 3], 0, 300);
        cases.emplace_back("scan data zeroed", b);
    }
    {
        Bytes b = good;
        b.insert(b.begin() + static_cast<long>(scan + scanLength / 2), {0xFF, 0xD3});
        cases.emplace_back("stray restart marker in the scan", b);
    }
    {
        Bytes b = good;
        std::mt19937 rng(11);
        const Bytes noise = RandomBytes(rng, scanLength);
        std::copy(noise.begin(), noise.end(), b.begin() + static_cast<long>(scan));
        cases.emplace_back("random scan data", b);
    }
    cases.emplace_back("Huffman table counts too large", WithByte(good, dht + 6, 0xFF));
    cases.emplace_back("undefined quantisation table", WithByte(good, sof + 12, 3));
    cases.emplace_back("no components", WithByte(good, sof + 9, 0));
    cases.emplace_back("two components", WithByte(good, sof + 9, 2));
    cases.emplace_back("12-bit samples", WithByte(good, sof + 4, 12));
    cases.emplace_back("quantisation segment overlong", WithByte(good, dqt + 2, 0x7F));
    cases.emplace_back("segment length 0", WithByte(WithByte(good, dqt + 2, 0), dqt + 3, 0));
    cases.emplace_back("scan header cut", Slice(good, 0, scan - 3));
    cases.emplace_back("no scan",
                       Slice(good, 0, static_cast<std::size_t>(fixtures::FindMarker(good, 0xDA))));

    cases.emplace_back("progressive", fixtures::MakeJpeg(fixtures::MakeScene(352, 288), 75,
                                                         TJSAMP_420, TJFLAG_PROGRESSIVE));
    cases.emplace_back("lossless frame", WithByte(good, sof + 1, 0xC3));
    cases.emplace_back("arithmetic frame", WithByte(good, sof + 1, 0xC9));
    cases.emplace_back("hierarchical frame", WithByte(good, sof + 1, 0xC5));

    std::vector<std::uint8_t> cmyk(64 * 32 * 4, 90);
    cases.emplace_back("CMYK", fixtures::MakeYcckJpeg(cmyk, 64, 32, 90));

    cases.emplace_back("empty", Bytes{});
    cases.emplace_back("zero height", WithFrameSize(good, 704, 0));
    cases.emplace_back("zero width", WithFrameSize(good, 0, 240));
    cases.emplace_back("widest a header can state (65535 x 1)", WithFrameSize(good, 65535, 1));
    cases.emplace_back("65535 x 65535", WithFrameSize(good, 65535, 65535));
    cases.emplace_back("65500 x 3, data for 704 x 240", WithFrameSize(good, 65500, 3));
    cases.emplace_back("larger than its data", WithFrameSize(good, 704, 288));

    std::mt19937 rng(4242);
    for (std::size_t n : {1u, 5u, 7u, 64u, 3072u, 20000u}) {
        cases.emplace_back("random " + std::to_string(n) + " bytes", RandomBytes(rng, n));
        cases.emplace_back("JFIF start, then random " + std::to_string(n) + " bytes",
                           Concat(Slice(good, 0, 6), RandomBytes(rng, n)));
        cases.emplace_back("headers, then random " + std::to_string(n) + " bytes",
                           Concat(Slice(good, 0, scan), RandomBytes(rng, n)));
    }
    return cases;
}

TEST(ImagecodecBadInput, RefusedAndTheFrameStaysUsable) {
    const Bytes next = MarkedJpeg(2, true);
    CJpegFrame frame;
    for (const auto& [name, stream] : BadStreams()) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DecodeBytes(frame, stream), kRefused);
        EXPECT_EQ(DecodeBytes(frame, stream, TRUE), kRefused);
        ASSERT_EQ(DecodeBytes(frame, next), 2);
        EXPECT_EQ(frame.m_bEvenField, 0);
        EXPECT_EQ(frame.m_bih.biWidth, 704);
        EXPECT_EQ(frame.m_bih.biHeight, 240);
        EXPECT_EQ(frame.m_bih.biBitCount, 24);
    }
}

TEST(ImagecodecBadInput, MutatedStreamsNeverCrash) {
    const Bytes good = fixtures::MakeJpeg(fixtures::MakeScene(352, 288, 5), 75);
    const Bytes next = MarkedJpeg(1, false);
    std::mt19937 rng(2024);
    CJpegFrame frame;
    for (int round = 0; round < 300; ++round) {
        Bytes b = good;
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < edits; ++i) {
            // Most edits land in the headers, where a damaged byte does the most harm.
            const std::size_t at = rng() % 2 ? rng() % 700 : rng() % b.size();
            b[at] = static_cast<std::uint8_t>(rng());
        }
        if (rng() % 4 == 0) {
            b.resize(rng() % b.size());
        }
        const BYTE result = DecodeBytes(frame, b, round % 3 == 0);
        EXPECT_TRUE(result <= 3 || result == kRefused);
        if (round % 10 == 9) {
            ASSERT_EQ(DecodeBytes(frame, next), 1);
            ASSERT_EQ(frame.m_bEvenField, 1);
        }
    }
}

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

// ---------------------------------------------------------------------------------------------
// Snapshot files

std::string TempPath(const std::string& name) {
    std::string dir = testing::TempDir();
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir + "imagecodec-" + std::to_string(getpid()) + "-" + name;
}

Bytes ReadFileBytes(const std::string& path) {
    Bytes out;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
            out.insert(out.end(), buf, buf + n);
        }
        std::fclose(f);
    }
    return out;
}

TEST(ImagecodecSnapshot, WritesAJfifFileWithTwoByTwoChroma) {
    BgrImage image(740, 560, Bgr{0, 0, 255});         // top: red
    image.FillRect(0, 280, 740, 280, Bgr{255, 0, 0}); // bottom: blue
    const std::string path = TempPath("snapshot.jpg");
    CJpegFrame frame;
    ASSERT_EQ(frame.WriteJpegFile(path.c_str(), image.pixels.data(), 740, 560, 80), TRUE);

    const Bytes file = ReadFileBytes(path);
    ASSERT_GT(file.size(), 100u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
    EXPECT_EQ(std::string(file.begin() + 6, file.begin() + 10), "JFIF");

    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsamp = -1, colorspace = -1;
    ASSERT_EQ(tjDecompressHeader3(handle, file.data(), file.size(), &width, &height, &subsamp,
                                  &colorspace),
              0);
    tjDestroy(handle);
    EXPECT_EQ(width, 740);
    EXPECT_EQ(height, 560);
    EXPECT_EQ(subsamp, TJSAMP_420);
    EXPECT_EQ(colorspace, TJCS_YCbCr);

    const BgrImage back = fixtures::DecodeReference(file);
    EXPECT_GT(back.At(370, 10).r, 230); // the first row given is the top
    EXPECT_LT(back.At(370, 10).b, 25);
    EXPECT_GT(back.At(370, 550).b, 230);

    if (std::system("command -v identify >/dev/null 2>&1") == 0) {
        const std::string command =
            "identify -format '%w %h %[jpeg:sampling-factor]' '" + path + "' 2>&1";
        std::string output;
        if (std::FILE* p = popen(command.c_str(), "r")) {
            char buf[256];
            while (std::fgets(buf, sizeof buf, p) != nullptr) {
                output += buf;
            }
            EXPECT_EQ(pclose(p), 0);
        }
        EXPECT_EQ(output, "740 560 2x2,1x1,1x1");
    }
    std::remove(path.c_str());
}

TEST(ImagecodecSnapshot, MissingFolderFails) {
    BgrImage image(16, 16, kWhite);
    const std::string path = TempPath("no-such-folder/snapshot.jpg");
    CJpegFrame frame;
    EXPECT_EQ(frame.WriteJpegFile(path.c_str(), image.pixels.data(), 16, 16, 80), FALSE);
    EXPECT_EQ(frame.WriteJpegFile(TempPath("bad-size.jpg").c_str(), image.pixels.data(), 0, 16, 80),
              FALSE);
}

// ---------------------------------------------------------------------------------------------
// Debugger traces: nothing without the debug switch; the texts with it. The traced run happens
// in a child process started with TAVORIN_DEBUG set, because the switch is read once.

TEST(ImagecodecTrace, SilentWithoutTheDebugSwitch) {
    if (platform::DebugOutputEnabled()) {
        GTEST_SKIP() << "TAVORIN_DEBUG is set";
    }
    CJpegFrame frame;
    const Bytes marked = MarkedJpeg(3, true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(DecodeBytes(frame, marked), 3);
    EXPECT_EQ(DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(640, 352))), kRefused);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ImagecodecTraceProbe, DISABLED_Run) {
    CJpegFrame frame;
    DecodeBytes(frame, MarkedJpeg(3, true));
    DecodeBytes(frame, MarkedJpeg(3, false, true));
    DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(640, 352)));
    DecodeBytes(frame, Bytes{0xFF, 0xD8, 0xFF});
}

TEST(ImagecodecTrace, TextsWithTheDebugSwitch) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    const std::string command = std::string("TAVORIN_DEBUG=1 QT_QPA_PLATFORM=offscreen '") + self +
                                "' --gtest_filter=ImagecodecTraceProbe.DISABLED_Run "
                                "--gtest_also_run_disabled_tests 2>&1 >/dev/null";
    std::string output;
    std::FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char buf[4096];
    std::size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, p)) > 0) {
        output.append(buf, got);
    }
    EXPECT_EQ(pclose(p), 0) << output;

    const std::vector<std::string> expected = {
        "\r\nHeader:ff d8 ff e0 00 10 4a 46 49 46 \r\nTail:",
        " ff d9 \r\n",
        "Ch Num a:0 b:0 c:1 d:1 sel:0\r\nsum 3 ch 3\r\n",
        "\r\n3 index test\r\nindex OK\r\nODD IMAGE\r\n",
        "Ch Num a:1 b:1 c:0 d:0 sel:1\r\nsum 3 ch 3\r\n",
        "\r\n3 index test\r\n2n WHITE ERROR 31\r\nEVEN IMAGE\r\n",
        "Invalid Image.\n",
        "\r\nHeader:ff d8 ff \r\nTail:ff d8 ff \r\n",
    };
    for (const std::string& text : expected) {
        EXPECT_NE(output.find(text), std::string::npos) << "missing: " << text;
    }
}

// A pane stretch made ahead from a frame's buffer is dropped when the next picture is decoded
// into that buffer: the pane shows the new picture, not the one the stretch was made from.
TEST(ImagecodecDecode, DecodingAgainForgetsTheStretchMadeAhead) {
    CJpegFrame frame;
    const Bytes white = MarkedJpeg(1, false);
    ASSERT_EQ(frame.Decode(white.data(), static_cast<int>(white.size()), TRUE), 0);
    const CRect area = CJpegFrame::ShownArea(frame.m_bih, frame.m_bEvenField);
    EXPECT_EQ(area, CRect(9, 8, 704, 239));
    const CRect pane(0, 0, 298, 225);
    ASSERT_TRUE(DrawDibPrepare(&frame.m_bih, frame.m_pBits, frame.BitsSize(), area.left, area.top,
                               area.Width(), area.Height(), pane.Width(), pane.Height()));
    const BYTE* buffer = frame.m_pBits;
    BgrImage black(704, 240, kBlack);
    const Bytes dark = fixtures::MakeJpeg(black, 90);
    ASSERT_EQ(frame.Decode(dark.data(), static_cast<int>(dark.size()), TRUE), 0);
    ASSERT_EQ(frame.m_pBits, buffer);

    CBitmap bitmap;
    bitmap.CreateBitmap(pane.Width(), pane.Height(), 32);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(pane, RGB(128, 128, 128));
    HDRAWDIB hdd = DrawDibOpen();
    ASSERT_TRUE(DrawDibDraw(hdd, &dc, 0, 0, pane.Width(), pane.Height(), &frame.m_bih,
                            frame.m_pBits, frame.BitsSize(), area.left, area.top, area.Width(),
                            area.Height(), DDF_NOTKEYFRAME));
    DrawDibClose(hdd);
    EXPECT_LT(GetGValue(dc.GetPixel(150, 150)), 10);
}

} // namespace
