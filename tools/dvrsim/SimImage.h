#pragma once
// A picture as the simulator paints it: 24-bit blue-green-red, rows top-down, no row padding.

#include "platform/Types.h"

#include <cstddef>
#include <vector>

struct SimColor {
    BYTE byBlue = 0;
    BYTE byGreen = 0;
    BYTE byRed = 0;
};

class SimImage {
public:
    SimImage(int nWidth, int nHeight);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    int Stride() const { return m_nWidth * 3; }
    BYTE* Bits() { return m_bits.data(); }
    const BYTE* Bits() const { return m_bits.data(); }

    void SetPixel(int x, int y, SimColor color);
    // Clipped to the picture.
    void FillRect(int x, int y, int nWidth, int nHeight, SimColor color);

private:
    int m_nWidth;
    int m_nHeight;
    std::vector<BYTE> m_bits;
};
