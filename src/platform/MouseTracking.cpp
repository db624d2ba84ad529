/*
 * Keeps the list of windows waiting for a mouse-leave notice. TrackMouseEvent adds a window,
 * NotifyMouseLeft removes it and sends WM_MOUSELEAVE, and ForgetMouseTracking removes it without a
 * notice.
 */
#include "platform/MouseTracking.h"

#include "platform/Wnd.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<CWnd*>& Tracked() {
    static std::vector<CWnd*> tracked;
    return tracked;
}

} // namespace

BOOL TrackMouseEvent(TRACKMOUSEEVENT* pEventTrack) {
    // Only leave tracking is supported. A null request, a missing window or a request without
    // TME_LEAVE fails, and asking twice keeps one entry.
    if (pEventTrack == nullptr || pEventTrack->hwndTrack == nullptr ||
        (pEventTrack->dwFlags & TME_LEAVE) == 0) {
        return FALSE;
    }
    std::vector<CWnd*>& tracked = Tracked();
    if (std::find(tracked.begin(), tracked.end(), pEventTrack->hwndTrack) == tracked.end()) {
        tracked.push_back(pEventTrack->hwndTrack);
    }
    return TRUE;
}

namespace platform {

void NotifyMouseLeft(CWnd* pWnd) {
    std::vector<CWnd*>& tracked = Tracked();
    const auto it = std::find(tracked.begin(), tracked.end(), pWnd);
    if (it == tracked.end()) {
        return;
    }
    // Erased before the send, so the handler can ask to be tracked again.
    tracked.erase(it);
    pWnd->SendMessage(WM_MOUSELEAVE);
}

void ForgetMouseTracking(CWnd* pWnd) {
    std::vector<CWnd*>& tracked = Tracked();
    tracked.erase(std::remove(tracked.begin(), tracked.end(), pWnd), tracked.end());
}

} // namespace platform
