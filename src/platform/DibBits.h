#pragma once
// Reads a bitmap's pixels as a device-independent bitmap: bottom-up rows of 24-bit
// blue-green-red, each padded to four bytes. Safe on any thread that owns the bitmap.

#include "platform/Types.h"

class CBitmap;

// Copies `rows` rows starting at `firstRow` (counted from the bottom) into pBits, laid out as
// the header says (its width, height and a bit count of 24), padding bytes zeroed. Returns the
// rows copied, 0 when the header does not describe the bitmap.
int GetDIBits(const CBitmap& bitmap, int firstRow, int rows, BYTE* pBits,
              const BITMAPINFOHEADER& header);

// Packs the pixels of `rect` (top-down bitmap coordinates, clipped to the bitmap) into the
// rows at pBits laid out as the header says, leaving every other byte as it is. Returns FALSE
// when the header does not describe the bitmap.
BOOL PackDIBRect(const CBitmap& bitmap, const CRect& rect, BYTE* pBits,
                 const BITMAPINFOHEADER& header);
