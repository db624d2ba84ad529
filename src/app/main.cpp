/*
 * Handles one optional command-line word. --version and --help print their text and return 0
 * before the application object exists; --no-connect turns off session restore, and every other
 * command line runs the application with the arguments unchanged.
 */
#include "app/Tavorin.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kVersionOption = "--version";
constexpr std::string_view kHelpOption = "--help";
constexpr std::string_view kNoConnectOption = "--no-connect";
constexpr const char* kUsage =
    "usage: tavorin [--help | --version | --no-connect]\n"
    "Shows the cameras of a networked four-channel video recorder live and plays back its\n"
    "recordings. Sites are added in Setting; Connect picks one. A client that was connected\n"
    "when it ended connects to the same site again when it starts.\n"
    "\n"
    "  --help        print this text and exit\n"
    "  --version     print the version and exit\n"
    "  --no-connect  start without connecting, whatever the last session did\n";

} // namespace

int main(int argc, char** argv) {
    // Answered before any window exists, so it works without a display.
    if (argc == 2 && argv[1] == kVersionOption) {
        std::printf("tavorin %s\n", TAVORIN_VERSION);
        return 0;
    }
    if (argc == 2 && argv[1] == kHelpOption) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    CTavorinApp app;
    if (argc == 2 && argv[1] == kNoConnectOption) {
        app.SetRestoreSession(FALSE);
    }
    return app.Run(argc, argv);
}
