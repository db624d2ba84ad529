/*
 * Implements the window base class over a toolkit widget. Create records style, rectangle and
 * parent, builds the widget through the overridable CreateWidget, then sends WM_CREATE and may
 * show the window. Drawing goes into a shared backing surface; invalidation only flags the window
 * and asks the message loop for a paint, which RunPendingPaint turns into WM_PAINT, while drawn
 * areas are collected for TakeDrawnRects and handed on through PresentRect. Sent messages run at
 * once through WindowProc, which unpacks parameters into the virtual handlers; posted messages and
 * timers go to the message loop. Mouse capture is one file-wide pointer shared by all windows.
 */
#include "platform/Wnd.h"

#include "platform/DrawnAreas.h"
#include "platform/MessageLoop.h"
#include "platform/MouseTracking.h"
#include "platform/NativeWidget.h"
#include "platform/Surface.h"
#include "platform/WndWidget.h"

#include <QGuiApplication>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

// The one window holding mouse capture, shared by every CWnd; cleared when that window is
// destroyed or capture is released.
CWnd* g_capture = nullptr;

} // namespace

// Only a widget of the painting class can present; a window whose CreateWidget returns another
// kind of widget ignores the call.
void CWnd::PresentRect(const CRect& rect) {
    if (auto* widget = dynamic_cast<platform::WndWidget*>(m_native->widget)) {
        widget->Present(QRect(rect.left, rect.top, rect.Width(), rect.Height()));
    }
}

CWnd::CWnd() : m_native(std::make_unique<platform::NativeWidget>()) {}

// Destruction runs the CWnd version of DestroyWindow, then unlinks the window from the message
// loop and from its parent's child list; children are not deleted but are left alive without a
// parent.
CWnd::~CWnd() {
    if (m_created) {
        CWnd::DestroyWindow();
    }
    platform::MessageLoop::Instance().ForgetWindow(this);
    if (m_pParent != nullptr) {
        std::erase(m_pParent->m_children, this);
    }
    for (CWnd* child : m_children) {
        child->m_pParent = nullptr;
    }
}

// A WS_CHILD window gets a plain child widget; anything else becomes a frameless top-level window.
// The backing store is sized to the rectangle and counted as drawn whole, so the first capture
// takes all of it.
platform::NativeWidget CWnd::CreateWidget(platform::NativeWidget parent) {
    Qt::WindowFlags flags = Qt::Widget;
    if ((m_dwStyle & WS_CHILD) == 0) {
        flags = Qt::Window | Qt::FramelessWindowHint;
    }
    m_store = std::make_shared<platform::Surface>(m_rect.Width(), m_rect.Height(), false);
    m_drawnRects.assign(1, CRect(0, 0, m_rect.Width(), m_rect.Height()));
    return new platform::WndWidget(this, parent, flags);
}

