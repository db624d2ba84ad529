// The picture decoder: marker repair, decoding into bottom-up 24-bit rows, and the snapshot
// writer.
#include "codec/Imagecodec.h"
#include "codec/DecodeHelpers.h"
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

using namespace codectest;

namespace {

// ---------------------------------------------------------------------------------------------
// Marker repair

struct StartCase {
    const char* name;
    Bytes prefix;    // bytes put in front of the stream
    std::size_t cut; // bytes taken off its front
};

// Each case builds its input as the prefix followed by the good stream from byte cut on, and must
// come back as exactly the good stream. For a good stream of n bytes, "doubled leading FF" gives n
// + 1 bytes, "leading FF lost" n - 1, and the two stray-byte cases n + 2; each must prepare to n
// bytes.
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
        // PrepareJpeg takes the length by reference and rewrites it to the repaired length. It
        // returns the frame's own repaired copy, or null when it refuses.
        const BYTE* work = frame.PrepareJpeg(input.data(), len);
        ASSERT_NE(work, nullptr);
        ASSERT_EQ(len, static_cast<int>(good.size()));
        EXPECT_EQ(Bytes(work, work + len), good);
        // The raw input, not the prepared copy, is decoded here, so this checks that Decode makes
        // the same repair itself.
        EXPECT_EQ(DecodeBytes(frame, input), 2);
        // An odd-field picture leaves m_bEvenField at 0, as in every marked test below.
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
    // A good stream of n bytes with its first byte cut is n - 1 long; the copy gets the FF back in
    // front and is n long again.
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
    // The copy gains FF D9 at its end, so the length grows by two.
    EXPECT_EQ(len, static_cast<int>(noEnd.size()) + 2);
    EXPECT_EQ(Bytes(work, work + len), good);
    EXPECT_EQ(DecodeBytes(frame, noEnd), 3);
    EXPECT_EQ(frame.m_bEvenField, 0);

    // The largest growth: the leading FF and the end marker both missing (n + 3 of n + 4).
    const Bytes worst = Slice(good, 1, good.size() - 2);
    CJpegFrame fresh;
    len = static_cast<int>(worst.size());
    // worst is n - 3 bytes and must prepare to all n. Those three added bytes fit within the four
    // spare bytes the work buffer keeps (see WorkBufferGrowsAndIsReused).
    work = fresh.PrepareJpeg(worst.data(), len);
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(Bytes(work, work + len), good);
    EXPECT_EQ(DecodeBytes(fresh, worst), 3);
}

