#include "platform/JpegCodec.h"

#include <turbojpeg.h>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace platform {

namespace {

// Start-of-frame markers; C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning)
// share the range but are not frame headers.
bool IsFrameMarker(BYTE marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

JpegCodec::~JpegCodec() {
    if (m_hDecompress != nullptr) {
        tjDestroy(m_hDecompress);
    }
    if (m_hCompress != nullptr) {
        tjDestroy(m_hCompress);
    }
}

bool JpegCodec::OpenDecoder() {
    if (m_hDecompress == nullptr) {
        m_hDecompress = tjInitDecompress();
    }
    return m_hDecompress != nullptr;
}

bool JpegCodec::OpenEncoder() {
    if (m_hCompress == nullptr) {
        m_hCompress = tjInitCompress();
    }
    return m_hCompress != nullptr;
}

bool JpegCodec::ReadHeader(const BYTE* jpeg, std::size_t size, JpegHeader& header) {
    if (jpeg == nullptr || size < 2 || jpeg[0] != 0xFF || jpeg[1] != 0xD8) {
        return false;
    }
    // Walk the marker segments up to the frame header. The library reads them again when it
    // decodes; here only the frame type and the picture's size matter.
    std::size_t pos = 2;
    for (;;) {
        if (pos >= size || jpeg[pos] != 0xFF) {
            return false;
        }
        while (pos < size && jpeg[pos] == 0xFF) { // fill bytes before a marker code
            ++pos;
        }
        if (pos >= size) {
            return false;
        }
        const BYTE marker = jpeg[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            continue; // markers without a segment
        }
        if (marker == 0x00 || marker == 0xD8 || marker == 0xD9 || marker == 0xDA) {
            return false; // no frame header before the image data or the end
        }
        if (size - pos < 2) {
            return false;
        }
        const std::size_t length = (static_cast<std::size_t>(jpeg[pos]) << 8) | jpeg[pos + 1];
        if (length < 2 || size - pos < length) {
            return false;
        }
        if (IsFrameMarker(marker)) {
            // Sequential DCT, Huffman coding (C0 baseline, C1 extended), 8-bit samples.
            if ((marker != 0xC0 && marker != 0xC1) || length < 8) {
                return false;
            }
            const BYTE* frame = jpeg + pos + 2;
            const int components = frame[5];
            if (frame[0] != 8 || length != 8 + 3 * static_cast<std::size_t>(components)) {
                return false;
            }
            if (components != 1 && components != 3 && components != 4) {
                return false;
            }
            header.height = (frame[1] << 8) | frame[2];
            header.width = (frame[3] << 8) | frame[4];
            header.channels = components;
            return true;
        }
        pos += length;
    }
}

bool JpegCodec::Decode(const BYTE* jpeg, std::size_t size, BYTE* pixels, int width, int pitch,
                       int height, int bytesPerPixel) {
    if (jpeg == nullptr || pixels == nullptr || width <= 0 || height <= 0 ||
        (bytesPerPixel != 3 && bytesPerPixel != 4) ||
        static_cast<long long>(pitch) < static_cast<long long>(width) * bytesPerPixel) {
        return false;
    }
    if (!OpenDecoder()) {
        return false;
    }
    // Stop at the first warning: the library's warnings are about damaged data that it would
    // otherwise patch up with grey, and such a picture is not wanted.
    const int format = bytesPerPixel == 4 ? TJPF_CMYK : TJPF_BGR;
    return tjDecompress2(m_hDecompress, jpeg, static_cast<unsigned long>(size), pixels, width,
                         pitch, height, format, TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING) == 0;
}

bool JpegCodec::DecodePlanes(const BYTE* jpeg, std::size_t size, YuvPlanes& planes) {
    if (jpeg == nullptr || !OpenDecoder()) {
        return false;
    }
    int width = 0;
    int height = 0;
    int subsampling = -1;
    int colorspace = -1;
    const auto length = static_cast<unsigned long>(size);
    if (tjDecompressHeader3(m_hDecompress, jpeg, length, &width, &height, &subsampling,
                            &colorspace) != 0 ||
        colorspace != TJCS_YCbCr || (subsampling != TJSAMP_420 && subsampling != TJSAMP_422)) {
        return false;
    }
    planes.width = width;
    planes.height = height;
    planes.chromaWidth = tjPlaneWidth(1, width, subsampling);
    planes.chromaHeight = tjPlaneHeight(1, height, subsampling);
    if (planes.chromaWidth <= 0 || planes.chromaHeight <= 0) {
        return false;
    }
    planes.y.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::size_t chroma = static_cast<std::size_t>(planes.chromaWidth) *
                               static_cast<std::size_t>(planes.chromaHeight);
    planes.cb.resize(chroma);
    planes.cr.resize(chroma);
    unsigned char* to[3] = {planes.y.data(), planes.cb.data(), planes.cr.data()};
    int strides[3] = {width, planes.chromaWidth, planes.chromaWidth};
    return tjDecompressToYUVPlanes(m_hDecompress, jpeg, length, to, width, strides, height,
                                   TJFLAG_STOPONWARNING) == 0;
}

bool JpegCodec::WriteFile(const char* fileName, const BYTE* pixels, int width, int height,
                          int quality) {
    if (fileName == nullptr || pixels == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    if (!OpenEncoder()) {
        return false;
    }
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    bool ok = tjCompress2(m_hCompress, pixels, width, width * 3, height, TJPF_BGR, &jpeg, &size,
                          TJSAMP_420, quality, 0) == 0;
    if (ok) {
        // Written beside the final name and renamed over it, so that a full disk or a cut-off
        // write never leaves half a picture under that name.
        const std::string tempName = std::string(fileName) + ".part";
        std::FILE* file = std::fopen(tempName.c_str(), "wb");
        ok = file != nullptr;
        if (ok) {
            ok = std::fwrite(jpeg, 1, size, file) == size;
            ok = std::fflush(file) == 0 && fsync(fileno(file)) == 0 && ok;
            ok = std::fclose(file) == 0 && ok;
            ok = ok && std::rename(tempName.c_str(), fileName) == 0;
            if (!ok) {
                std::remove(tempName.c_str());
            }
        }
    }
    tjFree(jpeg);
    return ok;
}

} // namespace platform
