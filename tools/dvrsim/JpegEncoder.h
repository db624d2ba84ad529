#pragma once
// Pictures as a recorder sends them: baseline JFIF, 4:2:0 chroma, and always more than 3072
// bytes (the client takes a smaller picture for a damaged one): a smaller stream gets a comment
// segment after its JFIF header.

#include "dvrsim/SimImage.h"

#include <cstddef>
#include <vector>

class JpegEncoder {
public:
    static constexpr size_t MIN_PICTURE_BYTES = 3073;

    JpegEncoder();
    ~JpegEncoder();
    JpegEncoder(const JpegEncoder&) = delete;
    JpegEncoder& operator=(const JpegEncoder&) = delete;

    // Empty when the codec fails.
    std::vector<BYTE> Encode(const SimImage& image, int nQuality);

private:
    void* m_hCompressor;
};
