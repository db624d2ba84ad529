#pragma once
// What the common controls tell their parent through WM_NOTIFY: a header naming the control and
// the notification code, followed by the control's own fields.

#include "platform/Types.h"

class CWnd;

constexpr UINT WM_NOTIFY = 0x004E;

// Codes shared by every common control.
constexpr UINT NM_DBLCLK = 0u - 3u;

struct NMHDR {
    CWnd* hwndFrom = nullptr;
    UINT idFrom = 0;
    UINT code = 0;
};
