#pragma once
// The simulator's conversation log: one line per received packet and per notable event, to
// standard output unless quiet, and to a sink a test may give. Safe from any thread.

#include <functional>
#include <mutex>
#include <string>

class SimLog {
public:
    using Sink = std::function<void(const std::string&)>;

    SimLog(bool bQuiet, Sink sink);
    void Line(const std::string& strLine);

private:
    bool m_bQuiet;
    Sink m_sink;
    std::mutex m_mutex;
};
