#pragma once
// The marks a recorder paints into the top rows of every picture, placed where the client reads
// them: on the second row five fields a, b, c, d, sel (30 pixels each, 128 apart from x = 90;
// fields beyond the picture's width continue on the top row, as the client's byte offsets run),
// and on the third row of odd fields the index pattern (16 dark, 31 bright, 31 dark pixels).
//
// JPEG smears sharp edges, so the top 16 rows are a grey band (no colour to bleed into the
// marks) and every column of the first 8-row block carries its mark level from top to bottom,
// except where the top row and the third row need different levels.

#include "dvrsim/SimImage.h"

class ChannelMarkPainter {
public:
    static constexpr int BAND_ROWS = 16;
    static constexpr int FIELD_COUNT = 5;
    static constexpr int FIELD_WIDTH = 30;
    static constexpr int FIELD_STARTS[FIELD_COUNT] = {90, 218, 346, 474, 602};
    static constexpr int MARK_ROW = 1;
    static constexpr int INDEX_ROW = 2;

    // Paints the band for a channel (its low four bits become a, b, c, d) and a field parity.
    // sel, which inverts a to d, is chosen so that the fields and the index pattern collide
    // as little as possible at this width.
    static void Paint(SimImage& image, int nChannel, bool bOddField);
};
