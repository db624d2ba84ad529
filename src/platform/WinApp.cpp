#include "platform/WinApp.h"

#include "platform/AppEnvironment.h"

namespace {

CWinApp* g_app = nullptr;
constexpr int kRefusedStartExitCode = 1;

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
    m_nExitCode = environment.Exec();
    return ExitInstance();
}
