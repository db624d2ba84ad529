#pragma once
// A 24-bit device-independent picture for drawing tests: rows stored bottom-up, padded to four
// bytes, each pixel's blue, green and red given by its place (y = 0 is the top row).

#include "codec/Imagecodec.h"
#include "platform/Types.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

struct DibPicture {
    using Bgr = std::array<BYTE, 3>;
    DibPicture(int w, int h, const std::function<Bgr(int x, int y)>& pixel) {
        bih.biSize = sizeof(BITMAPINFOHEADER);
        bih.biWidth = w;
        bih.biHeight = h;
        bih.biPlanes = 1;
        bih.biBitCount = 24;
        bih.biSizeImage = DibRowBytes(w) * static_cast<DWORD>(h);
        bits.assign(bih.biSizeImage, 0);
        for (int y = 0; y < h; ++y) {
            BYTE* row = bits.data() + DibRowBytes(w) * static_cast<DWORD>(h - 1 - y);
            for (int x = 0; x < w; ++x) {
                const Bgr bgr = pixel(x, y);
                std::copy(bgr.begin(), bgr.end(), row + static_cast<std::size_t>(3 * x));
            }
        }
    }
    BITMAPINFOHEADER bih{};
    std::vector<BYTE> bits;
};

// A picture holder as the link keeps one, holding a copy of a picture with a header and bits,
// for windows that borrow their pictures from such holders.
template <class Picture> std::unique_ptr<CJpegFrame> MakeHolder(const Picture& picture) {
    auto holder = std::make_unique<CJpegFrame>();
    holder->SetFormat(picture.bih.biBitCount, static_cast<WORD>(picture.bih.biWidth),
                      static_cast<WORD>(picture.bih.biHeight));
    std::memcpy(holder->m_pBits, picture.bits.data(),
                std::min<std::size_t>(picture.bits.size(), holder->BitsSize()));
    return holder;
}
