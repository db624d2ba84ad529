#pragma once
// The application object: start-up, the main window, the run and the exit.

#include "platform/Types.h"

class CWnd;

// The framework's About command.
constexpr UINT ID_APP_ABOUT = 57664;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Nonzero to run, 0 to quit at once.
    virtual BOOL InitInstance() { return TRUE; }
    // The exit code of the run.
    virtual int ExitInstance() { return m_nExitCode; }

    // InitInstance, the message loop, ExitInstance; returns the process exit code. A refused
    // start exits with 1.
    int Run(int argc, char** argv);

    // A command the windows leave to the application; TRUE when handled.
    virtual BOOL OnCommand(UINT) { return FALSE; }

    CWnd* m_pMainWnd = nullptr;

protected:
    int m_nExitCode = 0;
};

CWinApp* AfxGetApp();
