#pragma once
// Pictures of windows for people to look at: what a window shows, child controls included.

#include "platform/Types.h"

#include <string>

class CWnd;

namespace platform {

// Writes the window as it shows now, after pending painting, into a PNG file.
BOOL SaveWindowImage(CWnd* pWnd, const std::string& path);

} // namespace platform
