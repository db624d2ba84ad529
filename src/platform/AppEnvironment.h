#pragma once
// The process-wide environment the windows need: the toolkit's application object. Create one
// at the start of main(), before any window; it lives until main() returns.

#include <memory>

namespace platform {

class AppEnvironment {
public:
    AppEnvironment(int& argc, char** argv);
    ~AppEnvironment();
    AppEnvironment(const AppEnvironment&) = delete;
    AppEnvironment& operator=(const AppEnvironment&) = delete;

    // Runs the toolkit's event loop until Quit(); returns the exit code.
    static int Exec();
    static void Quit(int exitCode);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
