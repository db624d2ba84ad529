#pragma once
// What the decoder's tests share: marked pictures, byte surgery and a decode of a byte vector.

#include "codec/Imagecodec.h"
#include "support/JpegFixtures.h"

#include <cstddef>

namespace codectest {

using fixtures::Bytes;

inline constexpr BYTE kRefused = 255;

// A picture of the recorder's size with both marks painted, encoded so that JPEG keeps the
// levels (solid black and white, high quality, no chroma subsampling).
inline Bytes MarkedJpeg(int channel, bool oddField, bool sel = false, int width = 704,
                        int height = 240) {
    fixtures::BgrImage image(width, height, fixtures::Bgr{40, 40, 40});
    fixtures::PaintChannelMark(image, channel, sel);
    if (oddField) {
        fixtures::PaintFieldIndex(image);
    }
    return fixtures::MakeJpeg(image, 100, TJSAMP_444);
}

inline Bytes Concat(const Bytes& a, const Bytes& b) {
    Bytes out(a);
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

inline Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(to));
}

inline BYTE DecodeBytes(CJpegFrame& frame, const Bytes& bytes, BOOL skip = FALSE) {
    return frame.Decode(bytes.empty() ? nullptr : bytes.data(), static_cast<int>(bytes.size()),
                        skip);
}

inline DWORD Stride(const CJpegFrame& frame) {
    return frame.m_bih.biSizeImage / static_cast<DWORD>(frame.m_bih.biHeight);
}

} // namespace codectest
