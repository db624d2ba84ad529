/*
 * Shows the toolkit's folder dialog, or calls the installed handler instead when one is set. The
 * handler lives in a function-local static shared by both functions.
 */
#include "platform/FolderPicker.h"

#include "platform/NativeWidget.h"
#include "platform/Wnd.h"

#include <QFileDialog>
#include <QWidget>

namespace {

platform::FolderPickerHandler& Handler() {
    static platform::FolderPickerHandler handler;
    return handler;
}

} // namespace

namespace platform {

void SetFolderPickerHandler(FolderPickerHandler handler) {
    Handler() = std::move(handler);
}

std::string BrowseForFolder(CWnd* pOwner, const std::string& title) {
    if (Handler()) {
        return Handler()(title);
    }
    const QString folder = QFileDialog::getExistingDirectory(
        pOwner != nullptr ? platform::WidgetOf(pOwner) : nullptr, QString::fromStdString(title));
    // A cancelled dialog gives an empty string.
    return folder.toStdString();
}

} // namespace platform
