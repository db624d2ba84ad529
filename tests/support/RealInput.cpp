#include "support/RealInput.h"

#include "platform/MessageLoop.h"
#include "platform/NativeWidget.h"

#include <QApplication>
#include <QHelpEvent>
#include <QListWidget>
#include <QTest>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

namespace testinput {
namespace {

QWidget& WidgetOf(CWnd& wnd) {
    QWidget* widget = platform::WidgetOf(&wnd);
    Q_ASSERT(widget != nullptr);
    return *widget;
}

QPoint At(CPoint point) {
    return QPoint(point.x, point.y);
}

// Input sent through the toolkit is handled at once; what it posted follows.
void Settle() {
    platform::MessageLoop::Instance().ProcessPending();
}

struct KeyName {
    UINT vk;
    Qt::Key key;
};

constexpr KeyName kKeys[] = {
    {VK_BACK, Qt::Key_Backspace}, {VK_TAB, Qt::Key_Tab},     {VK_RETURN, Qt::Key_Return},
    {VK_ESCAPE, Qt::Key_Escape},  {VK_SPACE, Qt::Key_Space}, {VK_LEFT, Qt::Key_Left},
    {VK_UP, Qt::Key_Up},          {VK_RIGHT, Qt::Key_Right}, {VK_DOWN, Qt::Key_Down},
    {VK_F11, Qt::Key_F11},
};

Qt::Key ToolkitKey(UINT vk) {
    for (const KeyName& name : kKeys) {
        if (name.vk == vk) {
            return name.key;
        }
    }
    return static_cast<Qt::Key>(vk);
}

QString KeyText(UINT vk) {
    if (vk == VK_SPACE) {
        return QStringLiteral(" ");
    }
    if ((vk >= '0' && vk <= '9') || vk == '.') {
        return QString(QChar(static_cast<char16_t>(vk)));
    }
    if (vk >= 'A' && vk <= 'Z') {
        return QString(QChar(static_cast<char16_t>(vk - 'A' + 'a')));
    }
    return QString();
}

// A person types into the active window.
QWidget& KeyTarget(CWnd& wnd) {
    QWidget* window = WidgetOf(wnd).window();
    if (!window->isActiveWindow()) {
        QApplication::setActiveWindow(window);
    }
    QWidget* focus = window->focusWidget();
    return focus != nullptr ? *focus : WidgetOf(wnd);
}

void SendKey(CWnd& wnd, QEvent::Type type, UINT vk, Qt::KeyboardModifiers modifiers,
             bool bAutoRepeat) {
    QKeyEvent event(type, ToolkitKey(vk), modifiers, KeyText(vk), bAutoRepeat);
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(&KeyTarget(wnd), &event);
    Settle();
}

// Mouse input enters at the top-level window, as the desktop delivers it: the toolkit finds
// the widget under the pointer and keeps a pressed button's input with the widget it went down
// on.
struct WindowPoint {
    QWindow* window;
    QPoint point;
};

WindowPoint InWindow(CWnd& wnd, CPoint point) {
    QWidget& widget = WidgetOf(wnd);
    QWidget* top = widget.window();
    Q_ASSERT(top->windowHandle() != nullptr);
    return {top->windowHandle(), widget.mapTo(top, At(point))};
}

} // namespace

void Leave(CWnd& wnd) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&WidgetOf(wnd), &event);
    Settle();
}

void Press(CWnd& wnd, CPoint point) {
    const WindowPoint at = InWindow(wnd, point);
    QTest::mousePress(at.window, Qt::LeftButton, Qt::NoModifier, at.point);
    Settle();
}

void Release(CWnd& wnd, CPoint point) {
    const WindowPoint at = InWindow(wnd, point);
    QTest::mouseRelease(at.window, Qt::LeftButton, Qt::NoModifier, at.point);
    Settle();
}

void Move(CWnd& wnd, CPoint point) {
    const WindowPoint at = InWindow(wnd, point);
    QTest::mouseMove(at.window, at.point);
    Settle();
}