// Refused streams must leave no trace. PrepareJpeg returns null and leaves the length as given,
// and Decode returns kRefused with the header, pixel buffer and field flag still those of the
// earlier good picture.
TEST(ImagecodecPrepare, RefusesOtherStartsWithoutTouchingTheFrame) {
    const Bytes good = MarkedJpeg(2, true);
    const long app0 = fixtures::FindMarker(good, 0xE0);
    // The APP0 marker sits right after the two start bytes.
    ASSERT_EQ(app0, 2);
    // The segment length is big-endian in bytes 4 and 5 and counts itself, so the segment ends at
    // 4 plus that length. A length of 00 10 gives 20.
    const std::size_t app0End = 4 + ((good[4] << 8) | good[5]);
    // This keeps the start marker and drops the whole APP0 segment, so quantisation tables follow
    // at once.
    const Bytes noJfif = Concat(Slice(good, 0, 2), Slice(good, app0End, good.size()));
    ASSERT_EQ(noJfif[3], 0xDB); // FF D8 FF DB: quantisation tables right after the start

    Bytes longApp0 = good;
    // Only the high length byte changes, so the rest of the stream is still a valid picture.
    longApp0[4] = 0x01; // a JFIF segment of 256 bytes or more

    // Two stray bytes in front are repaired in RepairsTheFourStartsAndDecodes, while three are
    // refused here. Streams of one to four bytes are refused whatever their start.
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
        // A good decode first gives the frame a state for the refusal to be checked against.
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

// A null stream of length 0 is refused by PrepareJpeg, and Decode refuses lengths of 0 and -1 even
// with a valid pointer.
TEST(ImagecodecPrepare, EmptyStreamIsRefused) {
    CJpegFrame frame;
    int len = 0;
    EXPECT_EQ(frame.PrepareJpeg(nullptr, len), nullptr);
    EXPECT_EQ(frame.Decode(nullptr, 0, FALSE), kRefused);
    const BYTE one = 0xFF;
    EXPECT_EQ(frame.Decode(&one, 0, FALSE), kRefused);
    EXPECT_EQ(frame.Decode(&one, -1, FALSE), kRefused);
}

// The work buffer is sized from the largest stream seen so far and is not shrunk or reallocated
// for a smaller one.
TEST(ImagecodecPrepare, WorkBufferGrowsAndIsReused) {
    CJpegFrame frame;
    const Bytes small = MarkedJpeg(0, false, false, 320, 240);
    const Bytes large = MarkedJpeg(0, false);
    ASSERT_LT(small.size(), large.size());
    ASSERT_EQ(DecodeBytes(frame, large), 0);
    const BYTE* work = frame.m_pJpegBuf;
    // Four spare bytes beyond the stream cover the largest repair growth of three bytes.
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
    // 40 is the size of a BITMAPINFOHEADER.
    EXPECT_EQ(frame.m_bih.biSize, 40u);
    EXPECT_EQ(frame.m_bih.biWidth, 320);
    EXPECT_EQ(frame.m_bih.biHeight, 240);
    EXPECT_EQ(frame.m_bih.biPlanes, 1);
    EXPECT_EQ(frame.m_bih.biBitCount, 24);
    EXPECT_EQ(frame.m_bih.biCompression, BI_RGB);
    // 320 × 3 = 960 bytes per row, already a multiple of four, and 960 × 240 = 230400.
    EXPECT_EQ(frame.m_bih.biSizeImage, 230400u);
    EXPECT_EQ(Stride(frame), 960u);
    // Bottom-up: the first row in memory is the bottom (blue) of the picture.
    const BYTE* first = frame.m_pBits + 160 * 3;
    EXPECT_GT(first[0], 240);
    EXPECT_LT(first[2], 15);
    // Row 239 in memory is the top of the picture, so it is red.
    const BYTE* last = frame.m_pBits + 239 * 960 + 160 * 3;
    EXPECT_LT(last[0], 15);
    EXPECT_GT(last[2], 240);
}

// The frame must match the library's own top-down output byte for byte, not within rounding, once
// its bottom-up rows are read in reverse.
TEST(ImagecodecDecode, PixelsMatchTheLibraryRowsFlipped) {
    for (const auto& [width, height, subsamp] : std::vector<std::tuple<int, int, int>>{
             {322, 37, TJSAMP_420}, {704, 240, TJSAMP_422}, {101, 9, TJSAMP_444}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const Bytes jpeg = fixtures::MakeJpeg(fixtures::MakeScene(width, height), 80, subsamp);
        const BgrImage reference = fixtures::DecodeReference(jpeg);
        CJpegFrame frame;
        ASSERT_NE(DecodeBytes(frame, jpeg), kRefused);
        // Rows are padded to a multiple of four bytes. Width 322 gives 966 rounded to 968, 101
        // gives 303 rounded to 304, and 704 gives 2112 unchanged.
        const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
        EXPECT_EQ(Stride(frame), stride);
        EXPECT_EQ(frame.m_bih.biSizeImage, stride * height);
        for (int y = 0; y < height; ++y) {
            // Frame row height - 1 - y holds picture row y.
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
    // After TakePicture the holder keeps the decoded pixels under its own pointer. The checks
    // below show the decoder's next decode writes elsewhere.
    holder.TakePicture(decoder);
    EXPECT_EQ(holder.m_bih.biSizeImage, first.size());
    EXPECT_EQ(holder.m_bEvenField, 0);
    const BYTE* kept = holder.m_pBits;
    ASSERT_EQ(DecodeBytes(decoder, MarkedJpeg(3, false)), 3);
    EXPECT_NE(decoder.m_pBits, kept);
    EXPECT_EQ(holder.m_pBits, kept);
    EXPECT_EQ(std::vector<BYTE>(kept, kept + first.size()), first);
    // The holder still reads the channel from its own kept picture.
    EXPECT_EQ(holder.ReadChannelMark(2), 1);
}

// Header and buffer never disagree, whichever way pictures of different sizes pass between a
// decoder and a holder, and when the decoder's next stream fails.
TEST(ImagecodecDecode, HeaderTravelsWithItsBufferBetweenFrames) {
    CJpegFrame decoder;
    CJpegFrame holder;
    const auto agrees = [](const CJpegFrame& frame) {
        // Height is taken as an absolute value. A frame agrees when it has no buffer, or when its
        // buffer holds at least stride × height bytes.
        const DWORD needed = Stride(frame) * static_cast<DWORD>(std::abs(frame.m_bih.biHeight));
        return frame.m_pBits == nullptr || frame.BitsSize() >= needed;
    };
    const Bytes small = fixtures::MakeJpeg(fixtures::MakeScene(320, 240), 50);
    const Bytes large = fixtures::MakeJpeg(fixtures::MakeScene(704, 240), 50);
    // Sizes alternate, so each take and each decode crosses a size change in both directions.
    for (const Bytes* jpeg : {&small, &large, &small, &large}) {
        ASSERT_NE(DecodeBytes(decoder, *jpeg), kRefused);
        holder.TakePicture(decoder);
        EXPECT_TRUE(agrees(holder));
        EXPECT_TRUE(agrees(decoder));
        // 5000 bytes of 0x5A have no start marker. The refusal must leave the decoder's header and
        // buffer still matching.
        EXPECT_EQ(DecodeBytes(decoder, Bytes(5000, 0x5A)), kRefused);
        EXPECT_TRUE(agrees(decoder));
    }
    // The last picture taken was the 704-wide one.
    EXPECT_EQ(holder.m_bih.biWidth, 704);
}

// A grey picture still decodes to 24 bits with all three bytes equal to the library's grey level.
// Its rows are 200 × 3 = 600 bytes, needing no padding.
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

// The cases bracket a limit on pixel count. 640 × 352 = 225280 and 1000 × 221 = 221000 are
// refused, while 640 × 240 = 153600 and 1000 × 220 = 220000 decode.
TEST(ImagecodecDecode, SizeLimit) {
    CJpegFrame frame;
    ASSERT_NE(DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(320, 240))), kRefused);
    const BYTE* bits = frame.m_pBits;

    EXPECT_EQ(DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(640, 352))), kRefused);
    EXPECT_EQ(frame.m_bih.biWidth, 320); // refused before the format changes
    EXPECT_EQ(frame.m_bih.biHeight, 240);
    // A refused size also keeps the old pixel buffer.
    EXPECT_EQ(frame.m_pBits, bits);

    EXPECT_EQ(DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(1000, 221))), kRefused);

    EXPECT_EQ(DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(640, 240))), 0);
    EXPECT_EQ(frame.m_bih.biWidth, 640);
    EXPECT_EQ(frame.m_bih.biHeight, 240);
    EXPECT_EQ(DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(1000, 220))), 0); // 220000 exactly
    // 1000 × 3 = 3000 bytes per row, already a multiple of four.
    EXPECT_EQ(frame.m_bih.biSizeImage, 3000u * 220);
}

