/*
 * Shows a modal box with Qt, or returns the installed handler's answer without showing anything.
 * The icon and the button set are read from separate nibbles of type, and the pressed button is
 * mapped back to an ID code.
 */
#include "platform/MessageBox.h"

#include "platform/NativeWidget.h"
#include "platform/Wnd.h"

#include <QMessageBox>
#include <QWidget>

namespace {

// A function-local static, so the handler exists on first use whatever the order of static
// initialisation.
platform::MessageBoxHandler& Handler() {
    static platform::MessageBoxHandler handler;
    return handler;
}

} // namespace

namespace platform {

void SetMessageBoxHandler(MessageBoxHandler handler) {
    Handler() = std::move(handler);
}

} // namespace platform

int MessageBox(CWnd* pOwner, const std::string& text, const std::string& caption, UINT type) {
    if (Handler()) {
        return Handler()(text, caption, type);
    }
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The icon sits in bits 4–7. For example, MB_YESNO | MB_ICONQUESTION is 0x24: the icon nibble
    // is 0x20, which gives Question, and the button nibble is 0x04, which gives Yes/No.
    switch (type & 0xF0) {
    case MB_ICONERROR:
        icon = QMessageBox::Critical;
        break;
    case MB_ICONQUESTION:
        icon = QMessageBox::Question;
        break;
    case MB_ICONWARNING:
        icon = QMessageBox::Warning;
        break;
    case MB_ICONINFORMATION:
        icon = QMessageBox::Information;
        break;
    default:
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // Only OK/Cancel and Yes/No are recognised; any other button value, including MB_OK, leaves a
    // single Ok button.
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MB_YESNO:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    default:
        break;
    }
    QMessageBox box(icon, QString::fromUtf8(caption.c_str()), QString::fromUtf8(text.c_str()),
                    buttons, pOwner != nullptr ? platform::WidgetOf(pOwner) : nullptr);
    // Any result other than Cancel, Yes or No is reported as IDOK.
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDOK;
    }
}
