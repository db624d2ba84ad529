#include "platform/WndWidget.h"

#include "platform/KeyMap.h"
#include "platform/MessageLoop.h"
#include "platform/MouseTracking.h"
#include "platform/NativeWidget.h"
#include "platform/Surface.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <cmath>
#include <cstring>
#include <set>

namespace platform {

namespace {

UINT MouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    UINT flags = 0;
    if ((buttons & Qt::LeftButton) != 0) {
        flags |= MK_LBUTTON;
    }
    if ((buttons & Qt::RightButton) != 0) {
        flags |= MK_RBUTTON;
    }
    if ((modifiers & Qt::ShiftModifier) != 0) {
        flags |= MK_SHIFT;
    }
    if ((modifiers & Qt::ControlModifier) != 0) {
        flags |= MK_CONTROL;
    }
    return flags;
}

// Copies the rows of `rect` of the surface straight into the backing store the painter draws
// on, when that is an image of the same pixel layout without scaling: the toolkit's own image
// drawing would blend them, and hand large areas to helper threads it wakes for every picture.
// False when the painter's target is anything else.
bool CopyToBackingStore(QPainter& painter, const QImage& surface, const QRect& rect) {
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image ||
        surface.format() != QImage::Format_RGB32) {
        return false;
    }
    auto* target = static_cast<QImage*>(device);
    const QTransform place = painter.deviceTransform();
    if ((target->format() != QImage::Format_RGB32 &&
         target->format() != QImage::Format_ARGB32_Premultiplied) ||
        target->devicePixelRatio() != 1.0 || place.type() > QTransform::TxTranslate ||
        place.dx() != std::floor(place.dx()) || place.dy() != std::floor(place.dy())) {
        return false;
    }
    const QPoint offset(static_cast<int>(place.dx()), static_cast<int>(place.dy()));
    const QRect from =
        rect.intersected(surface.rect()).intersected(target->rect().translated(-offset));
    if (from.isEmpty()) {
        return true;
    }
    // Surface pixels are opaque 0xFFRRGGBB, the same bytes in either target format.
    // The row addresses are taken once: asking the target for each row checks its sharing again.
    const std::size_t bytes = static_cast<std::size_t>(from.width()) * 4;
    const auto targetStride = static_cast<std::size_t>(target->bytesPerLine());
    const auto surfaceStride = static_cast<std::size_t>(surface.bytesPerLine());
    uchar* to = target->bits() + static_cast<std::size_t>(from.top() + offset.y()) * targetStride +
                static_cast<std::size_t>(from.left() + offset.x()) * 4;
    const uchar* in = surface.constBits() + static_cast<std::size_t>(from.top()) * surfaceStride +
                      static_cast<std::size_t>(from.left()) * 4;
    for (int y = from.top(); y <= from.bottom(); ++y) {
        std::memcpy(to, in, bytes);
        to += targetStride;
        in += surfaceStride;
    }
    return true;
}

// The keys that went down and have not come up. A desktop may send a held key's repeats as
// plain presses; a press of a key already down is a repeat whatever it is marked.
std::set<UINT>& KeysDown() {
    static std::set<UINT> keys;
    return keys;
}

} // namespace

WndWidget::WndWidget(CWnd* owner, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_owner(owner) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

void WndWidget::paintEvent(QPaintEvent* event) {
    if (m_owner == nullptr || !m_owner->m_store) {
        return;
    }
    {
        // Only the areas drawn since the last repaint: panes apart from each other would
        // otherwise bring the whole area between them along.
        QPainter painter(this);
        const QImage& surface = m_owner->m_store->image;
        for (const QRect& rect : event->region()) {
            if (!CopyToBackingStore(painter, surface, rect)) {
                painter.drawImage(rect, surface, rect);
            }
        }
    }
    m_owner->OnPresented();
}

void WndWidget::mousePressEvent(QMouseEvent* event) {
    UINT message = 0;
    if (event->button() == Qt::LeftButton) {
        message = WM_LBUTTONDOWN;
    } else if (event->button() == Qt::RightButton) {
        message = WM_RBUTTONDOWN;
    }
    Deliver(message, event, this);
}

void WndWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Deliver(WM_LBUTTONDBLCLK, event, this);
    }
}

// The toolkit keeps sending moves and the release to the widget that saw the press; the
// program expects them at the window under the pointer unless a window captured it.
void WndWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        Deliver(WM_LBUTTONUP, event, Target(event));
    } else if (event->button() == Qt::RightButton) {
        Deliver(WM_RBUTTONUP, event, Target(event));
    }
}

