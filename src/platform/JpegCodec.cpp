#include "platform/JpegCodec.h"

#include <turbojpeg.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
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

namespace {

constexpr int kTempAttempts = 100;
constexpr int kMaxNameVariants = 99;
constexpr mode_t kFileMode = 0666; // less the process's mask

std::string NameVariant(const std::string& path, int n) {
    if (n == 1) {
        return path;
    }
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    const std::string stem = hasExt ? path.substr(0, dot) : path;
    return stem + " (" + std::to_string(n) + ")" + (hasExt ? path.substr(dot) : std::string());
}

bool WriteWhole(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t done = write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// Writes a file that appears whole or not at all, and never in place of another: a hidden file
// of its own beside it (created exclusively, never through a link someone placed there) takes
// the data, then the first free of the name, "name (2).ext" and on.
bool WriteNewFile(const std::string& path, const unsigned char* data, std::size_t size) {
    const auto slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < kTempAttempts && fd < 0; ++attempt) {
        temp = folder + ".jpg-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
               std::to_string(random()) + ".part";
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (fd < 0 && errno != EEXIST) {
            return false;
        }
    }
    if (fd < 0) {
        return false;
    }
    bool ok = WriteWhole(fd, data, size) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    bool named = false;
    for (int n = 1; ok && !named && n <= kMaxNameVariants; ++n) {
        const std::string name = NameVariant(path, n);
        if (renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, name.c_str(), RENAME_NOREPLACE) == 0) {
            named = true;
        } else if (errno == EINVAL || errno == ENOSYS) {
            // Folders that cannot refuse a replacement: a hard link takes only a free name.
            if (link(temp.c_str(), name.c_str()) == 0) {
                unlink(temp.c_str());
                named = true;
            } else {
                ok = errno == EEXIST;
            }
        } else {
            ok = errno == EEXIST;
        }
    }
    if (!named) {
        unlink(temp.c_str());
    }
    return named;
}

} // namespace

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
    ok = ok && WriteNewFile(fileName, jpeg, size);
    tjFree(jpeg);
    return ok;
}

} // namespace platform
