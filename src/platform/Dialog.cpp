#include "platform/Dialog.h"

#include "platform/MessageLoop.h"

#include <QEventLoop>
#include <QWidget>

namespace {

platform::ModalHook& Hook() {
    static platform::ModalHook hook;
    return hook;
}

} // namespace

namespace platform {

void SetModalHook(ModalHook hook) {
    Hook() = std::move(hook);
}

} // namespace platform

int CDialog::DoModal() {
    const CSize size = GetDialogSize();
    CRect owner;
    if (m_pParentWnd != nullptr && m_pParentWnd->IsCreated()) {
        m_pParentWnd->GetWindowRect(&owner);
    } else {
        const CSize screen = GetScreenSize();
        owner = CRect(0, 0, screen.cx, screen.cy);
    }
    const int x = owner.left + (owner.Width() - size.cx) / 2;
    const int y = owner.top + (owner.Height() - size.cy) / 2;
    SetBackgroundColor(RGB(236, 236, 236));
    if (!Create(WS_POPUP, CRect(x, y, x + size.cx, y + size.cy), nullptr, m_nTemplateId,
                GetDialogTitle())) {
        return -1;
    }
    m_result = IDCANCEL;
    m_running = true;
    if (!OnInitDialog()) {
        m_running = false;
    }
    ShowWindow(SW_SHOW);
    if (Widget() != nullptr) {
        Widget()->setWindowModality(Qt::ApplicationModal);
    }
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    if (loop.IsVirtualTime()) {
        loop.ProcessPending();
        if (m_running && Hook()) {
            Hook()(*this);
            loop.ProcessPending();
        }
        if (m_running) {
            m_running = false;
        }
    } else {
        QEventLoop nested;
        while (m_running) {
            nested.processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    DestroyWindow();
    return m_result;
}

void CDialog::EndDialog(int nResult) {
    m_result = nResult;
    m_running = false;
}

void CDialog::OnKeyDown(UINT nChar, UINT, UINT) {
    if (nChar == VK_ESCAPE) {
        OnCancel();
    } else if (nChar == VK_RETURN) {
        OnOK();
    }
}
