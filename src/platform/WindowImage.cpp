/*
 * Writes what a window shows now into a PNG file by grabbing its toolkit widget, child widgets
 * included; a window without a widget gives FALSE.
 */
#include "platform/WindowImage.h"

#include "platform/MessageLoop.h"
#include "platform/NativeWidget.h"
#include "platform/Wnd.h"

#include <QPixmap>
#include <QWidget>

namespace platform {

BOOL SaveWindowImage(CWnd* pWnd, const std::string& path) {
    if (pWnd == nullptr || platform::WidgetOf(pWnd) == nullptr) {
        return FALSE;
    }
    // Lets queued work run first so the grab shows the latest painting.
    MessageLoop::Instance().ProcessPending();
    return platform::WidgetOf(pWnd)->grab().save(QString::fromStdString(path), "PNG") ? TRUE
                                                                                      : FALSE;
}

} // namespace platform