// With the skip flag the decode returns 0 rather than the channel, and the field flag keeps its
// previous value in both directions. Odd then even keeps 0, and even then odd keeps 1.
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

// All sixteen combinations are checked. The sel mark never changes the channel or field reported.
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

// c spans columns 346 to 375 and d spans 474 to 503, with a and b left dark. The debug trace
// further down shows this lit pair giving channel 3. The lit index block from column 16 reports an
// odd field.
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

// A second picture of the same size reuses the buffer, and a smaller one reallocates it to exactly
// its size.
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

// The test pattern varies the first two components with x, the third with y, and the fourth in
// steps of 50 every 8 columns.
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

    // The same data becomes acceptable once a JFIF segment is put after the start marker.
    const Bytes jfif = fixtures::InsertJfifSegment(adobe);
    std::vector<std::uint8_t> decoded(cmyk.size());
    tjhandle handle = tjInitDecompress();
    // The library's four-channel output is the reference the frame's bytes are computed from.
    ASSERT_EQ(tjDecompress2(handle, jfif.data(), jfif.size(), decoded.data(), kWidth, 0, kHeight,
                            TJPF_CMYK, 0),
              0);
    tjDestroy(handle);

    // The skip flag is set, so only refusal is checked for the return value.
    ASSERT_NE(DecodeBytes(frame, jfif, TRUE), kRefused);
    // Four-channel pictures become 32-bit rows of 48 × 4 = 192 bytes.
    EXPECT_EQ(frame.m_bih.biBitCount, 32);
    EXPECT_EQ(frame.m_bih.biSizeImage, static_cast<DWORD>(kWidth * 4 * kHeight));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint8_t* s = &decoded[(y * kWidth + x) * 4];
            const BYTE* d = frame.m_pBits + ((kHeight - 1 - y) * kWidth + x) * 4;
            // The bytes are stored in reverse order, each of the first three multiplied by the
            // fourth and divided by 256 with one added first. For example, 200 and 255 give (51000
            // + 1) >> 8 = 199. The fourth byte is kept as is.
            ASSERT_EQ(d[0], (s[2] * s[3] + 1) >> 8) << x << "," << y;
            ASSERT_EQ(d[1], (s[1] * s[3] + 1) >> 8) << x << "," << y;
            ASSERT_EQ(d[2], (s[0] * s[3] + 1) >> 8) << x << "," << y;
            ASSERT_EQ(d[3], s[3]) << x << "," << y;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Snapshot files

