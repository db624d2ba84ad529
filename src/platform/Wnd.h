#pragma once
// The window base class. A thin object over a toolkit widget that gives the program the
// window model it is written for: a handle, a parent, a rectangle, show/hide, enable,
// invalidation and painting into a backing store, window timers, sent and posted messages,
// mouse capture and command routing to the parent.

#include "platform/Gdi.h"
#include "platform/Messages.h"
#include "platform/Types.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
struct Surface;
class WndWidget;
struct NativeWidget;
} // namespace platform

// Window styles the program uses.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;

using HWND = CWnd*;

// A message on its way from the queue to its window.
struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

class CWnd {
public:
    CWnd();
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Creates the window: a child of pParent when WS_CHILD is in the style, else a
    // borderless top-level window. rect is in the parent's client coordinates (screen
    // coordinates for a top-level window). Returns FALSE when WM_CREATE refuses.
    BOOL Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID,
                const std::string& title = std::string());
    virtual BOOL DestroyWindow();

    BOOL IsCreated() const { return m_created; }
    CWnd* GetParent() const { return m_pParent; }
    UINT GetDlgCtrlID() const { return m_nID; }
    CWnd* GetDlgItem(UINT nID) const;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    UINT SetTimer(UINT nIDEvent, UINT nElapse);
    BOOL KillTimer(UINT nIDEvent);

    BOOL ShowWindow(int nCmdShow);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL bEnable = TRUE);
    BOOL IsWindowEnabled() const { return m_enabled; }

    void Invalidate(BOOL bErase = TRUE);
    void InvalidateRect(const CRect* pRect, BOOL bErase = TRUE);
    // Paints at once what is invalid.
    void UpdateWindow();

    void MoveWindow(int x, int y, int width, int height, BOOL bRepaint = TRUE);
    void MoveWindow(const CRect& rect, BOOL bRepaint = TRUE);
    void GetClientRect(CRect* pRect) const;
    // In screen coordinates.
    void GetWindowRect(CRect* pRect) const;
    void ClientToScreen(CPoint* pPoint) const;
    void ScreenToClient(CPoint* pPoint) const;
    // Restricts the visible part of the window to a rectangle of its own area.
    void SetWindowRgn(const CRect& rect, BOOL bRedraw = TRUE);

    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    CFont* GetFont() const { return m_pFont; }
    // The tip the desktop shows while the pointer rests on the window; empty for none. May be
    // set before the window is created.
    void SetToolTip(const std::string& text);

    void SetCapture();
    static void ReleaseCapture();
    static CWnd* GetCapture();

    // Keyboard input goes to this window from now on.
    void SetFocus();
    // Keyboard messages are offered to the window they are for and then to each of its
    // ancestors before they are delivered; TRUE takes the message.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    void SetForegroundWindow();

    // The backing store the window paints into; tests read its pixels.
    COLORREF GetStorePixel(int x, int y) const;
    const std::shared_ptr<platform::Surface>& Store() const { return m_store; }

    // Called by the message loop: paints the invalid area now.
    void RunPendingPaint();
    // Called by device contexts: a drawn area goes to the screen at the next frame.
    void PresentRect(const CRect& rect);
    // The areas of the backing store drawn since the last call (a new store counts as drawn
    // whole); a capture that keeps its own copy of the window takes only these.
    std::vector<CRect> TakeDrawnRects();

    // Background the default erase fills with.
    void SetBackgroundColor(COLORREF color) { m_background = color; }

    static CSize GetScreenSize();

protected:
    // The message switch: routes a message to the handler below; unhandled messages go to
    // DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);

    // Handlers. Defaults do what the platform does for an ordinary window.
    virtual int OnCreate() { return 0; }
    virtual void OnDestroy() {}
    virtual void OnPaint();
    // The window's drawn pixels have just been handed to the screen.
    virtual void OnPresented() {}
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnTimer(UINT nIDEvent);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    // WM_COMMAND from a child control or a posted command; TRUE when handled.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    virtual void OnEnable(BOOL bEnable);
    // WA_INACTIVE when the top-level window holding this window loses the activation (sent to
    // every window in it), WA_ACTIVE when it gains it.
    virtual void OnActivate(UINT nState);
    // The window, or an ancestor of it, was shown or hidden.
    virtual void OnShowWindow(BOOL bShow);
    virtual void OnClose();
    // Private messages (WM_USER and above) and anything else the switch does not know.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

    // The widget a window creates for itself: our painting widget by default.
    virtual platform::NativeWidget CreateWidget(platform::NativeWidget parent);

private:
    friend class platform::WndWidget;
    friend struct platform::NativeWidget;
    friend class CDC;
    friend class CPaintDC;
    void ResizeStore(int width, int height);
    void NoteDrawn(const CRect& rect);

    bool m_created = false;
    bool m_enabled = true;
    bool m_visible = false;
    bool m_destroying = false;
    bool m_eraseOnPaint = false;
    bool m_invalid = false;
    CWnd* m_pParent = nullptr;
    UINT m_nID = 0;
    DWORD m_dwStyle = 0;
    CRect m_rect; // in the parent's client coordinates, or the screen for a top-level window
    std::string m_title;
    std::string m_toolTip;
    CFont* m_pFont = nullptr;
    COLORREF m_background = RGB(0, 0, 0);
    std::vector<CWnd*> m_children;
    std::shared_ptr<platform::Surface> m_store;
    std::vector<CRect> m_drawnRects; // since TakeDrawnRects; merged into one when too many
    std::unique_ptr<platform::NativeWidget> m_native; // the toolkit widget, once created
};
