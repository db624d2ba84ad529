/*
 * Builds the test pictures with libjpeg-turbo and inspects the streams it produces. BgrImage holds
 * packed top-down rows of blue, green and red, which Compress passes directly as a TJPF_BGR or
 * TJPF_CMYK buffer. The same layout comes back from DecodeReference, so a test can compare its
 * decoder's output against the library's own pixel by pixel. InsertJfifSegment and FindMarker edit
 * and search the marker segments before the scan, while PaintChannelMark, PaintFieldIndex and
 * MakeScene fill images before they are compressed.
 */
#include "support/JpegFixtures.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace fixtures {

BgrImage::BgrImage(int w, int h, Bgr fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 3) {
    FillRect(0, 0, w, h, fill);
}

Bgr BgrImage::At(int x, int y) const {
    // No bounds check: callers keep x in [0, width) and y in [0, height).
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    return Bgr{p[0], p[1], p[2]};
}

void BgrImage::Set(int x, int y, Bgr c) {
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 3];
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

void BgrImage::FillRect(int x, int y, int w, int h, Bgr c) {
    // Clipping the rectangle to the picture keeps Set within bounds, and a rectangle wholly
    // outside fills nothing.
    const int x0 = std::max(x, 0), x1 = std::min(x + w, width);
    const int y0 = std::max(y, 0), y1 = std::min(y + h, height);
    for (int yy = y0; yy < y1; ++yy) {
        for (int xx = x0; xx < x1; ++xx) {
            Set(xx, yy, c);
        }
    }
}

namespace {

Bytes Compress(const std::uint8_t* pixels, int width, int height, int format, int subsamp,
               int quality, int flags) {
    tjhandle handle = tjInitCompress();
    if (handle == nullptr) {
        throw std::runtime_error("tjInitCompress failed");
    }
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // Pitch 0 lets the library take width times the pixel size; it allocates the output buffer
    // itself.
    const int rc = tjCompress2(handle, pixels, width, 0, height, format, &jpeg, &size, subsamp,
                               quality, flags);
    Bytes out;
    if (rc == 0) {
        out.assign(jpeg, jpeg + size);
    }
    // The message is taken before tjDestroy, and the buffer is freed before throwing so that it
    // does not leak on failure.
    const std::string error = rc == 0 ? "" : tjGetErrorStr2(handle);
    tjFree(jpeg);
    tjDestroy(handle);
    if (rc != 0) {
        throw std::runtime_error("tjCompress2 failed: " + error);
    }
    return out;
}

} // namespace

Bytes MakeJpeg(const BgrImage& image, int quality, int subsamp, int flags) {
    return Compress(image.pixels.data(), image.width, image.height, TJPF_BGR, subsamp, quality,
                    flags);
}

Bytes MakeYcckJpeg(const std::vector<std::uint8_t>& cmyk, int width, int height, int quality) {
    return Compress(cmyk.data(), width, height, TJPF_CMYK, TJSAMP_444, quality, 0);
}

Bytes InsertJfifSegment(const Bytes& jpeg) {
    static const std::uint8_t kJfif[] = {0xFF, 0xE0, 0x00, 0x10, 'J',  'F',  'I',  'F',  0x00,
                                         0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00};
    Bytes out(jpeg.size() + sizeof kJfif);
    // The two start-marker bytes are copied first, then the segment, then the rest of the stream
    // unchanged; the caller's stream must be at least two bytes long.
    std::copy(jpeg.begin(), jpeg.begin() + 2, out.begin());
    std::copy(std::begin(kJfif), std::end(kJfif), out.begin() + 2);
    std::copy(jpeg.begin() + 2, jpeg.end(), out.begin() + 2 + sizeof kJfif);
    return out;
}

long FindMarker(const Bytes& jpeg, std::uint8_t code) {
    std::size_t pos = 2;
    // Walks from just past the start marker while each position holds FF; a stray byte or a
    // truncated stream ends the search with -1.
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
        if (jpeg[pos + 1] == code) {
            return static_cast<long>(pos);
        }
        // Entropy-coded data follows start of scan, so the walk stops there, though a search for
        // DA itself still finds it above.
        if (jpeg[pos + 1] == 0xDA) {
            break;
        }
        // The big-endian length counts itself but not the two marker bytes: length 16 at position
        // 2 moves on to 20.
        pos += 2 + ((jpeg[pos + 2] << 8) | jpeg[pos + 3]);
    }
    return -1;
}

namespace {
constexpr int kFieldStart[] = {90, 218, 346, 474, 602};
}

