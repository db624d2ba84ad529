/*
 * Maps the two standard cursor identifiers onto toolkit shapes. A cursor handle is the identifier
 * itself. 0 or any other value removes the window's own cursor, so the parent's cursor shows.
 */
#include "platform/Cursor.h"

#include "platform/NativeWidget.h"
#include "platform/Wnd.h"

#include <QCursor>
#include <QWidget>

HCURSOR LoadStandardCursor(UINT nCursorId) {
    switch (nCursorId) {
    case IDC_ARROW:
    case IDC_CROSS:
        return nCursorId;
    default:
        return 0;
    }
}

namespace platform {

void SetWindowCursor(CWnd* pWnd, HCURSOR hCursor) {
    QWidget* widget = pWnd != nullptr ? platform::WidgetOf(pWnd) : nullptr;
    if (widget == nullptr) {
        return;
    }
    switch (hCursor) {
    case IDC_ARROW:
        widget->setCursor(Qt::ArrowCursor);
        break;
    case IDC_CROSS:
        widget->setCursor(Qt::CrossCursor);
        break;
    default:
        widget->unsetCursor();
        break;
    }
}

} // namespace platform
