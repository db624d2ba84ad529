/*
 * Reads the marks a rendered picture carries, and repairs damaged pictures the way the client
 * does. ReadMarks decodes with TurboJPEG into bottom-up BGR rows padded to four bytes. It reads
 * five 30-pixel fields on the second row from the top as channel bits, and tests a dark, bright,
 * dark pattern on the third row for the odd field. RepairLikeClient accepts four known starts,
 * turns them into the intact start and appends a missing end marker.
 */
#include "MarkReader.h"

#include <turbojpeg.h>

#include <algorithm>

namespace {

constexpr int FIELD_STARTS[] = {90, 218, 346, 474, 602};
constexpr int FIELD_WIDTH = 30;
constexpr int FIELD_MIN_BRIGHT = 26;
constexpr int MAX_MISSES = 5;

// Mean of the three colour bytes at pixel x of buffer row r. Anything past the buffer reads as 0,
// which counts as dark.
int Level(const std::vector<BYTE>& bits, size_t nStride, int x, int r) {
    const size_t nOffset = static_cast<size_t>(r) * nStride + 3 * static_cast<size_t>(x);
    if (nOffset + 2 >= bits.size()) {
        return 0;
    }
    return (bits[nOffset] + bits[nOffset + 1] + bits[nOffset + 2]) / 3;
}

bool StartsWith(const std::vector<BYTE>& bytes, size_t nAt, std::initializer_list<BYTE> prefix) {
    return bytes.size() >= nAt + prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin() + static_cast<long>(nAt));
}

} // namespace

// The intact start is tried first, and an unknown start returns empty at once. A copy that already
// ends in FF D9 is left as is; any other copy gets FF D9 appended.
std::vector<BYTE> RepairLikeClient(const std::vector<BYTE>& jpeg) {
    std::vector<BYTE> copy;
    if (StartsWith(jpeg, 0, {0xFF, 0xD8, 0xFF, 0xE0, 0x00})) {
        copy = jpeg;
    } else if (StartsWith(jpeg, 0, {0xFF, 0xFF, 0xD8, 0xFF, 0xE0, 0x00})) {
        copy.assign(jpeg.begin() + 1, jpeg.end());
    } else if (StartsWith(jpeg, 0, {0xD8, 0xFF, 0xE0, 0x00})) {
        copy = jpeg;
        copy.insert(copy.begin(), 0xFF);
    } else if (StartsWith(jpeg, 2, {0xFF, 0xD8, 0xFF, 0xE0, 0x00})) {
        copy.assign(jpeg.begin() + 2, jpeg.end());
    } else {
        return {};
    }
    if (copy.size() < 2 || copy[copy.size() - 2] != 0xFF || copy.back() != 0xD9) {
        copy.push_back(0xFF);
        copy.push_back(0xD9);
    }
    return copy;
}

MarkReading ReadMarks(const std::vector<BYTE>& jpeg) {
    MarkReading reading;
    tjhandle hDecoder = tjInitDecompress();
    int nWidth = 0;
    int nHeight = 0;
    int nSubsampling = 0;
    int nColorspace = 0;
    if (tjDecompressHeader3(hDecoder, jpeg.data(), jpeg.size(), &nWidth, &nHeight, &nSubsampling,
                            &nColorspace) != 0) {
        tjDestroy(hDecoder);
        return reading;
    }
    // Row width in bytes, rounded up to a multiple of four: 350 pixels give 1050 bytes, padded to
    // 1052.
    const size_t nStride = (static_cast<size_t>(nWidth) * 3 + 3) & ~static_cast<size_t>(3);
    std::vector<BYTE> bits(nStride * static_cast<size_t>(nHeight));
    const int nResult =
        tjDecompress2(hDecoder, jpeg.data(), jpeg.size(), bits.data(), nWidth,
                      static_cast<int>(nStride), nHeight, TJPF_BGR, TJFLAG_BOTTOMUP);
    tjDestroy(hDecoder);
    if (nResult != 0) {
        return reading;
    }
    reading.bDecoded = true;
    reading.nWidth = nWidth;
    reading.nHeight = nHeight;

    int bits5[5] = {};
    // Buffer rows run bottom-up, so row nHeight - 2 is the second row from the top.
    const int r = nHeight - 2;
    for (int i = 0; i < 5; ++i) {
        int nBright = 0;
        for (int x = FIELD_STARTS[i]; x < FIELD_STARTS[i] + FIELD_WIDTH; ++x) {
            nBright += Level(bits, nStride, x, r) > 200 ? 1 : 0;
        }
        // A field counts as set when at least 26 of its 30 pixels are brighter than 200.
        bits5[i] = nBright >= FIELD_MIN_BRIGHT ? 1 : 0;
    }
    // A set fifth field inverts the first four. For example, fields 0, 1, 0, 0 with the fifth set
    // read as 1, 0, 1, 1, which gives a sum of 11 and channel 3.
    if (bits5[4]) {
        for (int i = 0; i < 4; ++i) {
            bits5[i] ^= 1;
        }
    }
    reading.nSum = 8 * bits5[0] + 4 * bits5[1] + 2 * bits5[2] + bits5[3];
    reading.nChannel = reading.nSum % 4;

    const int r3 = nHeight - 3;
    auto count = [&](int x0, int x1, auto miss) {
        int n = 0;
        for (int x = x0; x <= x1; ++x) {
            n += miss(Level(bits, nStride, x, r3)) ? 1 : 0;
        }
        return n;
    };
    // The odd field needs pixels 0 to 15 dark (50 or less), 16 to 46 bright (200 or more) and 47
    // to 77 dark on the third row from the top, with up to five misses allowed in each span.
    reading.bOddField = count(0, 15, [](int l) { return l > 50; }) <= MAX_MISSES &&
                        count(16, 46, [](int l) { return l < 200; }) <= MAX_MISSES &&
                        count(47, 77, [](int l) { return l > 50; }) <= MAX_MISSES;
    return reading;
}
