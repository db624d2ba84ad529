#pragma once
// The toolkit widget standing for a window. Private to the platform: the windows' public headers
// name only this type, never the toolkit's own.

#include "platform/Wnd.h"

#include <QWidget>

namespace platform {

struct NativeWidget {
    // Converts both ways, so that the platform's controls create and parent toolkit widgets
    // as they are.
    NativeWidget(QWidget* w = nullptr) : widget(w) {}
    operator QWidget*() const { return widget; }

    QWidget* widget;

    static QWidget* Of(const CWnd* wnd) { return wnd->m_native->widget; }
};

inline QWidget* WidgetOf(const CWnd* wnd) {
    return NativeWidget::Of(wnd);
}

} // namespace platform
