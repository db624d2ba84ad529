#include "dvrsim/ChannelMarkPainter.h"

#include <array>
#include <cstddef>
#include <vector>

namespace {

constexpr int UNSET = -1;
constexpr int DARK = 0;
constexpr int BRIGHT = 1;
constexpr BYTE DARK_LEVEL = 0;
constexpr BYTE BRIGHT_LEVEL = 255;
// Extra bright or dark pixels beside each field, so the smeared edge falls outside it.
constexpr int FIELD_MARGIN = 2;
// Rows that share the first row of JPEG blocks with the marks.
constexpr int BLOCK_ROWS = 8;
constexpr int SEL_FIELD = 4;

struct Segment {
    int nStart;
    int nEnd;
    int nLevel;
};
constexpr Segment INDEX_PATTERN[] = {{0, 16, DARK}, {16, 47, BRIGHT}, {47, 78, DARK}};

// Required level per pixel of the three top rows.
struct Plan {
    explicit Plan(int width) : nWidth(width) {
        for (auto& row : rows) {
            row.assign(static_cast<size_t>(width), UNSET);
        }
    }
    int nWidth;
    std::array<std::vector<int>, 3> rows;
};

// A pixel of the second row at x, continued on the top row once x passes the width.
void Require(Plan& plan, int x, int nLevel, bool bOnlyUnset) {
    const int nRow = ChannelMarkPainter::MARK_ROW - x / plan.nWidth;
    if (x < 0 || nRow < 0) {
        return;
    }
    int& cell = plan.rows[static_cast<size_t>(nRow)][static_cast<size_t>(x % plan.nWidth)];
    if (!bOnlyUnset || cell == UNSET) {
        cell = nLevel;
    }
}

Plan MakePlan(int nWidth, int nChannel, int nSel, bool bOddField) {
    Plan plan(nWidth);
    std::array<int, ChannelMarkPainter::FIELD_COUNT> bits{};
    for (int i = 0; i < 4; ++i) {
        bits[static_cast<size_t>(i)] = ((nChannel >> (3 - i)) & 1) ^ nSel;
    }
    bits[SEL_FIELD] = nSel;
    for (int pass = 0; pass < 2; ++pass) {
        const bool bMargin = pass == 1;
        for (int i = 0; i < ChannelMarkPainter::FIELD_COUNT; ++i) {
            const int nStart = ChannelMarkPainter::FIELD_STARTS[i] - (bMargin ? FIELD_MARGIN : 0);
            const int nEnd = ChannelMarkPainter::FIELD_STARTS[i] + ChannelMarkPainter::FIELD_WIDTH +
                             (bMargin ? FIELD_MARGIN : 0);
            for (int x = nStart; x < nEnd; ++x) {
                Require(plan, x, bits[static_cast<size_t>(i)] ? BRIGHT : DARK, bMargin);
            }
        }
    }
    if (bOddField) {
        auto& indexRow = plan.rows[ChannelMarkPainter::INDEX_ROW];
        for (const Segment& segment : INDEX_PATTERN) {
            for (int x = segment.nStart; x < segment.nEnd && x < nWidth; ++x) {
                indexRow[static_cast<size_t>(x)] = segment.nLevel;
            }
        }
    }
    return plan;
}

// Columns where the top row and the third row need different levels.
int CountConflicts(const Plan& plan) {
    int nConflicts = 0;
    for (int x = 0; x < plan.nWidth; ++x) {
        const int nTop = plan.rows[0][static_cast<size_t>(x)];
        const int nThird = plan.rows[2][static_cast<size_t>(x)];
        if (nTop != UNSET && nThird != UNSET && nTop != nThird) {
            ++nConflicts;
        }
    }
    return nConflicts;
}

SimColor Level(int nLevel) {
    const BYTE by = nLevel == BRIGHT ? BRIGHT_LEVEL : DARK_LEVEL;
    return SimColor{by, by, by};
}

} // namespace

void ChannelMarkPainter::Paint(SimImage& image, int nChannel, bool bOddField) {
    const int nWidth = image.Width();
    const int nSel = CountConflicts(MakePlan(nWidth, nChannel, 1, true)) <
                             CountConflicts(MakePlan(nWidth, nChannel, 0, true))
                         ? 1
                         : 0;
    const Plan plan = MakePlan(nWidth, nChannel, nSel, bOddField);

    image.FillRect(0, 0, nWidth, BAND_ROWS, Level(DARK));
    for (int x = 0; x < nWidth; ++x) {
        std::array<int, 3> levels{};
        for (size_t row = 0; row < levels.size(); ++row) {
            levels[row] = plan.rows[row][static_cast<size_t>(x)];
        }
        // An unset row takes its neighbour's level, so a column changes level at most once.
        if (levels[1] == UNSET) {
            levels[1] = levels[0] != UNSET ? levels[0] : levels[2];
        }
        if (levels[0] == UNSET) {
            levels[0] = levels[1];
        }
        if (levels[2] == UNSET) {
            levels[2] = levels[1];
        }
        for (int row = 0; row < BLOCK_ROWS; ++row) {
            const int nLevel = levels[static_cast<size_t>(row < 3 ? row : 2)];
            image.SetPixel(x, row, Level(nLevel == UNSET ? DARK : nLevel));
        }
    }
}
