#pragma once
// What the toolkit itself shows of a window, for checks on controls whose drawing the platform
// leaves to it.

#include "platform/Wnd.h"

#include <vector>

namespace toolkitview {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> colors; // row by row from the top

    COLORREF At(int x, int y) const {
        return colors[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The window with its child controls as it shows now, after pending painting.
Pixels Grab(CWnd& wnd);

} // namespace toolkitview
