/*
 * Reads and changes the X screen's size through the RandR extension, and moves a top-level widget
 * with the mouse. Each public call opens its own display connection through XDisplay, which closes
 * it again when the call ends. SetSizeIndex performs the switch for both ChangeDisplaySize and
 * RestoreDisplayMode. g_originalSize links those two: it holds the size replaced by the first
 * change until a restore clears it. A window drag first asks the window system, then falls back to
 * an application-wide event filter that deletes itself.
 */
#include "platform/DisplayMode.h"

#include "platform/NativeWidget.h"
#include "platform/Wnd.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <optional>

namespace platform {
namespace {

// The size index the screen had before the program changed it.
std::optional<int> g_originalSize;

// Owns one connection to the default display for a scope; display is null when the connection
// cannot be opened, and then nothing is closed.
struct XDisplay {
    XDisplay() : display(XOpenDisplay(nullptr)) {}
    ~XDisplay() {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
    }
    Display* display;
};

// Switches to the entry at index in the screen's size list and keeps the current rotation. XSync
// waits for the server to act before the caller closes the connection. Returns false when the
// screen information cannot be read or the server does not report Success.
bool SetSizeIndex(Display* display, int index) {
    const Window root = DefaultRootWindow(display);
    XRRScreenConfiguration* config = XRRGetScreenInfo(display, root);
    if (config == nullptr) {
        return false;
    }
    Rotation rotation = 0;
    XRRConfigCurrentConfiguration(config, &rotation);
    const Status status = XRRSetScreenConfig(display, config, root, index, rotation, CurrentTime);
    XRRFreeScreenConfigInfo(config);
    XSync(display, False);
    return status == Success;
}

// Follows the mouse with a top-level window until the button comes up.
class DragFilter : public QObject {
public:
    // m_offset is the cursor's distance from the window's corner at the start, so the window keeps
    // the same grip point as it follows the cursor.
    explicit DragFilter(QWidget* window)
        : m_window(window), m_offset(QCursor::pos() - window->pos()) {
        qApp->installEventFilter(this);
    }

protected:
    // Every event in the application passes through here while the filter is installed. Moves are
    // consumed so no widget sees them. The button release removes the filter and ends the drag.
    bool eventFilter(QObject*, QEvent* event) override {
        if (m_window.isNull()) {
            deleteLater();
            return false;
        }
        if (event->type() == QEvent::MouseMove) {
            m_window->move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_offset);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            qApp->removeEventFilter(this);
            deleteLater();
            return true;
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    QPoint m_offset;
};

} // namespace

CSize CurrentDisplaySize() {
    XDisplay x;
    if (x.display == nullptr) {
        // Without an X display the size comes from CWnd::GetScreenSize instead.
        return CWnd::GetScreenSize();
    }
    const Screen* screen = DefaultScreenOfDisplay(x.display);
    return CSize(WidthOfScreen(screen), HeightOfScreen(screen));
}

bool ChangeDisplaySize(int width, int height) {
    XDisplay x;
    if (x.display == nullptr) {
        return false;
    }
    int count = 0;
    const XRRScreenSize* sizes = XRRSizes(x.display, DefaultScreen(x.display), &count);
    for (int i = 0; i < count; ++i) {
        if (sizes[i].width == width && sizes[i].height == height) {
            XRRScreenConfiguration* config =
                XRRGetScreenInfo(x.display, DefaultRootWindow(x.display));
            if (config == nullptr) {
                return false;
            }
            Rotation rotation = 0;
            // This is the index of the size in use now. It is recorded only before the first
            // change, so after 1920x1080 is switched to 800x600 and then to 640x480, a restore
            // returns to 1920x1080.
            const int current = XRRConfigCurrentConfiguration(config, &rotation);
            XRRFreeScreenConfigInfo(config);
            if (!g_originalSize) {
                g_originalSize = current;
            }
            return SetSizeIndex(x.display, i);
        }
    }
    // No entry in the size list equals width x height exactly.
    return false;
}

void RestoreDisplayMode() {
    if (!g_originalSize) {
        return;
    }
    XDisplay x;
    if (x.display != nullptr) {
        SetSizeIndex(x.display, *g_originalSize);
    }
    // Cleared even when no display could be opened, so the next change records the size afresh.
    g_originalSize.reset();
}

void StartWindowDrag(CWnd* pTopLevel) {
    QWidget* widget = pTopLevel != nullptr ? platform::WidgetOf(pTopLevel) : nullptr;
    if (widget == nullptr) {
        return;
    }
    // startSystemMove hands the move to the window manager; the filter takes over only when it
    // declines.
    if (widget->windowHandle() != nullptr && widget->windowHandle()->startSystemMove()) {
        return;
    }
    // Nothing owns the filter: it deletes itself on the button release or once the window is gone.
    new DragFilter(widget);
}

} // namespace platform
