/*
 * Formats printf-style arguments into a string, cut to 255 characters by the fixed buffer.
 */
#include "dvrsim/SimFormat.h"

#include <cstdarg>
#include <cstdio>

std::string SimFormat(const char* szFormat, ...) {
    char szText[256];
    va_list args;
    va_start(args, szFormat);
    std::vsnprintf(szText, sizeof(szText), szFormat, args);
    va_end(args);
    return szText;
}
