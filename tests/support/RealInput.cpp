/*
 * Drives windows in tests through Qt's own event delivery. Each helper maps the CWnd to its
 * widget, sends a mouse, key, leave, tooltip or activation event, and calls Settle so that
 * messages posted while the event was handled run before the helper returns. Virtual key codes
 * become Qt keys and key text through a small table and character ranges. HasFocus, FocusName and
 * ToolTipAt read the toolkit's state back.
 */
#include "support/RealInput.h"

#include "platform/MessageLoop.h"
#include "platform/NativeWidget.h"

#include <QApplication>
#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <QWidget>

namespace testinput {
namespace {

// Q_ASSERT checks only in debug builds; a window without a widget is a precondition of every
// helper.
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

// Only codes whose Qt key differs are listed. Any other code passes through the cast below, which
// fits letters and digits because Qt::Key_A is 'A' and Qt::Key_0 is '0'.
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

// The text the key would type without Shift: 'A' gives "a", '5' gives "5", space gives " ", and
// any other key carries no text.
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

// The focused widget of the top-level window takes the key, and the window itself takes it when
// nothing has focus.
QWidget& KeyTarget(CWnd& wnd) {
    QWidget* focus = WidgetOf(wnd).window()->focusWidget();
    return focus != nullptr ? *focus : WidgetOf(wnd);
}

void SendKey(CWnd& wnd, QEvent::Type type, UINT vk, Qt::KeyboardModifiers modifiers,
             bool bAutoRepeat) {
    QKeyEvent event(type, ToolkitKey(vk), modifiers, KeyText(vk), bAutoRepeat);
    // Marks the event as if the window system had sent it.
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::sendEvent(&KeyTarget(wnd), &event);
    Settle();
}

} // namespace

void Leave(CWnd& wnd) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(&WidgetOf(wnd), &event);
    Settle();
}

void Press(CWnd& wnd, CPoint point) {
    QTest::mousePress(&WidgetOf(wnd), Qt::LeftButton, Qt::NoModifier, At(point));
    Settle();
}

void Release(CWnd& wnd, CPoint point) {
    QTest::mouseRelease(&WidgetOf(wnd), Qt::LeftButton, Qt::NoModifier, At(point));
    Settle();
}

void Move(CWnd& wnd, CPoint point) {
    QTest::mouseMove(&WidgetOf(wnd), At(point));
    Settle();
}

void Click(CWnd& wnd, CPoint point) {
    Press(wnd, point);
    Release(wnd, point);
}

// A full click comes before the double-click event, so the widget first sees an ordinary press and
// release.
void DoubleClick(CWnd& wnd, CPoint point) {
    Click(wnd, point);
    QTest::mouseDClick(&WidgetOf(wnd), Qt::LeftButton, Qt::NoModifier, At(point));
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
    // Shift+Tab goes out as Key_Backtab, the key Qt reports for it. Only the press is sent.
    const Qt::Key key = vk == VK_TAB ? Qt::Key_Backtab : ToolkitKey(vk);
    QKeyEvent press(QEvent::KeyPress, key, Qt::ShiftModifier);
    QSpontaneKeyEvent::setSpontaneous(&press);
    QApplication::sendEvent(&KeyTarget(wnd), &press);
    Settle();
}

// True when the focused widget is the window's own widget or any descendant of it.
bool HasFocus(const CWnd& wnd) {
    const QWidget* focus = QApplication::focusWidget();
    const QWidget* widget = platform::WidgetOf(&wnd);
    return focus != nullptr && widget != nullptr &&
           (focus == widget || widget->isAncestorOf(focus));
}

std::string FocusName() {
    const QWidget* focus = QApplication::focusWidget();
    return focus != nullptr ? focus->objectName().toStdString() : std::string();
}

std::string ToolTipAt(CWnd& wnd, CPoint point) {
    QWidget& widget = WidgetOf(wnd);
    // childAt gives the deepest child under the point; the widget itself takes the event when no
    // child is there.
    QWidget* target = widget.childAt(At(point));
    if (target == nullptr) {
        target = &widget;
    }
    const QPoint global = widget.mapToGlobal(At(point));
    // What the toolkit sends once the pointer has rested: the widget under it shows its tip,
    // or passes the event on to its parent.
    QHelpEvent event(QEvent::ToolTip, target->mapFromGlobal(global), global);
    QApplication::sendEvent(target, &event);
    // The result is empty unless the event was accepted and a tip is actually visible.
    return event.isAccepted() && QToolTip::isVisible() ? QToolTip::text().toStdString()
                                                       : std::string();
}

void Deactivate(CWnd& wnd) {
    QWidget* window = WidgetOf(wnd).window();
    // Activating the window first makes the following reset a change away from this window,
    // whatever was active before.
    QApplication::setActiveWindow(window);
    QApplication::setActiveWindow(nullptr);
    Settle();
}

} // namespace testinput
