/*
 * Creates and places the borderless popup frame and clips it to kVisibleRegion at creation. It
 * then moves the frame between a centred layout and a full-screen layout when the view posts
 * WM_FRAME_FULL_SCREEN.
 */
#include "app/MainFrm.h"

#include "monitor/TavorinView.h"

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
    CFrameWnd::PreCreateWindow(cs);
    // The largest window the desktop tracks is the screen.
    const CSize screen = GetScreenSize();
    cs.cx = kFrameWidth;
    cs.cy = kFrameHeight;
    // Centring example: a 1024x768 screen gives x=(1024-802)/2=111 and y=(768-602)/2=83.
    cs.x = (screen.cx - kFrameWidth) / 2;
    cs.y = (screen.cy - kFrameHeight) / 2;
    cs.style = WS_POPUP | WS_VISIBLE;
    return TRUE;
}

int CMainFrame::OnCreate() {
    SetWindowRgn(kVisibleRegion, TRUE);
    return 0;
}

void CMainFrame::SetFullScreenLayout(BOOL bFullScreen) {
    if (bFullScreen) {
        // Negative offsets put the visible region's corner (2,2) at screen origin, so the
        // two-pixel border lies off screen.
        MoveWindow(-kVisibleRegion.left, -kVisibleRegion.top, kFrameWidth, kFrameHeight, TRUE);
    } else {
        const CSize screen = GetScreenSize();
        MoveWindow((screen.cx - kFrameWidth) / 2, (screen.cy - kFrameHeight) / 2, kFrameWidth,
                   kFrameHeight, TRUE);
    }
}

LRESULT CMainFrame::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CTavorinView::WM_FRAME_FULL_SCREEN) {
        SetFullScreenLayout(static_cast<BOOL>(wParam));
        return 0;
    }
    return CFrameWnd::OnMessage(message, wParam, lParam);
}
