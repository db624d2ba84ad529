/*
 * Keeps a short list of drawn rectangles: each new one joins the first it touches, else it is
 * appended, else the list collapses into one bounding rectangle.
 */
#include "platform/DrawnAreas.h"

#include <algorithm>

namespace platform {

namespace {

CRect Bounds(const CRect& a, const CRect& b) {
    return CRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom));
}

} // namespace

void AddDrawnArea(std::vector<CRect>& areas, const CRect& rect, std::size_t most) {
    for (CRect& area : areas) {
        // Edges that merely meet count as touching: (0,0,10,10) and (10,0,20,10) join into
        // (0,0,20,10).
        if (rect.left <= area.right && area.left <= rect.right && rect.top <= area.bottom &&
            area.top <= rect.bottom) {
            area = Bounds(area, rect);
            return;
        }
    }
    if (areas.size() < most) {
        areas.push_back(rect);
        return;
    }
    CRect all = rect;
    for (const CRect& area : areas) {
        all = Bounds(all, area);
    }
    areas.assign(1, all);
}

} // namespace platform
