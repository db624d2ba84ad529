#pragma once
// The desktop's display resolution (changed for full-screen use and restored), and moving a
// top-level window with the mouse.

#include "platform/Types.h"

class CWnd;

namespace platform {

CSize CurrentDisplaySize();
// Switches the screen to width x height for this session only; false when the display has no
// such mode or cannot change (a virtual screen, no display at all).
bool ChangeDisplaySize(int width, int height);
// Back to the resolution the screen had before the first change; nothing when none was made.
void RestoreDisplayMode();

// The window follows the mouse until the left button comes up.
void StartWindowDrag(CWnd* pTopLevel);

} // namespace platform