// Fails on a second call unless DestroyWindow ran in between. The parent is kept only for
// WS_CHILD, so a popup given a parent still becomes top-level. An empty title shows the program
// name, and a tooltip set before creation is applied here.
BOOL CWnd::Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID,
                  const std::string& title) {
    if (m_created) {
        return FALSE;
    }
    m_dwStyle = dwStyle;
    m_rect = rect;
    m_nID = nID;
    m_title = title;
    m_pParent = (dwStyle & WS_CHILD) != 0 ? pParent : nullptr;
    if (m_pParent != nullptr) {
        m_pParent->m_children.push_back(this);
    }
    QWidget* parentWidget = m_pParent != nullptr ? m_pParent->m_native->widget : nullptr;
    m_native->widget = CreateWidget(parentWidget);
    m_native->widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    m_native->widget->setWindowTitle(QString::fromStdString(title.empty() ? "Tavorin" : title));
    m_native->widget->setToolTip(QString::fromStdString(m_toolTip));
    m_created = true;
    m_enabled = (dwStyle & WS_DISABLED) == 0;
    m_native->widget->setEnabled(m_enabled);
    // OnCreate runs with the widget already built, so a handler may create children of this
    // window; returning -1 undoes everything through DestroyWindow and Create returns FALSE.
    if (SendMessage(WM_CREATE) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if ((dwStyle & WS_VISIBLE) != 0) {
        ShowWindow(SW_SHOW);
    } else if (m_native->widget != nullptr) {
        // A child the toolkit would show along with its parent stays hidden until shown.
        m_native->widget->setVisible(false);
    }
    return TRUE;
}

// m_destroying stops re-entry, as when a WM_DESTROY handler destroys this window again. Handlers
// see WM_DESTROY while the children still exist; then the children go, then capture, queued
// messages and the widget are dropped.
BOOL CWnd::DestroyWindow() {
    if (!m_created || m_destroying) {
        return FALSE;
    }
    m_destroying = true;
    platform::ForgetMouseTracking(this);
    SendMessage(WM_DESTROY);
    // Iterates a copy, because deleting a child from a handler erases it from m_children in the
    // child's destructor.
    const std::vector<CWnd*> children = m_children;
    for (CWnd* child : children) {
        child->DestroyWindow();
    }
    if (g_capture == this) {
        g_capture = nullptr;
    }
    platform::MessageLoop::Instance().ForgetWindow(this);
    if (m_native->widget != nullptr) {
        // The widget lives on until the toolkit deletes it later, so it is detached from its owner
        // first.
        if (auto* own = dynamic_cast<platform::WndWidget*>(m_native->widget)) {
            own->Detach();
        }
        m_native->widget->hide();
        // Later: the window may be destroyed from inside one of its widget's own events.
        m_native->widget->deleteLater();
        m_native->widget = nullptr;
    }
    // Releasing the store lets a later Create build a new one, so the window can be created again.
    m_store.reset();
    m_created = false;
    m_visible = false;
    m_destroying = false;
    return TRUE;
}

// Searches direct children only, in the order they were added; with duplicate IDs the first match
// wins, and nullptr comes back when none matches.
CWnd* CWnd::GetDlgItem(UINT nID) const {
    for (CWnd* child : m_children) {
        if (child->m_nID == nID) {
            return child;
        }
    }
    return nullptr;
}

// The handler runs on the caller's stack before this returns, unlike PostMessage, which always
// reports TRUE and leaves delivery to the message loop.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return WindowProc(message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    platform::MessageLoop::Instance().PostMessage(this, message, wParam, lParam);
    return TRUE;
}

// The returned value is nIDEvent itself, not a separate handle.
UINT CWnd::SetTimer(UINT nIDEvent, UINT nElapse) {
    platform::MessageLoop::Instance().SetTimer(this, nIDEvent, nElapse);
    return nIDEvent;
}

BOOL CWnd::KillTimer(UINT nIDEvent) {
    return platform::MessageLoop::Instance().KillTimer(this, nIDEvent) ? TRUE : FALSE;
}

// Returns whether the window was marked visible before, read from the flag rather than the
// toolkit. Any command other than SW_HIDE shows. Showing invalidates with erase so the contents
// get painted; before Create only the flag changes.
BOOL CWnd::ShowWindow(int nCmdShow) {
    const BOOL wasVisible = m_visible ? TRUE : FALSE;
    m_visible = nCmdShow != SW_HIDE;
    if (m_native->widget != nullptr) {
        m_native->widget->setVisible(m_visible);
        if (m_visible) {
            Invalidate(TRUE);
        }
    }
    return wasVisible;
}

// Visible only when this window and every ancestor are created and shown; a shown child of a
// hidden parent gives FALSE.
BOOL CWnd::IsWindowVisible() const {
    if (!m_created || !m_visible) {
        return FALSE;
    }
    return m_pParent == nullptr ? TRUE : m_pParent->IsWindowVisible();
}

// The return value is TRUE when the window was disabled before the call. WM_ENABLE is sent only on
// a real change, so enabling an enabled window sends nothing.
BOOL CWnd::EnableWindow(BOOL bEnable) {
    const BOOL wasDisabled = m_enabled ? FALSE : TRUE;
    const bool enable = bEnable != FALSE;
    if (enable != m_enabled) {
        m_enabled = enable;
        if (m_native->widget != nullptr) {
            m_native->widget->setEnabled(enable);
        }
        SendMessage(WM_ENABLE, enable ? 1 : 0);
    }
    return wasDisabled;
}

void CWnd::Invalidate(BOOL bErase) {
    InvalidateRect(nullptr, bErase);
}

// The rectangle is ignored: the whole window becomes invalid. Erase requests accumulate until the
// next paint, and nothing happens before Create.
void CWnd::InvalidateRect(const CRect*, BOOL bErase) {
    if (!m_created) {
        return;
    }
    m_invalid = true;
    m_eraseOnPaint = m_eraseOnPaint || bErase != FALSE;
    platform::MessageLoop::Instance().SchedulePaint(this);
}

void CWnd::UpdateWindow() {
    RunPendingPaint();
}

// RunPendingPaint clears the flag after WM_PAINT, so running it again for the same invalidation
// does nothing; both flags stay set while the handler runs.
void CWnd::RunPendingPaint() {
    if (!m_created || !m_invalid) {
        return;
    }
    SendMessage(WM_PAINT);
    m_invalid = false;
    m_eraseOnPaint = false;
}

