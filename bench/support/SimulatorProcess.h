#pragma once
// The recorder simulator as a program of its own, beside the benchmark: the client's process
// then holds only the client, and its CPU time is the client's alone.

#include <string>
#include <vector>

class SimulatorProcess {
public:
    SimulatorProcess() = default;
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess&) = delete;
    SimulatorProcess& operator=(const SimulatorProcess&) = delete;

    // Starts tavorin-dvrsim (found beside the benchmark) with these options and --port 0
    // --quiet; false with Error() set when it does not come up.
    bool Start(const std::vector<std::string>& options);
    int Port() const { return m_port; }
    const std::string& Error() const { return m_error; }
    // Ends it and waits for it.
    void Stop();

private:
    int m_pid = -1;
    int m_port = 0;
    std::string m_error;
};

// CPU seconds of the whole process, every thread of it.
double ProcessCpuSeconds();
