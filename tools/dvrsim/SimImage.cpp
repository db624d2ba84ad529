/*
 * Paints into a buffer of three bytes per pixel, stored blue, green, red, with rows packed Stride
 * bytes apart. SetPixel drops points outside the picture, while FillRect first clips its rectangle
 * to the picture.
 */
#include "dvrsim/SimImage.h"

#include <algorithm>

SimImage::SimImage(int nWidth, int nHeight)
    : m_nWidth(nWidth), m_nHeight(nHeight),
      m_bits(static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 3, 0) {}

void SimImage::SetPixel(int x, int y, SimColor color) {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) {
        return;
    }
    // For x = 2, y = 1 in a picture 4 pixels wide, the offset is 1 * 12 + 2 * 3 = 18.
    BYTE* p = m_bits.data() + static_cast<size_t>(y) * Stride() + static_cast<size_t>(x) * 3;
    p[0] = color.byBlue;
    p[1] = color.byGreen;
    p[2] = color.byRed;
}

void SimImage::FillRect(int x, int y, int nWidth, int nHeight, SimColor color) {
    const int x0 = std::max(x, 0);
    const int y0 = std::max(y, 0);
    const int x1 = std::min(x + nWidth, m_nWidth);
    const int y1 = std::min(y + nHeight, m_nHeight);
    for (int row = y0; row < y1; ++row) {
        BYTE* p = m_bits.data() + static_cast<size_t>(row) * Stride() + static_cast<size_t>(x0) * 3;
        for (int col = x0; col < x1; ++col, p += 3) {
            p[0] = color.byBlue;
            p[1] = color.byGreen;
            p[2] = color.byRed;
        }
    }
}
