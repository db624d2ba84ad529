#pragma once
// Where tests leave screenshots of what they drew: dialogs/ beside the test program, created on
// first use.

#include <filesystem>

inline std::filesystem::path ScreenshotDir() {
    const std::filesystem::path dir =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "dialogs";
    std::filesystem::create_directories(dir);
    return dir;
}
