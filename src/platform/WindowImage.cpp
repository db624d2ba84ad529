#include "platform/WindowImage.h"

#include "platform/MessageLoop.h"
#include "platform/Wnd.h"

#include <QPixmap>
#include <QWidget>

namespace platform {

BOOL SaveWindowImage(CWnd* pWnd, const std::string& path) {
    if (pWnd == nullptr || pWnd->Widget() == nullptr) {
        return FALSE;
    }
    MessageLoop::Instance().ProcessPending();
    return pWnd->Widget()->grab().save(QString::fromStdString(path), "PNG") ? TRUE : FALSE;
}

} // namespace platform
