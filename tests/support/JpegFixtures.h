#pragma once
// JPEG pictures for tests, made with libjpeg-turbo from blue-green-red images held top-down,
// and the marks the recorder paints into its pictures.

#include <turbojpeg.h>

#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {

using Bytes = std::vector<std::uint8_t>;

struct Bgr {
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
};

constexpr Bgr kBlack{0, 0, 0};
constexpr Bgr kWhite{255, 255, 255};

// A picture as the recorder composes it: rows top-down, 3 bytes per pixel, no row padding.
struct BgrImage {
    BgrImage(int w, int h, Bgr fill = kBlack);
    int width;
    int height;
    std::vector<std::uint8_t> pixels;

    Bgr At(int x, int y) const;
    void Set(int x, int y, Bgr c);
    // Fills a rectangle, clipped to the picture.
    void FillRect(int x, int y, int w, int h, Bgr c);
};

// The picture as a JFIF stream (the encoder's own JFIF header, end marker included).
// subsamp is a TJSAMP_ value (TJSAMP_GRAY gives a one-component picture), flags TJFLAG_ values.
Bytes MakeJpeg(const BgrImage& image, int quality = 90, int subsamp = TJSAMP_420, int flags = 0);

// A four-component (YCCK) stream from C, M, Y, K bytes, rows top-down. The encoder writes an
// Adobe marker and no JFIF marker.
Bytes MakeYcckJpeg(const std::vector<std::uint8_t>& cmyk, int width, int height, int quality);

// The stream with a JFIF application segment put right after the start marker.
Bytes InsertJfifSegment(const Bytes& jpeg);

// Offset of the first marker segment with the given code (the FF byte), or -1.
long FindMarker(const Bytes& jpeg, std::uint8_t code);

// The recorder's marks in white and black: the channel fields a, b, c, d, sel on the second row
// from the top (a = b = 0, channel = 2c + d; with sel every other field is painted inverted),
// and the odd-field index pattern (16 dark, 31 bright, 31 dark) on the third row.
void PaintChannelMark(BgrImage& image, int channel, bool sel = false);
void PaintFieldIndex(BgrImage& image);

// A camera-like scene: sky gradient, ground, houses, textured noise (deterministic).
BgrImage MakeScene(int width, int height, unsigned seed = 1);

// Decodes with the library directly into top-down blue-green-red rows.
BgrImage DecodeReference(const Bytes& jpeg);

} // namespace fixtures
