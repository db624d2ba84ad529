/*
 * Reads back what Qt shows. Grab runs pending messages, renders the window's widget with its
 * children, and copies each pixel into a COLORREF, row by row. ShownRowCount and ShownRow ask the
 * item model behind a list's view. A list whose widget is not an item view shows zero rows and no
 * texts.
 */
#include "support/ToolkitView.h"

#include "platform/MessageLoop.h"
#include "platform/NativeWidget.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPixmap>

namespace toolkitview {
namespace {

const QAbstractItemModel* ModelOf(const CListCtrl& list) {
    // qobject_cast yields null for any widget that is not an item view.
    const auto* view = qobject_cast<const QAbstractItemView*>(platform::WidgetOf(&list));
    return view != nullptr ? view->model() : nullptr;
}

} // namespace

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

int ShownRowCount(const CListCtrl& list) {
    const QAbstractItemModel* model = ModelOf(list);
    return model != nullptr ? model->rowCount() : 0;
}

// One string per model column. A row out of range gives invalid indexes, whose data converts to
// empty strings.
std::vector<std::string> ShownRow(const CListCtrl& list, int nItem) {
    std::vector<std::string> texts;
    if (const QAbstractItemModel* model = ModelOf(list)) {
        for (int nCol = 0; nCol < model->columnCount(); ++nCol) {
            texts.push_back(model->index(nItem, nCol).data().toString().toStdString());
        }
    }
    return texts;
}

} // namespace toolkitview
