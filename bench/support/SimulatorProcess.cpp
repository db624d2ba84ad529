/*
 * Runs the tavorin-dvrsim program found next to the running executable as a child process, with an
 * ephemeral port and quiet output plus any extra options, and reads the port it chooses from the
 * first line it writes to stdout. Stop sends SIGTERM and reaps the child, and the destructor calls
 * it, so Start then Stop can repeat on one object. ProcessCpuSeconds reports the user plus system
 * CPU time of the whole process.
 */
#include "support/SimulatorProcess.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

namespace {

// readlink does not add a terminating zero, so the string is built from its length; on failure the
// empty path has no slash and gives ".".
std::string ProgramFolder() {
    char path[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    std::string folder = n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
    const std::size_t slash = folder.rfind('/');
    return slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
}

} // namespace

SimulatorProcess::~SimulatorProcess() {
    Stop();
}

bool SimulatorProcess::Start(const std::vector<std::string>& options) {
    const std::string program = ProgramFolder() + "/tavorin-dvrsim";
    std::vector<std::string> args = {program, "--port", "0", "--quiet"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int out[2];
    if (pipe(out) != 0) {
        m_error = "no pipe";
        return false;
    }
    m_pid = fork();
    // In the child stdout goes into the pipe; _exit(127) after a failed execv skips the parent's
    // atexit handlers and stdio flushes.
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // The parent drops its write end so the read loop sees end of file if the child exits without
    // a newline.
    close(out[1]);
    if (m_pid < 0) {
        close(out[0]);
        m_error = "no fork";
        return false;
    }
    // The first line it prints is its port.
    std::string line;
    char c = 0;
    while (read(out[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    close(out[0]);
    m_port = std::atoi(line.c_str());
    // An empty or non-numeric line gives atoi 0, so the child is stopped and reaped here.
    if (m_port <= 0) {
        m_error = "tavorin-dvrsim did not start (" + program + ")";
        Stop();
        return false;
    }
    return true;
}

void SimulatorProcess::Stop() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

// Sums both times, e.g. 1 s + 250000 us user and 0 s + 500000 us system give 1.75.
double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}