// A move to the same size keeps the store and its pixels; a new size replaces it with a fresh
// surface counted as drawn whole. Before Create there is no store and nothing happens.
void CWnd::ResizeStore(int width, int height) {
    if (!m_store || (m_store->Width() == width && m_store->Height() == height)) {
        return;
    }
    m_store = std::make_shared<platform::Surface>(width, height, false);
    m_drawnRects.assign(1, CRect(0, 0, width, height));
}

void CWnd::NoteDrawn(const CRect& rect) {
    // Enough for the panes of a picture and their frames; past that one rectangle holds them.
    constexpr std::size_t kMaxDrawnRects = 16;
    platform::AddDrawnArea(m_drawnRects, rect, kMaxDrawnRects);
}

// The swap leaves the member empty, so each drawn area is reported once and later drawing starts a
// new list.
std::vector<CRect> CWnd::TakeDrawnRects() {
    std::vector<CRect> drawn;
    drawn.swap(m_drawnRects);
    return drawn;
}

// Width and height become right and bottom edges: MoveWindow(10, 20, 100, 50) stores CRect(10, 20,
// 110, 70). The store is resized even when no repaint is asked for.
void CWnd::MoveWindow(int x, int y, int width, int height, BOOL bRepaint) {
    m_rect = CRect(x, y, x + width, y + height);
    if (m_native->widget != nullptr) {
        m_native->widget->setGeometry(x, y, width, height);
    }
    ResizeStore(width, height);
    if (bRepaint) {
        Invalidate(TRUE);
    }
}

void CWnd::MoveWindow(const CRect& rect, BOOL bRepaint) {
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), bRepaint);
}

// Client coordinates always start at 0,0; only the size of m_rect is used.
void CWnd::GetClientRect(CRect* pRect) const {
    *pRect = CRect(0, 0, m_rect.Width(), m_rect.Height());
}

void CWnd::GetWindowRect(CRect* pRect) const {
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    *pRect = CRect(origin.x, origin.y, origin.x + m_rect.Width(), origin.y + m_rect.Height());
}

// Adds each window's offset within its parent up the chain, ending at the top-level window, whose
// rect is already on the screen. A child at (5,5) in a window at (100,200) maps client (1,1) to
// (106,206).
void CWnd::ClientToScreen(CPoint* pPoint) const {
    if (m_pParent == nullptr) {
        pPoint->x += m_rect.left;
        pPoint->y += m_rect.top;
        return;
    }
    pPoint->x += m_rect.left;
    pPoint->y += m_rect.top;
    m_pParent->ClientToScreen(pPoint);
}

// The inverse of ClientToScreen: subtracts the screen position of this window's origin.
void CWnd::ScreenToClient(CPoint* pPoint) const {
    CPoint origin(0, 0);
    ClientToScreen(&origin);
    pPoint->x -= origin.x;
    pPoint->y -= origin.y;
}

// rect is in the window's own coordinates; only the toolkit mask changes, so painting and the
// store still cover the whole window.
void CWnd::SetWindowRgn(const CRect& rect, BOOL bRedraw) {
    if (m_native->widget != nullptr) {
        m_native->widget->setMask(QRegion(rect.left, rect.top, rect.Width(), rect.Height()));
    }
    if (bRedraw) {
        Invalidate(TRUE);
    }
}

// Only a top-level widget gets the toolkit title; a child keeps the text in m_title for
// GetWindowText.
void CWnd::SetWindowText(const std::string& text) {
    m_title = text;
    if (m_native->widget != nullptr && (m_dwStyle & WS_CHILD) == 0) {
        m_native->widget->setWindowTitle(QString::fromStdString(text));
    }
}

std::string CWnd::GetWindowText() const {
    return m_title;
}

// The window keeps the pointer without owning it, so the font must outlive its use here.
void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    m_pFont = pFont;
    if (bRedraw) {
        Invalidate(TRUE);
    }
}

void CWnd::SetToolTip(const std::string& text) {
    m_toolTip = text;
    if (m_native->widget != nullptr) {
        m_native->widget->setToolTip(QString::fromStdString(text));
    }
}

// Capture is only this pointer; the widget code sends mouse moves and releases to the capturing
// window while it is set.
void CWnd::SetCapture() {
    g_capture = this;
}

// Static: clears capture whichever window held it.
void CWnd::ReleaseCapture() {
    g_capture = nullptr;
}

CWnd* CWnd::GetCapture() {
    return g_capture;
}

