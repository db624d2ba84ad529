#pragma once
// What the toolkit itself shows of a window, for checks on controls whose drawing the platform
// leaves to it: the window's pixels with its child controls, and the rows a report list's view
// reads from the list.

#include "platform/ListCtrl.h"
#include "platform/Wnd.h"

#include <string>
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

// The window as it shows now, after pending painting.
Pixels Grab(CWnd& wnd);

// The number of rows the list's view shows, and the texts it shows in one of them.
int ShownRowCount(const CListCtrl& list);
std::vector<std::string> ShownRow(const CListCtrl& list, int nItem);

} // namespace toolkitview