std::string TempPath(const std::string& name) {
    std::string dir = testing::TempDir();
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    // The process id in the name keeps test processes that run at once from sharing a file.
    return dir + "imagecodec-" + std::to_string(getpid()) + "-" + name;
}

// Reads the whole file, or returns an empty vector when it cannot be opened.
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
    // The pixels are passed as blue-green-red rows with the top row first, at quality 80.
    ASSERT_EQ(frame.WriteJpegFile(path.c_str(), image.pixels.data(), 740, 560, 80), TRUE);

    const Bytes file = ReadFileBytes(path);
    ASSERT_GT(file.size(), 100u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{0xFF, 0xD8, 0xFF, 0xE0}));
    // Bytes 4 and 5 hold the APP0 length, so the identifier starts at byte 6.
    EXPECT_EQ(std::string(file.begin() + 6, file.begin() + 10), "JFIF");

    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsamp = -1, colorspace = -1;
    ASSERT_EQ(tjDecompressHeader3(handle, file.data(), file.size(), &width, &height, &subsamp,
                                  &colorspace),
              0);
    tjDestroy(handle);
    EXPECT_EQ(width, 740);
    EXPECT_EQ(height, 560);
    // 4:2:0 means luma sampled 2 × 2 against each chroma sample.
    EXPECT_EQ(subsamp, TJSAMP_420);
    EXPECT_EQ(colorspace, TJCS_YCbCr);

    const BgrImage back = fixtures::DecodeReference(file);
    EXPECT_GT(back.At(370, 10).r, 230); // the first row given is the top
    EXPECT_LT(back.At(370, 10).b, 25);
    EXPECT_GT(back.At(370, 550).b, 230);

    // This cross-check runs only when ImageMagick's identify is installed. It expects luma factors
    // 2x2 and both chroma factors 1x1.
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

