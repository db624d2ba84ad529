#pragma once
// A 5×7 pixel font for the texts burnt into the pictures: digits, capitals and the few signs a
// caption or a clock needs. Lower-case letters are drawn as capitals; other characters as blanks.

#include "dvrsim/SimImage.h"

#include <string>

class BitmapFont {
public:
    static constexpr int GLYPH_WIDTH = 5;
    static constexpr int GLYPH_HEIGHT = 7;
    static constexpr int ADVANCE = GLYPH_WIDTH + 1;

    // Width in pixels of a text drawn at the given scale.
    static int TextWidth(const std::string& strText, int nScale);
    // Draws the text with its top-left corner at (x, y), each font pixel nScale × nScale.
    static void DrawText(SimImage& image, int x, int y, const std::string& strText, int nScale,
                         SimColor color);
    // The text on a filled box with a margin of one font pixel all round.
    static void DrawLabel(SimImage& image, int x, int y, const std::string& strText, int nScale,
                          SimColor textColor, SimColor boxColor);
};
