/*
 * Keeps a bitmap's size and a monochrome mask built from it. Draw copies the bitmap as it is.
 * DrawTransparent builds the mask on first need, then composes the bitmap over a copy of the
 * destination in a 32-bit work bitmap and writes the result back in one copy.
 */
#include "controls/ZipBitmap.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr UINT kMonochromeBits = 1;
constexpr UINT kColourBits = 32;

} // namespace

void CZipBitmap::ReadSize() {
    // A zero in either dimension makes the size be read again.
    if (m_nWidth == 0 || m_nHeight == 0) {
        const CSize size = GetSize();
        m_nWidth = size.cx;
        m_nHeight = size.cy;
    }
}

int CZipBitmap::Width() {
    ReadSize();
    return m_nWidth;
}

int CZipBitmap::Height() {
    ReadSize();
    return m_nHeight;
}

void CZipBitmap::Draw(CDC* pDC, int x, int y) {
    if (pDC == nullptr) {
        return;
    }
    pDC->DrawBitmap(x, y, Width(), Height(), this);
}

void CZipBitmap::MakeMask(CDC* pDC) {
    m_hMask.DeleteObject();
    const int width = Width();
    const int height = Height();
    // If the mask cannot be created, none is kept, and DrawTransparent will try again.
    if (!m_hMask.CreateBitmap(width, height, kMonochromeBits)) {
        return;
    }
    CDC maskDC;
    CDC imageDC;
    maskDC.CreateCompatibleDC(pDC);
    imageDC.CreateCompatibleDC(pDC);
    CBitmap* pOldMask = maskDC.SelectObject(&m_hMask);
    CBitmap* pOldImage = imageDC.SelectObject(this);
    // A colour-to-monochrome copy turns the source's back colour into 1, all else into 0.
    imageDC.SetBkColor(imageDC.GetPixel(0, 0));
    maskDC.BitBlt(0, 0, width, height, &imageDC, 0, 0, SRCCOPY);
    maskDC.SelectObject(pOldMask);
    imageDC.SelectObject(pOldImage);
}

void CZipBitmap::DrawTransparent(CDC* pDC, int x, int y) {
    if (pDC == nullptr) {
        return;
    }
    // The mask needs a device context to match, so it is built here rather than at load.
    if (!m_hMask.IsLoaded()) {
        MakeMask(pDC);
    }
    const int width = Width();
    const int height = Height();
    CBitmap work;
    // With no mask or no work bitmap, nothing is drawn.
    if (!m_hMask.IsLoaded() || !work.CreateBitmap(width, height, kColourBits)) {
        return;
    }
    // Compose off-screen so the destination is written once.
    CDC workDC;
    CDC imageDC;
    CDC maskDC;
    workDC.CreateCompatibleDC(pDC);
    imageDC.CreateCompatibleDC(pDC);
    maskDC.CreateCompatibleDC(pDC);
    CBitmap* pOldWork = workDC.SelectObject(&work);
    // The work bitmap starts as the destination's pixels under the bitmap, which the mask keeps.
    workDC.BitBlt(0, 0, width, height, pDC, x, y, SRCCOPY);
    CBitmap* pOldImage = imageDC.SelectObject(this);
    CBitmap* pOldMask = maskDC.SelectObject(&m_hMask);
    // Mask bits 1 become all ones, bits 0 black: XOR, AND, XOR leaves the destination where
    // the mask is 1 and the bitmap where it is 0.
    workDC.SetBkColor(kWhite);
    workDC.BitBlt(0, 0, width, height, &imageDC, 0, 0, SRCINVERT);
    workDC.BitBlt(0, 0, width, height, &maskDC, 0, 0, SRCAND);
    workDC.BitBlt(0, 0, width, height, &imageDC, 0, 0, SRCINVERT);
    // The destination is written once, with the composed result.
    pDC->BitBlt(x, y, width, height, &workDC, 0, 0, SRCCOPY);
    workDC.SelectObject(pOldWork);
    imageDC.SelectObject(pOldImage);
    maskDC.SelectObject(pOldMask);
}
