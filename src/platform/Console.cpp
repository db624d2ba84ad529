#include "platform/Console.h"

#include <cstdio>
#include <unistd.h>

namespace platform {

void Console::Open(const char* title, std::uint16_t columns, std::uint16_t rows) {
    m_open = true;
    if (isatty(STDERR_FILENO) != 0) {
        // Terminal title, then the requested size where the terminal honours it.
        std::fprintf(stderr, "\033]0;%s\007\033[8;%u;%ut", title, static_cast<unsigned>(rows),
                     static_cast<unsigned>(columns));
        std::fflush(stderr);
    }
}

void Console::Write(const char* text, std::size_t length) {
    if (m_open) {
        const ssize_t written = write(STDERR_FILENO, text, length);
        (void)written;
    }
}

} // namespace platform
