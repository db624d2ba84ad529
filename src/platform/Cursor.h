#pragma once
// Mouse cursors: the desktop's standard shapes by their system identifiers.

#include "platform/Types.h"

class CWnd;

// System cursor identifiers.
constexpr UINT IDC_ARROW = 32512;
constexpr UINT IDC_CROSS = 32515;

// A loaded cursor; 0 is none.
using HCURSOR = UINT;

// A standard cursor by its system identifier; 0 for one the desktop does not have.
HCURSOR LoadStandardCursor(UINT nCursorId);

namespace platform {

// The cursor shown while the pointer is over the window; 0 gives the parent's back.
void SetWindowCursor(CWnd* pWnd, HCURSOR hCursor);

} // namespace platform