void PaintChannelMark(BgrImage& image, int channel, bool sel) {
    // Channel 3 gives {0,0,1,1,0}; with sel every bit flips, giving {1,1,0,0,1}.
    int bits[5] = {0, 0, (channel >> 1) & 1, channel & 1, 0};
    if (sel) {
        for (int& bit : bits) {
            bit ^= 1;
        }
    }
    for (int i = 0; i < 5; ++i) {
        // Each field is 30 pixels wide on row 1, starting at its entry in kFieldStart.
        image.FillRect(kFieldStart[i], 1, 30, 1, bits[i] ? kWhite : kBlack);
    }
}

void PaintFieldIndex(BgrImage& image) {
    // Row 2: x 0 to 15 black, 16 to 46 white, 47 to 77 black.
    image.FillRect(0, 2, 16, 1, kBlack);
    image.FillRect(16, 2, 31, 1, kWhite);
    image.FillRect(47, 2, 31, 1, kBlack);
}

BgrImage MakeScene(int width, int height, unsigned seed) {
    BgrImage image(width, height);
    // A linear congruential generator whose top 8 bits are used, so the same seed and size always
    // give the same picture.
    unsigned state = seed * 2654435761u + 1;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    const int horizon = height * 2 / 5;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Noise lies in -8..8; the sky uses only a quarter of it, the ground all of it.
            const int noise = static_cast<int>(next() % 17) - 8;
            Bgr c;
            if (y < horizon) { // sky: blue fading towards the horizon
                c = {static_cast<std::uint8_t>(std::clamp(230 - y / 3 + noise / 4, 0, 255)),
                     static_cast<std::uint8_t>(std::clamp(170 + y / 2 + noise / 4, 0, 255)),
                     static_cast<std::uint8_t>(std::clamp(120 + y / 2 + noise / 4, 0, 255))};
            } else { // ground: grey-green with texture
                const int t = ((x / 7 + y / 5) % 3) * 6;
                c = {static_cast<std::uint8_t>(std::clamp(70 + t + noise, 0, 255)),
                     static_cast<std::uint8_t>(std::clamp(95 + t + noise, 0, 255)),
                     static_cast<std::uint8_t>(std::clamp(80 + t + noise, 0, 255))};
            }
            image.Set(x, y, c);
        }
    }
    // Houses with windows, a road, a car.
    for (int i = 0, x = 8; x < width - 40; ++i) {
        const int w = 40 + static_cast<int>(next() % 60);
        // The divisor horizon / 2 + 1 is never zero, so a very short picture still gets a height.
        const int h = horizon / 2 + static_cast<int>(next() % (horizon / 2 + 1));
        const Bgr wall{static_cast<std::uint8_t>(90 + next() % 120),
                       static_cast<std::uint8_t>(90 + next() % 100),
                       static_cast<std::uint8_t>(100 + next() % 120)};
        // Each house stands on the line horizon + height / 8; with 480 rows the horizon is 192, so
        // that line is at row 252.
        image.FillRect(x, horizon + height / 8 - h, w, h, wall);
        for (int wy = horizon + height / 8 - h + 6; wy < horizon + height / 8 - 10; wy += 14) {
            for (int wx = x + 5; wx < x + w - 10; wx += 13) {
                image.FillRect(wx, wy, 7, 8,
                               (i + wx + wy) % 3 ? Bgr{40, 50, 60} : Bgr{150, 220, 250});
            }
        }
        x += w + 6 + static_cast<int>(next() % 20);
    }
    // Road at three quarters of the height, then a car; Bgr is blue, green, red, so {30,30,200} is
    // mostly red.
    image.FillRect(0, height * 3 / 4, width, height / 10, Bgr{60, 60, 64});
    image.FillRect(width / 3, height * 3 / 4 - 6, 48, 18, Bgr{30, 30, 200});
    return image;
}

BgrImage DecodeReference(const Bytes& jpeg) {
    tjhandle handle = tjInitDecompress();
    int width = 0, height = 0, subsamp = 0, colorspace = 0;
    // The header gives the size that the output image is allocated with, and the handle is
    // destroyed on every path before a throw.
    if (handle == nullptr || tjDecompressHeader3(handle, jpeg.data(), jpeg.size(), &width, &height,
                                                 &subsamp, &colorspace) != 0) {
        if (handle != nullptr) {
            tjDestroy(handle);
        }
        throw std::runtime_error("reference header read failed");
    }
    BgrImage image(width, height);
    const int rc = tjDecompress2(handle, jpeg.data(), jpeg.size(), image.pixels.data(), width, 0,
                                 height, TJPF_BGR, 0);
    tjDestroy(handle);
    if (rc != 0) {
        throw std::runtime_error("reference decode failed");
    }
    return image;
}

} // namespace fixtures