void Click(CWnd& wnd, CPoint point) {
    Press(wnd, point);
    Release(wnd, point);
}

void DoubleClick(CWnd& wnd, CPoint point) {
    const WindowPoint at = InWindow(wnd, point);
    QTest::mouseDClick(at.window, Qt::LeftButton, Qt::NoModifier, at.point);
    Settle();
}

void KeyDown(CWnd& wnd, UINT vk, bool bAutoRepeat) {
    SendKey(wnd, QEvent::KeyPress, vk, Qt::NoModifier, bAutoRepeat);
}

void KeyUp(CWnd& wnd, UINT vk, bool bAutoRepeat) {
    SendKey(wnd, QEvent::KeyRelease, vk, Qt::NoModifier, bAutoRepeat);
}

void Key(CWnd& wnd, UINT vk) {
    KeyDown(wnd, vk);
    KeyUp(wnd, vk);
}

void KeyWithShift(CWnd& wnd, UINT vk) {
    const Qt::Key key = vk == VK_TAB ? Qt::Key_Backtab : ToolkitKey(vk);
    QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier);
    QSpontaneKeyEvent::setSpontaneous(&press);
    QApplication::sendEvent(&KeyTarget(wnd), &press);
    Settle();
}

bool HasFocus(const CWnd& wnd) {
    const QWidget* widget = platform::WidgetOf(&wnd);
    const QWidget* focus = widget != nullptr ? widget->window()->focusWidget() : nullptr;
    return focus != nullptr && (focus == widget || widget->isAncestorOf(focus));
}

std::string FocusName(const CWnd& wnd) {
    const QWidget* focus = platform::WidgetOf(&wnd)->window()->focusWidget();
    return focus != nullptr ? focus->objectName().toStdString() : std::string();
}

CPoint ListItemPoint(const CWnd& list, int nIndex) {
    const auto* widget = qobject_cast<const QListWidget*>(platform::WidgetOf(&list));
    Q_ASSERT(widget != nullptr);
    const QRect item = widget->visualItemRect(widget->item(nIndex));
    const QPoint centre = widget->viewport()->mapTo(widget, item.center());
    return CPoint(centre.x(), centre.y());
}

std::string ToolTipAt(CWnd& wnd, CPoint point) {
    QWidget& widget = WidgetOf(wnd);
    QWidget* target = widget.childAt(At(point));
    if (target == nullptr) {
        target = &widget;
    }
    const QPoint global = widget.mapToGlobal(At(point));
    // What the toolkit sends once the pointer has rested: the widget under it shows its tip,
    // or passes the event on to its parent.
    QHelpEvent event(QEvent::ToolTip, target->mapFromGlobal(global), global);
    QApplication::sendEvent(target, &event);
    return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text().toStdString()
                                                       : std::string();
}

void Deactivate(CWnd& wnd) {
    QWidget* window = WidgetOf(wnd).window();
    QApplication::setActiveWindow(window);
    QApplication::setActiveWindow(nullptr);
    Settle();
}

std::string FrameOffers(const CWnd& wnd) {
    const QWidget* window = platform::WidgetOf(&wnd)->window();
    const Qt::WindowFlags flags = window->windowFlags();
    std::string offers = (flags & Qt::FramelessWindowHint) != 0 ? "frameless" : "title";
    // Without the customising hint the desktop decorates as it likes: everything.
    const bool bCustom = (flags & Qt::CustomizeWindowHint) != 0;
    const auto Offer = [&](Qt::WindowType hint, const char* word) {
        if (!bCustom || (flags & hint) != 0) {
            offers += std::string(" ") + word;
        }
    };
    if ((flags & Qt::FramelessWindowHint) == 0) {
        Offer(Qt::WindowCloseButtonHint, "close");
        Offer(Qt::WindowMinimizeButtonHint, "minimise");
        Offer(Qt::WindowMaximizeButtonHint, "maximise");
    }
    if (window->minimumSize() != window->maximumSize()) {
        offers += " resizable";
    }
    return offers;
}

} // namespace testinput
