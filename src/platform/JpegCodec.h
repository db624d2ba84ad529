#pragma once
// The JPEG codec the picture decoder and the snapshot writer stand on: libjpeg-turbo through its
// TurboJPEG API. It reads baseline JFIF streams from memory straight into bottom-up rows of any
// pitch, and writes a top-down blue-green-red buffer to a JFIF file with 2 x 2 chroma subsampling.
// Its TurboJPEG handles are made on first use and kept for the life of the object.

#include "platform/Types.h"
#include "platform/YuvPicture.h"

#include <cstddef>

namespace platform {

struct JpegHeader {
    int width = 0;
    int height = 0;
    int channels = 0; // 1 grey, 3 colour, 4 CMYK or YCCK
};

class JpegCodec {
public:
    JpegCodec() = default;
    ~JpegCodec();
    JpegCodec(const JpegCodec&) = delete;
    JpegCodec& operator=(const JpegCodec&) = delete;

    // Makes the decompressor on the first call; false when it cannot be made.
    bool OpenDecoder();

    // Reads the frame header of a stream that starts with the start-of-image marker. Only
    // sequential 8-bit Huffman-coded frames (baseline and extended) with 1, 3 or 4 components
    // are accepted; progressive, lossless, hierarchical and arithmetic-coded streams are not.
    static bool ReadHeader(const BYTE* jpeg, std::size_t size, JpegHeader& header);

    // Decodes the whole picture into rows of `pitch` bytes, the bottom row first. With 3 bytes
    // per pixel the rows are blue-green-red (grey pictures are expanded); with 4 they hold the
    // four stored components of CMYK or YCCK data (C, M, Y, K). width and height are those of
    // the header; the buffer must hold pitch x height bytes. Only a clean decode succeeds: a
    // stream the library has to patch up (truncated or damaged data) fails.
    bool Decode(const BYTE* jpeg, std::size_t size, BYTE* pixels, int width, int pitch, int height,
                int bytesPerPixel);

    // Decodes a YCbCr picture with 4:2:0 or 4:2:2 chroma into its planes, without the colour
    // conversion. False for any other kind of picture and for damaged data, as Decode.
    bool DecodePlanes(const BYTE* jpeg, std::size_t size, YuvPlanes& planes);

    // Makes the compressor on the first call; false when it cannot be made.
    bool OpenEncoder();

    // Encodes top-down blue-green-red rows of width x 3 bytes without gaps into a JFIF file:
    // YCbCr, one chroma sample per 2 x 2 luminance samples, the given quality (1 to 100). The
    // file appears under its name only once it is whole, and never replaces a file: when the
    // name is taken it is "name (2).jpg" and on.
    bool WriteFile(const char* fileName, const BYTE* pixels, int width, int height, int quality);

private:
    void* m_hDecompress = nullptr;
    void* m_hCompress = nullptr;
};

} // namespace platform