// A path into a missing folder and a width of 0 both make the writer return FALSE.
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
    // When the switch is already on, silence cannot be observed, so the test is skipped.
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

// This is disabled so it runs only in the child started by TextsWithTheDebugSwitch. It makes four
// decodes: an odd marked picture, an even one with sel, an oversized picture and a three-byte
// stream.
TEST(ImagecodecTraceProbe, DISABLED_Run) {
    CJpegFrame frame;
    DecodeBytes(frame, MarkedJpeg(3, true));
    DecodeBytes(frame, MarkedJpeg(3, false, true));
    DecodeBytes(frame, fixtures::MakeJpeg(BgrImage(640, 352)));
    DecodeBytes(frame, Bytes{0xFF, 0xD8, 0xFF});
}

TEST(ImagecodecTrace, TextsWithTheDebugSwitch) {
    char self[4096];
    // The child is this same test binary, found through the Linux /proc link to the running
    // executable.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    // The redirections apply left to right, so stderr goes to the pipe and stdout is discarded.
    // QT_QPA_PLATFORM=offscreen lets the child run without a display.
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

    // The texts follow the probe's four decodes in order: header and tail bytes, then the mark and
    // field results of the two marked pictures, then the size refusal, then the short stream.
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
    // Each text may appear anywhere in the output, so order is not checked.
    for (const std::string& text : expected) {
        EXPECT_NE(output.find(text), std::string::npos) << "missing: " << text;
    }
}

// A pane stretch made ahead from a frame's buffer is dropped when the next picture is decoded
// into that buffer: the pane shows the new picture, not the one the stretch was made from.
TEST(ImagecodecDecode, DecodingAgainForgetsTheStretchMadeAhead) {
    CJpegFrame frame;
    const Bytes white = MarkedJpeg(1, false);
    // With the skip flag Decode returns 0, and the white-marked picture is still decoded.
    ASSERT_EQ(frame.Decode(white.data(), static_cast<int>(white.size()), TRUE), 0);
    const CRect area = CJpegFrame::ShownArea(frame.m_bih, frame.m_bEvenField);
    // The shown area starts below the eight mark rows.
    EXPECT_EQ(area, CRect(9, 8, 704, 239));
    const CRect pane(0, 0, 298, 225);
    // The stretch for this pane is prepared ahead from the white picture's buffer.
    ASSERT_TRUE(DrawDibPrepare(&frame.m_bih, frame.m_pBits, frame.BitsSize(), area.left, area.top,
                               area.Width(), area.Height(), pane.Width(), pane.Height()));
    const BYTE* buffer = frame.m_pBits;
    BgrImage black(704, 240, kBlack);
    const Bytes dark = fixtures::MakeJpeg(black, 90);
    ASSERT_EQ(frame.Decode(dark.data(), static_cast<int>(dark.size()), TRUE), 0);
    // The black picture has the same size, so it lands in the same buffer. The pointer alone
    // cannot show that the picture changed.
    ASSERT_EQ(frame.m_pBits, buffer);

    CBitmap bitmap;
    bitmap.CreateBitmap(pane.Width(), pane.Height(), 32);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&bitmap);
    // The grey fill makes a draw that did nothing read 128 rather than under 10.
    dc.FillSolidRect(pane, RGB(128, 128, 128));
    HDRAWDIB hdd = DrawDibOpen();
    ASSERT_TRUE(DrawDibDraw(hdd, &dc, 0, 0, pane.Width(), pane.Height(), &frame.m_bih,
                            frame.m_pBits, frame.BitsSize(), area.left, area.top, area.Width(),
                            area.Height(), DDF_NOTKEYFRAME));
    DrawDibClose(hdd);
    // A green level under 10 shows the black picture was drawn and not the stretch made from the
    // white one.
    EXPECT_LT(GetGValue(dc.GetPixel(150, 150)), 10);
}

} // namespace
