/*
 * Formats trace lines into a fixed buffer and copies each one to the console, if one is open, and
 * to the log file, if one is open.
 */
#include "platform/TraceConsole.h"

#include "platform/Console.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr int kTraceLineSize = 300;

platform::Console* g_console = nullptr;
std::FILE* g_logFile = nullptr;

} // namespace

void OpenTraceConsole(std::uint16_t columns, std::uint16_t rows, const char* logFileName) {
    // The console lives until the program exits; opening again reuses the same object.
    static platform::Console console;
    console.Open("Debug Window", columns, rows);
    g_console = &console;
    if (g_logFile != nullptr) {
        std::fclose(g_logFile);
        g_logFile = nullptr;
    }
    if (logFileName != nullptr) {
        g_logFile = std::fopen(logFileName, "w");
    }
}

void CloseTraceConsole() {
    g_console = nullptr;
    if (g_logFile != nullptr) {
        std::fclose(g_logFile);
        g_logFile = nullptr;
    }
}

int WriteTrace(const char* format, ...) {
    char line[kTraceLineSize];
    va_list args;
    va_start(args, format);
    const int wanted = std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    if (wanted < 0) {
        return 0;
    }
    // Lines that are too long are cut to 299 bytes, the buffer less its terminator; the returned
    // count is what was written, and 0 when formatting fails.
    const int length = wanted < kTraceLineSize ? wanted : kTraceLineSize - 1;
    if (g_console != nullptr) {
        g_console->Write(line, static_cast<std::size_t>(length));
    }
    if (g_logFile != nullptr) {
        std::fwrite(line, 1, static_cast<std::size_t>(length), g_logFile);
        // Flushed after every line, so the log stays complete if the process dies.
        std::fflush(g_logFile);
    }
    return length;
}
