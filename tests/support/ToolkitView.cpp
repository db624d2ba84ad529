#include "support/ToolkitView.h"

#include "platform/MessageLoop.h"
#include "platform/NativeWidget.h"

#include <QImage>
#include <QPixmap>

namespace toolkitview {

Pixels Grab(CWnd& wnd) {
    platform::MessageLoop::Instance().ProcessPending();
    const QImage image =
        platform::WidgetOf(&wnd)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    Pixels pixels;
    pixels.width = image.width();
    pixels.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = image.pixel(x, y);
            pixels.colors.push_back(RGB(static_cast<BYTE>(qRed(rgb)),
                                        static_cast<BYTE>(qGreen(rgb)),
                                        static_cast<BYTE>(qBlue(rgb))));
        }
    }
    return pixels;
}

} // namespace toolkitview
