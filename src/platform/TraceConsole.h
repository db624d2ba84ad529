#pragma once
// The trace console: state lines of the link and the archive window. Until OpenTraceConsole is
// called (nothing in the program calls it; a developer does, when hunting a fault) every line is
// formatted and dropped.

#include <cstdint>

// Opening again replaces the log file of the previous opening.
void OpenTraceConsole(std::uint16_t columns, std::uint16_t rows, const char* logFileName);
// Back to dropping every line; closes the log file.
void CloseTraceConsole();
int WriteTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
