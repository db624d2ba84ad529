/*
 * Backs the TRACE macro: the environment switch is read once and cached, and each trace is
 * printf-formatted to standard error.
 */
#include "platform/DebugOutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace platform {

bool DebugOutputEnabled() {
    static const bool enabled = std::getenv("TAVORIN_DEBUG") != nullptr;
    return enabled;
}

void DebugOutputWrite(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

} // namespace platform
