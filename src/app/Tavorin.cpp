/*
 * Starts and ends the application. InitInstance first takes the single-instance lock and registers
 * skin resources, then creates the document, frame and view in that order; any failure ends
 * startup with FALSE. After that it sets the link's decode workers, shows the frame and may
 * restore the last session. ExitInstance releases these in reverse before handing over to CWinApp.
 */
#include "app/Tavorin.h"

#include "app/AboutDlg.h"
#include "app/MainFrm.h"
#include "app/TavorinDoc.h"
#include "link/RemoteControl.h"
#include "monitor/TavorinView.h"
#include "platform/MessageBox.h"
#include "res/SkinResources.h"

namespace {

constexpr UINT kViewId = 0xE900; // the framework's first pane id

} // namespace

CTavorinApp::CTavorinApp() = default;

CTavorinApp::~CTavorinApp() = default;

BOOL CTavorinApp::InitInstance() {
    // Both refusals report in a message box and return FALSE before any window exists: a lock held
    // elsewhere shows kAnotherInstanceText, and a failure shows the lock's own error text.
    switch (m_instanceLock.Acquire(kInstanceName)) {
    case platform::SingleInstance::Result::kAcquired:
        break;
    case platform::SingleInstance::Result::kHeldElsewhere:
        MessageBox(nullptr, kAnotherInstanceText, kErrorCaption, MB_OK | MB_ICONERROR);
        return FALSE;
    case platform::SingleInstance::Result::kFailed:
        MessageBox(nullptr, m_instanceLock.ErrorText(), kErrorCaption, MB_OK | MB_ICONERROR);
        return FALSE;
    }
    RegisterSkinResources();
    m_pDoc = std::make_unique<CTavorinDoc>();
    if (!m_pDoc->OnNewDocument()) {
        return FALSE;
    }
    m_pFrame = std::make_unique<CMainFrame>();
    if (!m_pFrame->LoadFrame(kWindowTitle)) {
        return FALSE;
    }
    // The view is created with the frame as its parent, so the frame has to be loaded before it.
    m_pView = std::make_unique<CTavorinView>();
    if (!m_pView->CreateView(m_pFrame.get(), kViewId)) {
        return FALSE;
    }
    // Link() can be null; the worker count is set only when a link exists.
    if (m_pView->Link() != nullptr) {
        m_pView->Link()->SetDecodeWorkers(CRemoteControl::DefaultDecodeWorkers());
    }
    m_pMainWnd = m_pFrame.get();
    m_pFrame->ShowWindow(SW_SHOWNORMAL);
    m_pFrame->UpdateWindow();
    // Restoring runs only after the frame is shown, and is skipped when main() turned it off for
    // --no-connect.
    if (m_bRestoreSession) {
        m_pView->RestoreSession();
    }
    return TRUE;
}

int CTavorinApp::ExitInstance() {
    // The view is dropped before its parent frame, and m_pMainWnd is cleared so nothing still
    // points at the freed frame.
    m_pView.reset();
    m_pFrame.reset();
    m_pMainWnd = nullptr;
    m_instanceLock.Release();
    return CWinApp::ExitInstance();
}

BOOL CTavorinApp::OnCommand(UINT nID) {
    if (nID == ID_APP_ABOUT) {
        OnAppAbout();
        return TRUE;
    }
    return CWinApp::OnCommand(nID);
}

void CTavorinApp::OnAppAbout() {
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}
