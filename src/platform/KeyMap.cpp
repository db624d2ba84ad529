#include "platform/KeyMap.h"

#include "platform/Messages.h"

#include <Qt>

namespace platform {

UINT VirtualKeyFromToolkit(int toolkitKey) {
    switch (toolkitKey) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_F11:
        return VK_F11;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    default:
        // Letters come as capitals, digits and the space as themselves, as virtual keys do.
        return toolkitKey >= 0x20 && toolkitKey < 0x7F ? static_cast<UINT>(toolkitKey) : 0;
    }
}

} // namespace platform
