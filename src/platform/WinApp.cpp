#include "platform/WinApp.h"

#include "platform/AppEnvironment.h"
#include "platform/DisplayMode.h"
#include "platform/TerminationSignals.h"

namespace {

CWinApp* g_app = nullptr;
constexpr int kRefusedStartExitCode = 1;
// A run ended by signal n exits with 128 + n, as shells report it.
constexpr int kSignalExitBase = 128;

} // namespace

CWinApp::CWinApp() {
    g_app = this;
}

CWinApp::~CWinApp() {
    if (g_app == this) {
        g_app = nullptr;
    }
}

CWinApp* AfxGetApp() {
    return g_app;
}

int CWinApp::Run(int argc, char** argv) {
    platform::AppEnvironment environment(argc, argv);
    if (!InitInstance()) {
        ExitInstance();
        return kRefusedStartExitCode;
    }
    {
        // A request to end by signal closes the windows as a normal end does, and gives the
        // display its mode back first in case the closing cannot finish.
        const platform::TerminationSignals signals([](int signalNumber) {
            platform::RestoreDisplayMode();
            platform::AppEnvironment::Quit(kSignalExitBase + signalNumber);
        });
        m_nExitCode = environment.Exec();
    }
    return ExitInstance();
}
