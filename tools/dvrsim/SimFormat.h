#pragma once
// printf-style text for the simulator's log lines.

#include <string>

std::string SimFormat(const char* szFormat, ...) __attribute__((format(printf, 1, 2)));
