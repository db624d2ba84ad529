/*
 * Compresses BGR pictures with libjpeg-turbo and pads small results. Encode copies the codec's
 * buffer into a vector and frees it. It then hands the copy to PadToMinimum, which grows any
 * stream under MIN_PICTURE_BYTES by a comment segment placed right after the APP0 segment.
 */
#include "dvrsim/JpegEncoder.h"

#include <turbojpeg.h>

namespace {

constexpr BYTE MARKER = 0xFF;
constexpr BYTE COMMENT = 0xFE;
constexpr size_t APP0_LENGTH_OFFSET = 4;
constexpr size_t SEGMENT_HEADER = 4;

// Inserts a comment segment after the JFIF header so the stream reaches the minimum size.
void PadToMinimum(std::vector<BYTE>& jpeg) {
    if (jpeg.size() >= JpegEncoder::MIN_PICTURE_BYTES || jpeg.size() < APP0_LENGTH_OFFSET + 2) {
        return;
    }
    // The big-endian APP0 length counts its own two bytes, so offset 4 plus that length is the
    // first byte after the segment: a length of 16 inserts at 20.
    const size_t nApp0 =
        (static_cast<size_t>(jpeg[APP0_LENGTH_OFFSET]) << 8) | jpeg[APP0_LENGTH_OFFSET + 1];
    const size_t nInsertAt = APP0_LENGTH_OFFSET + nApp0;
    // The stream grows by nFill plus the 4 header bytes, so a 3000-byte stream becomes 3077 bytes;
    // nFill stays below 3073, so the 16-bit length field always holds it.
    const size_t nFill = JpegEncoder::MIN_PICTURE_BYTES - jpeg.size();
    const size_t nSegmentLength = nFill + 2;
    std::vector<BYTE> segment = {MARKER, COMMENT, static_cast<BYTE>(nSegmentLength >> 8),
                                 static_cast<BYTE>(nSegmentLength & 0xFF)};
    segment.resize(SEGMENT_HEADER + nFill, ' ');
    jpeg.insert(jpeg.begin() + static_cast<std::ptrdiff_t>(nInsertAt), segment.begin(),
                segment.end());
}

} // namespace

JpegEncoder::JpegEncoder() : m_hCompressor(tjInitCompress()) {}

JpegEncoder::~JpegEncoder() {
    if (m_hCompressor != nullptr) {
        tjDestroy(m_hCompressor);
    }
}

std::vector<BYTE> JpegEncoder::Encode(const SimImage& image, int nQuality) {
    if (m_hCompressor == nullptr) {
        return {};
    }
    unsigned char* pJpeg = nullptr;
    unsigned long nJpegSize = 0;
    const int nResult =
        tjCompress2(m_hCompressor, image.Bits(), image.Width(), image.Stride(), image.Height(),
                    TJPF_BGR, &pJpeg, &nJpegSize, TJSAMP_420, nQuality, 0);
    std::vector<BYTE> jpeg;
    if (nResult == 0) {
        jpeg.assign(pJpeg, pJpeg + nJpegSize);
        PadToMinimum(jpeg);
    }
    tjFree(pJpeg);
    return jpeg;
}
