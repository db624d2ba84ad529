#include "app/Tavorin.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr std::string_view kVersionOption = "--version";

} // namespace

int main(int argc, char** argv) {
    // Answered before any window exists, so it works without a display.
    if (argc == 2 && argv[1] == kVersionOption) {
        std::printf("tavorin %s\n", TAVORIN_VERSION);
        return 0;
    }
    CTavorinApp app;
    return app.Run(argc, argv);
}
