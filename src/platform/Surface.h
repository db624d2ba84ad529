#pragma once
// Platform-internal: the pixels behind a backing store or a bitmap, and a font's toolkit face.

#include "platform/Types.h"

#include <QFont>
#include <QImage>

namespace platform {

struct Surface {
    Surface(int width, int height, bool monochrome)
        : image(width > 0 ? width : 0, height > 0 ? height : 0, QImage::Format_RGB32),
          mono(monochrome) {
        image.fill(0xFF000000u);
    }
    explicit Surface(QImage img) : image(std::move(img)) {}
    int Width() const { return image.width(); }
    int Height() const { return image.height(); }
    QImage image; // Format_RGB32: 0xFFRRGGBB
    bool mono = false;
};

struct FontSpec {
    QFont font;
};

constexpr QRgb ToPixel(COLORREF c) {
    return 0xFF000000u | (static_cast<QRgb>(GetRValue(c)) << 16) |
           (static_cast<QRgb>(GetGValue(c)) << 8) | GetBValue(c);
}

constexpr COLORREF FromPixel(QRgb p) {
    return RGB(static_cast<BYTE>((p >> 16) & 0xFF), static_cast<BYTE>((p >> 8) & 0xFF),
               static_cast<BYTE>(p & 0xFF));
}

} // namespace platform