void CWnd::SetFocus() {
    if (m_native->widget != nullptr) {
        m_native->widget->setFocus(Qt::OtherFocusReason);
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

void CWnd::SetForegroundWindow() {
    if (m_native->widget != nullptr) {
        m_native->widget->raise();
        m_native->widget->activateWindow();
    }
}

// Outside the store, or before Create, returns 0xFFFFFFFF instead of a pixel colour.
COLORREF CWnd::GetStorePixel(int x, int y) const {
    if (!m_store || x < 0 || y < 0 || x >= m_store->Width() || y >= m_store->Height()) {
        return 0xFFFFFFFFu;
    }
    return platform::FromPixel(m_store->image.pixel(x, y));
}

// Without a primary screen, reports 1024 by 768.
CSize CWnd::GetScreenSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return CSize(1024, 768);
    }
    const QRect g = screen->geometry();
    return CSize(g.width(), g.height());
}

// The point is unpacked from lParam before the switch even for messages that carry none; only the
// mouse cases use it. WM_COMMAND goes on to DefWindowProc when OnCommand declines, and unknown
// messages go to OnMessage, whose default also ends there.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    const UINT flags = static_cast<UINT>(wParam);
    switch (message) {
    case WM_CREATE:
        return OnCreate();
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return OnEraseBkgnd(reinterpret_cast<CDC*>(wParam));
    case WM_TIMER:
        OnTimer(static_cast<UINT>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(flags, point);
        return 0;
    case WM_LBUTTONUP:
        OnLButtonUp(flags, point);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(flags, point);
        return 0;
    case WM_RBUTTONDOWN:
        OnRButtonDown(flags, point);
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMove(flags, point);
        return 0;
    case WM_KEYDOWN:
        // Only the low word of lParam reaches the handler as the repeat count; higher bits are
        // dropped and the flags argument is always 0.
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), 0);
        return 0;
    case WM_KEYUP:
        OnKeyUp(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), 0);
        return 0;
    case WM_CHAR:
        OnChar(static_cast<UINT>(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), 0);
        return 0;
    case WM_COMMAND:
        if (OnCommand(wParam, lParam)) {
            return 0;
        }
        return DefWindowProc(message, wParam, lParam);
    case WM_HSCROLL:
        // The scroll code and position are the low and high words of wParam; lParam carries the
        // scroll bar's window pointer.
        OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CWnd*>(lParam));
        return 0;
    case WM_ENABLE:
        OnEnable(static_cast<BOOL>(wParam));
        return 0;
    case WM_ACTIVATE:
        OnActivate(static_cast<UINT>(wParam));
        return 0;
    case WM_SHOWWINDOW:
        OnShowWindow(static_cast<BOOL>(wParam));
        return 0;
    case WM_CLOSE:
        OnClose();
        return 0;
    default:
        return OnMessage(message, wParam, lParam);
    }
}

// Returns 0 for every message: there is no default action.
LRESULT CWnd::DefWindowProc(UINT, WPARAM, LPARAM) {
    return 0;
}

void CWnd::OnPaint() {
    CPaintDC dc(this);
}

// Fills the whole client area with the SetBackgroundColor colour, black until set; FALSE when
// given no DC.
BOOL CWnd::OnEraseBkgnd(CDC* pDC) {
    if (pDC == nullptr) {
        return FALSE;
    }
    CRect rect;
    GetClientRect(&rect);
    pDC->FillSolidRect(rect, m_background);
    return TRUE;
}

void CWnd::OnTimer(UINT) {}
void CWnd::OnLButtonDown(UINT, CPoint) {}
void CWnd::OnLButtonUp(UINT, CPoint) {}
void CWnd::OnLButtonDblClk(UINT, CPoint) {}
void CWnd::OnRButtonDown(UINT, CPoint) {}
void CWnd::OnMouseMove(UINT, CPoint) {}
void CWnd::OnKeyDown(UINT, UINT, UINT) {}
void CWnd::OnKeyUp(UINT, UINT, UINT) {}
void CWnd::OnChar(UINT, UINT, UINT) {}
BOOL CWnd::OnCommand(WPARAM, LPARAM) {
    return FALSE;
}
void CWnd::OnHScroll(UINT, UINT, CWnd*) {}
void CWnd::OnEnable(BOOL) {}
void CWnd::OnActivate(UINT) {}
void CWnd::OnShowWindow(BOOL) {}
// The widget ignores the toolkit's own close event and sends WM_CLOSE, so closing really happens
// here.
void CWnd::OnClose() {
    DestroyWindow();
}

LRESULT CWnd::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(message, wParam, lParam);
}
