/*
 * Builds the main frame from a description that PreCreateWindow may adjust, and quits the
 * application when the frame closes.
 */
#include "platform/FrameWnd.h"

#include "platform/AppEnvironment.h"

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT&) {
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(const std::string& title) {
    CREATESTRUCT cs;
    if (!PreCreateWindow(cs)) {
        return FALSE;
    }
    // The frame has no parent, so it is top-level; x, y, cx, cy become its rectangle.
    return Create(cs.style, CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy), nullptr, 0, title);
}

void CFrameWnd::OnClose() {
    // The window is destroyed before the quit is requested.
    DestroyWindow();
    platform::AppEnvironment::Quit(0);
}
