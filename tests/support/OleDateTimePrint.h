/*
 * Gives the test framework a printer for COleDateTime values: a valid one prints as zero-padded
 * date and time, and any other status prints "(invalid)".
 */
#pragma once
// Failure messages show date-times as "2026-03-03 10:00:00".

#include "platform/OleDateTime.h"

#include <cstdio>
#include <ostream>

inline void PrintTo(const COleDateTime& dt, std::ostream* os) {
    if (dt.GetStatus() != COleDateTime::valid) {
        *os << "(invalid)";
        return;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", dt.GetYear(), dt.GetMonth(),
                  dt.GetDay(), dt.GetHour(), dt.GetMinute(), dt.GetSecond());
    *os << text;
}
