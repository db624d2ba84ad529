// Bad streams handed to the decoder: refused, never read outside a buffer, and the frame still
// decodes the next picture.
#include "codec/DecodeHelpers.h"
#include "codec/Imagecodec.h"
#include "support/JpegFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace codectest;

namespace {

// ---------------------------------------------------------------------------------------------
// Bad streams: refused with 255, no access outside a buffer, and the frame decodes the next
// good picture as if nothing had happened.

Bytes WithByte(Bytes bytes, std::size_t at, std::uint8_t value) {
    // at() throws on an offset outside the stream, so a wrong offset fails the case instead of
    // writing past the buffer.
    bytes.at(at) = value;
    return bytes;
}

// FindMarker gives the 0xFF of the SOF0 marker; after the marker byte, the two length bytes and
// the precision come height at +5 and width at +7, both big-endian.
Bytes WithFrameSize(const Bytes& jpeg, int width, int height) {
    const long sof = fixtures::FindMarker(jpeg, 0xC0);
    Bytes out = jpeg;
    out.at(sof + 5) = static_cast<std::uint8_t>(height >> 8);
    out.at(sof + 6) = static_cast<std::uint8_t>(height);
    out.at(sof + 7) = static_cast<std::uint8_t>(width >> 8);
    out.at(sof + 8) = static_cast<std::uint8_t>(width);
    return out;
}

// Scan data begins after the SOS marker and its header, whose big-endian length at +2 includes its
// own two bytes.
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

// Named streams, almost all made by damaging one good 704 x 240 picture in a single way.
std::vector<std::pair<std::string, Bytes>> BadStreams() {
    const Bytes good = fixtures::MakeJpeg(fixtures::MakeScene(704, 240, 3), 75);
    const long sof = fixtures::FindMarker(good, 0xC0);
    const long dht = fixtures::FindMarker(good, 0xC4);
    const long dqt = fixtures::FindMarker(good, 0xDB);
    const std::size_t scan = ScanStart(good);
    // Counts only the scan bytes, without the two-byte end marker.
    const std::size_t scanLength = good.size() - 2 - scan;
    std::vector<std::pair<std::string, Bytes>> cases;

    // Cuts at fixed sizes, half way through the SOF height, at the scan start, 40 bytes into the
    // scan, half way through it and 40 bytes before the end.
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
    // The second of the sixteen Huffman code counts, at marker + 6, becomes 255.
    cases.emplace_back("Huffman table counts too large", WithByte(good, dht + 6, 0xFF));
    // The first component's quantisation table selector, at SOF + 12, names table 3.
    cases.emplace_back("undefined quantisation table", WithByte(good, sof + 12, 3));
    cases.emplace_back("no components", WithByte(good, sof + 9, 0));
    cases.emplace_back("two components", WithByte(good, sof + 9, 2));
    cases.emplace_back("12-bit samples", WithByte(good, sof + 4, 12));
    // Sets the DQT length's high byte to 0x7F, so the segment claims at least 32512 bytes.
    cases.emplace_back("quantisation segment overlong", WithByte(good, dqt + 2, 0x7F));
    cases.emplace_back("segment length 0", WithByte(WithByte(good, dqt + 2, 0), dqt + 3, 0));
    cases.emplace_back("scan header cut", Slice(good, 0, scan - 3));
    cases.emplace_back("no scan",
                       Slice(good, 0, static_cast<std::size_t>(fixtures::FindMarker(good, 0xDA))));

    cases.emplace_back("progressive", fixtures::MakeJpeg(fixtures::MakeScene(352, 288), 75,
                                                         TJSAMP_420, TJFLAG_PROGRESSIVE));
    // SOF + 1 is the frame type byte: 0xC3, 0xC9 and 0xC5 keep the baseline data but announce
    // other coding processes.
    cases.emplace_back("lossless frame", WithByte(good, sof + 1, 0xC3));
    cases.emplace_back("arithmetic frame", WithByte(good, sof + 1, 0xC9));
    cases.emplace_back("hierarchical frame", WithByte(good, sof + 1, 0xC5));

    // 64 x 32 four-channel samples, all 90, encoded as YCCK.
    std::vector<std::uint8_t> cmyk(64 * 32 * 4, 90);
    cases.emplace_back("CMYK", fixtures::MakeYcckJpeg(cmyk, 64, 32, 90));

    cases.emplace_back("empty", Bytes{});
    cases.emplace_back("zero height", WithFrameSize(good, 704, 0));
    cases.emplace_back("zero width", WithFrameSize(good, 0, 240));
    // 65535 is the most a 16-bit header field holds; 65500 x 3 keeps the scan data of 704 x 240.
    cases.emplace_back("widest a header can state (65535 x 1)", WithFrameSize(good, 65535, 1));
    cases.emplace_back("65535 x 65535", WithFrameSize(good, 65535, 65535));
    cases.emplace_back("65500 x 3, data for 704 x 240", WithFrameSize(good, 65500, 3));
    cases.emplace_back("larger than its data", WithFrameSize(good, 704, 288));

    std::mt19937 rng(4242);
    // Each size gives three seeded streams: pure noise, the first six bytes of the good picture
    // followed by noise, and its full headers followed by noise in place of the scan.
    for (std::size_t n : {1u, 5u, 7u, 64u, 3072u, 20000u}) {
        cases.emplace_back("random " + std::to_string(n) + " bytes", RandomBytes(rng, n));
        cases.emplace_back("JFIF start, then random " + std::to_string(n) + " bytes",
                           Concat(Slice(good, 0, 6), RandomBytes(rng, n)));
        cases.emplace_back("headers, then random " + std::to_string(n) + " bytes",
                           Concat(Slice(good, 0, scan), RandomBytes(rng, n)));
    }
    return cases;
}

// Each stream is refused with and without skip, then a channel 2 odd-field picture must decode
// with the header back at 704 x 240 x 24, so no damage carries over.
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

// 300 seeded rounds of one to eight byte edits, about half of them placed within the first 700
// bytes; a quarter of the rounds are also truncated and every third decodes with skip.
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
            // rng() % size can cut the stream down to nothing.
            b.resize(rng() % b.size());
        }
        const BYTE result = DecodeBytes(frame, b, round % 3 == 0);
        // Only a channel from 0 to 3 or the refusal 255 may come back.
        EXPECT_TRUE(result <= 3 || result == kRefused);
        // Every tenth round, a channel 1 even-field picture must still decode on the same frame.
        if (round % 10 == 9) {
            ASSERT_EQ(DecodeBytes(frame, next), 1);
            ASSERT_EQ(frame.m_bEvenField, 1);
        }
    }
}

} // namespace