void WndWidget::mouseMoveEvent(QMouseEvent* event) {
    Deliver(WM_MOUSEMOVE, event, Target(event));
}

void WndWidget::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (m_owner != nullptr) {
        platform::NotifyMouseLeft(m_owner);
    }
}

void WndWidget::keyPressEvent(QKeyEvent* event) {
    if (m_owner == nullptr) {
        return;
    }
    QPointer<WndWidget> self(this);
    MessageLoop::Instance().DeliverPosted();
    if (self.isNull() || m_owner == nullptr) {
        return;
    }
    const UINT vk = platform::VirtualKeyFromToolkit(event->key());
    const bool wasDown = vk != 0 && !KeysDown().insert(vk).second;
    const LPARAM repeat = event->isAutoRepeat() || wasDown ? kKeyWasDown | 1 : 1;
    if (Offer(WM_KEYDOWN, vk, repeat) || self.isNull() || m_owner == nullptr) {
        return;
    }
    m_owner->SendMessage(WM_KEYDOWN, vk, repeat);
    const QByteArray text = event->text().toUtf8();
    if (self && m_owner != nullptr && text.size() == 1) {
        m_owner->SendMessage(WM_CHAR, static_cast<unsigned char>(text[0]), repeat);
    }
}

// A held key repeats its press only; the release comes once, when the key comes up.
void WndWidget::keyReleaseEvent(QKeyEvent* event) {
    if (m_owner == nullptr || event->isAutoRepeat()) {
        return;
    }
    const UINT vk = platform::VirtualKeyFromToolkit(event->key());
    KeysDown().erase(vk);
    if (!Offer(WM_KEYUP, vk, 1) && m_owner != nullptr) {
        m_owner->SendMessage(WM_KEYUP, vk, 1);
    }
}

// The toolkit hands a window's activation down to every widget in it. Keys that come up
// while another window has the keyboard are never heard: they count as up.
bool WndWidget::event(QEvent* event) {
    const QEvent::Type type = event->type();
    // A press on a disabled control goes nowhere: its window must not take it for its own (a
    // window that moves when dragged would start moving from under a key that does not act).
    if (!isEnabled() && parentWidget() != nullptr &&
        (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
         type == QEvent::MouseButtonRelease)) {
        event->accept();
        return true;
    }
    if (type == QEvent::WindowDeactivate) {
        KeysDown().clear();
    }
    if ((type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) &&
        m_owner != nullptr) {
        m_owner->SendMessage(WM_ACTIVATE, type == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE);
    }
    return QWidget::event(event);
}

void WndWidget::showEvent(QShowEvent*) {
    if (m_owner != nullptr) {
        m_owner->SendMessage(WM_SHOWWINDOW, TRUE);
    }
}

void WndWidget::hideEvent(QHideEvent*) {
    if (m_owner != nullptr) {
        m_owner->SendMessage(WM_SHOWWINDOW, FALSE);
    }
}

void WndWidget::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (m_owner != nullptr) {
        m_owner->SendMessage(WM_CLOSE);
    }
}

WndWidget* WndWidget::Target(QMouseEvent* event) {
    if (CWnd::GetCapture() != nullptr && CWnd::GetCapture()->m_native->widget != nullptr) {
        return dynamic_cast<WndWidget*>(CWnd::GetCapture()->m_native->widget);
    }
    if (rect().contains(event->position().toPoint())) {
        return this;
    }
    QWidget* under = QApplication::widgetAt(event->globalPosition().toPoint());
    return dynamic_cast<WndWidget*>(under);
}

// The window and then its ancestors may take a key before it is delivered.
bool WndWidget::Offer(UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{m_owner, message, wParam, lParam};
    for (CWnd* wnd = m_owner; wnd != nullptr; wnd = wnd->GetParent()) {
        if (wnd->PreTranslateMessage(&msg)) {
            return true;
        }
    }
    return false;
}

void WndWidget::Deliver(UINT message, QMouseEvent* event, WndWidget* target) {
    if (message == 0 || target == nullptr || target->m_owner == nullptr ||
        !target->m_owner->IsWindowEnabled()) {
        return;
    }
    // Messages posted before this input are handled before it, and may end the target.
    QPointer<WndWidget> alive(target);
    MessageLoop::Instance().DeliverPosted();
    if (alive.isNull() || target->m_owner == nullptr) {
        return;
    }
    const QPoint local = target->mapFromGlobal(event->globalPosition().toPoint());
    target->m_owner->SendMessage(message, MouseFlags(event->buttons(), event->modifiers()),
                                 MAKELPARAM(local.x(), local.y()));
}

} // namespace platform
