/*
 * Sends each line to standard output unless quiet, then to the sink if one was given; one mutex
 * keeps lines from different threads apart.
 */
#include "dvrsim/SimLog.h"

#include <cstdio>

SimLog::SimLog(bool bQuiet, Sink sink) : m_bQuiet(bQuiet), m_sink(std::move(sink)) {}

void SimLog::Line(const std::string& strLine) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bQuiet) {
        std::fprintf(stdout, "%s\n", strLine.c_str());
        std::fflush(stdout);
    }
    if (m_sink) {
        m_sink(strLine);
    }
}
