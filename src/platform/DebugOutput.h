#pragma once
// Debugger traces: silent unless TAVORIN_DEBUG is set in the environment. When off, a trace
// costs one test of a cached flag; the arguments are never formatted.

namespace platform {

bool DebugOutputEnabled();
void DebugOutputWrite(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform

#define TRACE(...)                                                                                 \
    do {                                                                                           \
        if (::platform::DebugOutputEnabled()) {                                                    \
            ::platform::DebugOutputWrite(__VA_ARGS__);                                             \
        }                                                                                          \
    } while (0)
