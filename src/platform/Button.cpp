#include "platform/Button.h"

#include <QPushButton>

BOOL CButton::Create(const std::string& caption, DWORD dwStyle, const CRect& rect, CWnd* pParent,
                     UINT nID) {
    return CWnd::Create(dwStyle | WS_CHILD, rect, pParent, nID, caption);
}

void CButton::Click() {
    if (GetParent() != nullptr && IsWindowEnabled()) {
        GetParent()->SendMessage(WM_COMMAND,
                                 MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), BN_CLICKED),
                                 reinterpret_cast<LPARAM>(this));
    }
}

QWidget* CButton::CreateWidget(QWidget* parent) {
    auto* button = new QPushButton(QString::fromStdString(GetWindowText()), parent);
    QObject::connect(button, &QPushButton::clicked, [this] { Click(); });
    return button;
}
