#pragma once
// Mouse-leave tracking: a window asks once to be told when the pointer leaves it; the notice
// comes as WM_MOUSELEAVE and ends the tracking until asked again.

#include "platform/Types.h"

class CWnd;

constexpr UINT WM_MOUSELEAVE = 0x02A3;

// Tracking flags.
constexpr DWORD TME_LEAVE = 0x00000002;

struct TRACKMOUSEEVENT {
    DWORD dwFlags = 0;
    CWnd* hwndTrack = nullptr;
};

BOOL TrackMouseEvent(TRACKMOUSEEVENT* pEventTrack);

namespace platform {

// Called by the window layer when the pointer left a window, and when a window goes away.
void NotifyMouseLeft(CWnd* pWnd);
void ForgetMouseTracking(CWnd* pWnd);

} // namespace platform
