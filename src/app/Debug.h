#pragma once
// The trace console: state lines of the link and the archive window. Until OpenTraceConsole is
// called (nothing in the program calls it; a developer does, when hunting a fault) every line is
// formatted and dropped.

#include <cstdint>

void OpenTraceConsole(std::uint16_t columns, std::uint16_t rows, const char* logFileName);
int WriteTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
