#pragma once
// Platform-internal: the areas drawn since someone last took them. Areas drawn apart stay apart,
// so that a pane and a caption far from it do not bring the whole area between them along;
// areas that touch are joined.

#include "platform/Types.h"

#include <cstddef>
#include <vector>

namespace platform {

// Adds `rect` to `areas`: joined with the first area it touches, else appended while there are
// fewer than `most`, else all of them become one.
void AddDrawnArea(std::vector<CRect>& areas, const CRect& rect, std::size_t most);

} // namespace platform
