#pragma once
// The application object: one running instance per user, the frame with its one view.

#include "platform/SingleInstance.h"
#include "platform/WinApp.h"

#include <memory>

class CMainFrame;
class CTavorinDoc;
class CTavorinView;

class CTavorinApp : public CWinApp {
public:
    static constexpr const char* kInstanceName = "Tavorin";
    static constexpr const char* kAppTitle = "Tavorin4";
    static constexpr const char* kWindowTitle = "Tavorin";
    static constexpr const char* kAnotherInstanceText = "Another instance of this program exists";
    static constexpr const char* kErrorCaption = "ERROR";

    CTavorinApp();
    ~CTavorinApp() override;

    // Whether the start connects again when the last session ended connected.
    void SetRestoreSession(BOOL bRestore) { m_bRestoreSession = bRestore; }

    BOOL InitInstance() override;
    int ExitInstance() override;
    BOOL OnCommand(UINT nID) override;
    void OnAppAbout();

private:
    platform::SingleInstance m_instanceLock;
    std::unique_ptr<CTavorinDoc> m_pDoc;
    std::unique_ptr<CMainFrame> m_pFrame;
    std::unique_ptr<CTavorinView> m_pView;
    BOOL m_bRestoreSession = TRUE;
};
