#pragma once
// The recorder simulator: listens on 127.0.0.1 only, serves each client connection on one
// thread of its own (a poll loop), and stops cleanly. Tests run it in-process; tavorin-dvrsim
// runs it from the command line.

#include "dvrsim/DvrSimCounters.h"
#include "dvrsim/DvrSimOptions.h"
#include "dvrsim/PtzView.h"
#include "dvrsim/SimArchive.h"
#include "platform/Types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class SimConnection;
class SimRecorder;

class DvrSimulator {
public:
    // Connections served at once; further ones are accepted and closed at once.
    static constexpr int MAX_CONNECTIONS = 8;

    explicit DvrSimulator(const DvrSimOptions& options);
    ~DvrSimulator();
    DvrSimulator(const DvrSimulator&) = delete;
    DvrSimulator& operator=(const DvrSimulator&) = delete;

    // Binds, prepares the pictures and starts the loop thread. False with Error() on failure.
    bool Start();
    // Ends the loop, closes every connection and the listener. Safe to call twice.
    void Stop();
    WORD Port() const { return m_wPort; }
    const std::string& Error() const { return m_strError; }

    // Fault control while running.
    void SetFaults(const DvrSimFaults& faults);
    void Stall();
    void Resume();

    DvrSimCounters Counters() const;
    // Waits (bounded) until the counters satisfy the condition; false on timeout.
    bool WaitUntil(const std::function<bool(const DvrSimCounters&)>& condition,
                   int nTimeoutMs) const;
    // Where a camera looks now.
    PtzView CameraView(int nChannel) const;
    // The archive as a client sees it now: first and last recorded moments and the gaps.
    std::int64_t ArchiveFirst() const;
    std::int64_t ArchiveLast() const;
    std::vector<ArchiveSpan> ArchiveGaps() const;

private:
    void Run();
    void Wake();
    void AcceptAll();
    // Listens on 127.0.0.1 at the port (0: one the system picks); returns the port it listens
    // on, 0 on failure.
    WORD Listen(int nPort);
    // Goes down or up again as the reboot fault says; returns when that is next due.
    std::int64_t Reboot(std::int64_t nNowUs);

    DvrSimOptions m_options;
    std::unique_ptr<SimRecorder> m_pRecorder;
    int m_nListenSocket;
    int m_wakePipe[2];
    WORD m_wPort;
    std::string m_strError;
    std::atomic<bool> m_bRunning;
    std::thread m_thread;
    std::vector<std::unique_ptr<SimConnection>> m_connections;
    int m_nNextConnectionId;
    std::int64_t m_nStartUs = 0;
    bool m_bDown = false;
    bool m_bRebooted = false;
};
