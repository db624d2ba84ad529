#include "dvrsim/DvrSimulator.h"

#include "dvrsim/SimConnection.h"
#include "dvrsim/SimRecorder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

namespace {

constexpr int LISTEN_BACKLOG = 8;
// The loop looks round at least this often, even when nothing is due.
constexpr std::int64_t MAX_WAIT_US = 200000;
constexpr std::int64_t US_PER_MS = 1000;
// The largest value, so std::min never picks it.
constexpr std::int64_t NO_DEADLINE_US = std::numeric_limits<std::int64_t>::max();

// Uses the steady clock, so setting the wall clock does not move stall, reboot or connection
// deadlines.
std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The listener must not block, so AcceptAll's loop ends when no client is waiting.
bool SetNonBlocking(int nSocket) {
    const int nFlags = fcntl(nSocket, F_GETFL, 0);
    return nFlags >= 0 && fcntl(nSocket, F_SETFL, nFlags | O_NONBLOCK) == 0;
}

} // namespace

DvrSimulator::DvrSimulator(const DvrSimOptions& options)
    : m_options(options), m_nListenSocket(-1), m_wakePipe{-1, -1}, m_wPort(0), m_bRunning(false),
      m_nNextConnectionId(1) {}

DvrSimulator::~DvrSimulator() {
    Stop();
}

// A second Start while running does nothing. Listen returns 0 on failure, because a successful
// bind to port 0 still yields the port the system chose.
bool DvrSimulator::Start() {
    if (m_bRunning) {
        return true;
    }
    m_wPort = Listen(m_options.nPort);
    if (m_wPort == 0 || pipe2(m_wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        m_strError = std::string("listen on 127.0.0.1:") + std::to_string(m_options.nPort) + ": " +
                     std::strerror(errno);
        Stop();
        return false;
    }
    m_pRecorder = std::make_unique<SimRecorder>(m_options);
    // With nFps 0 the recorder is prewarmed before the loop starts.
    if (m_options.nFps == 0) {
        m_pRecorder->Prewarm(NowUs());
    }
    m_bRunning = true;
    // m_bRunning is set before the thread starts, so Run's loop condition already holds on its
    // first check.
    m_thread = std::thread(&DvrSimulator::Run, this);
    return true;
}

// Stores the socket in m_nListenSocket and returns the port actually bound; getsockname reads it
// back, so nPort 0 yields the chosen port.
WORD DvrSimulator::Listen(int nPort) {
    m_nListenSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nListenSocket < 0) {
        return 0;
    }
    const int nReuse = 1;
    // SO_REUSEADDR lets the port be bound again soon after it is closed, as the reboot does; its
    // result is not checked.
    setsockopt(m_nListenSocket, SOL_SOCKET, SO_REUSEADDR, &nReuse, sizeof(nReuse));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Only loopback clients can reach the simulator.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(nPort));
    socklen_t nLength = sizeof(address);
    if (bind(m_nListenSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(m_nListenSocket, LISTEN_BACKLOG) != 0 ||
        getsockname(m_nListenSocket, reinterpret_cast<sockaddr*>(&address), &nLength) != 0 ||
        !SetNonBlocking(m_nListenSocket)) {
        return 0;
    }
    return ntohs(address.sin_port);
}

// A reboot: every connection ends and none is taken for a while; then the same port listens
// again.
std::int64_t DvrSimulator::Reboot(std::int64_t nNowUs) {
    // Returns the next moment the reboot needs the loop to wake. With the start at S, nDownAfterMs
    // 500 and nDownForMs 2000, it returns S+500000 µs before the drop and S+2500000 µs while down.
    // After coming up again it returns NO_DEADLINE_US.
    const DvrSimFaults faults = m_pRecorder->Faults();
    // nDownForMs 0 turns the fault off, and m_bRebooted makes it happen at most once.
    if (faults.nDownForMs == 0 || m_bRebooted) {
        return NO_DEADLINE_US;
    }
    const std::int64_t nDownUs = m_nStartUs + faults.nDownAfterMs * US_PER_MS;
    const std::int64_t nUpUs = nDownUs + faults.nDownForMs * US_PER_MS;
    if (!m_bDown && nNowUs >= nDownUs) {
        m_bDown = true;
        // The listener goes first: a client that sees its connection end may try again at once.
        close(m_nListenSocket);
        m_nListenSocket = -1;
        // While down, m_nListenSocket is -1; poll ignores negative descriptors, so nothing is
        // accepted.
        m_connections.clear();
        m_pRecorder->Log().Line("-- down: connections closed, none taken");
    }
    if (m_bDown && nNowUs >= nUpUs) {
        m_bDown = false;
        m_bRebooted = true;
        // The port was fixed at the start: only read here, never written.
        m_pRecorder->Log().Line(Listen(m_wPort) != 0 ? "-- up again" : "-- could not listen again");
        return NO_DEADLINE_US;
    }
    return m_bDown ? nUpUs : nDownUs;
}

// exchange makes only the call that finds the loop running write to the pipe. A later call finds
// the thread joined and every descriptor already -1.
void DvrSimulator::Stop() {
    if (m_bRunning.exchange(false)) {
        Wake();
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_connections.clear();
    for (int* pSocket : {&m_nListenSocket, &m_wakePipe[0], &m_wakePipe[1]}) {
        if (*pSocket >= 0) {
            close(*pSocket);
            *pSocket = -1;
        }
    }
}

// The pipe is non-blocking, so a full pipe makes the write fail instead of blocking; a full pipe
// already wakes poll anyway.
void DvrSimulator::Wake() {
    if (m_wakePipe[1] >= 0) {
        const char cWake = 1;
        [[maybe_unused]] const ssize_t nWritten = write(m_wakePipe[1], &cWake, 1);
    }
}

void DvrSimulator::SetFaults(const DvrSimFaults& faults) {
    if (m_pRecorder) {
        m_pRecorder->SetFaults(faults);
        Wake();
    }
}

void DvrSimulator::Stall() {
    if (m_pRecorder) {
        m_pRecorder->Stall();
        Wake();
    }
}

void DvrSimulator::Resume() {
    if (m_pRecorder) {
        m_pRecorder->Resume();
        Wake();
    }
}

// Zero counters before Start.
DvrSimCounters DvrSimulator::Counters() const {
    return m_pRecorder ? m_pRecorder->Counters() : DvrSimCounters{};
}

// False before Start, without waiting.
bool DvrSimulator::WaitUntil(const std::function<bool(const DvrSimCounters&)>& condition,
                             int nTimeoutMs) const {
    return m_pRecorder && m_pRecorder->WaitUntil(condition, nTimeoutMs);
}

PtzView DvrSimulator::CameraView(int nChannel) const {
    return m_pRecorder ? m_pRecorder->CameraView(nChannel, NowUs()) : PtzView{};
}

// Archive answers are computed from the options alone, so they are the same before Start and while
// running.
std::int64_t DvrSimulator::ArchiveFirst() const {
    return SimArchive(m_options.nArchiveDays).First(SimRecorder::CalendarNow(m_options));
}

std::int64_t DvrSimulator::ArchiveLast() const {
    return SimArchive(m_options.nArchiveDays).Last(SimRecorder::CalendarNow(m_options));
}

std::vector<ArchiveSpan> DvrSimulator::ArchiveGaps() const {
    return SimArchive(m_options.nArchiveDays).Gaps(SimRecorder::CalendarNow(m_options));
}

// Accepts until accept4 fails, which on the non-blocking listener also happens when the queue is
// empty. Clients beyond MAX_CONNECTIONS are accepted and closed at once, so they see the
// connection end.
void DvrSimulator::AcceptAll() {
    for (;;) {
        const int nSocket =
            accept4(m_nListenSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (nSocket < 0) {
            return;
        }
        if (static_cast<int>(m_connections.size()) >= MAX_CONNECTIONS) {
            m_pRecorder->Log().Line("-- connection refused: too many clients");
            close(nSocket);
            continue;
        }
        const int nNoDelay = 1;
        // TCP_NODELAY sends small packets and chunked writes at once instead of holding them back
        // for coalescing.
        setsockopt(nSocket, IPPROTO_TCP, TCP_NODELAY, &nNoDelay, sizeof(nNoDelay));
        m_connections.push_back(
            std::make_unique<SimConnection>(nSocket, m_nNextConnectionId++, *m_pRecorder));
    }
}

void DvrSimulator::Run() {
    std::vector<pollfd> fds;
    // Reboot times count from the moment the loop thread starts.
    m_nStartUs = NowUs();
    while (m_bRunning) {
        std::int64_t nNow = NowUs();
        const std::int64_t nRebootUs = Reboot(nNow);
        // A timed stall ends here even when no connection has anything to send.
        m_pRecorder->IsStalled(nNow);
        for (auto& pConnection : m_connections) {
            pConnection->Tick(nNow);
        }
        // The wait never exceeds MAX_WAIT_US, and it is cut short by the stall end, the reboot
        // step or a connection deadline.
        std::int64_t nDeadline =
            std::min({nNow + MAX_WAIT_US, m_pRecorder->StallDeadlineUs(), nRebootUs});
        fds.clear();
        fds.push_back({m_wakePipe[0], POLLIN, 0});
        fds.push_back({m_nListenSocket, POLLIN, 0});
        for (auto& pConnection : m_connections) {
            // fds holds the pipe at index 0, the listener at 1 and connection i at i+2. The
            // dispatch below relies on m_connections not changing until after it, which is why
            // accepting and erasing come later.
            fds.push_back({pConnection->Socket(), pConnection->PollEvents(nNow), 0});
            nDeadline = std::min(nDeadline, pConnection->NextDeadlineUs(nNow));
        }
        const std::int64_t nWaitUs = std::max<std::int64_t>(0, nDeadline - nNow);
        // Rounds up (1500 µs becomes 2 ms), so poll does not wake just before a deadline and spin.
        const int nTimeoutMs = static_cast<int>((nWaitUs + US_PER_MS - 1) / US_PER_MS);
        // EINTR just starts another pass.
        if (poll(fds.data(), fds.size(), nTimeoutMs) < 0 && errno != EINTR) {
            m_pRecorder->Log().Line(std::string("-- poll failed: ") + std::strerror(errno));
            break;
        }
        nNow = NowUs();
        // Draining the pipe keeps the next poll from returning at once.
        if (fds[0].revents & POLLIN) {
            char buffer[64];
            while (read(m_wakePipe[0], buffer, sizeof(buffer)) > 0) {
            }
        }
        for (size_t i = 0; i < m_connections.size(); ++i) {
            const short nEvents = fds[i + 2].revents;
            SimConnection& connection = *m_connections[i];
            // Hang-ups and errors go to OnReadable as well.
            if (nEvents & (POLLIN | POLLHUP | POLLERR)) {
                connection.OnReadable(nNow);
            }
            if (nEvents & POLLOUT) {
                connection.OnWritable(nNow);
            }
        }
        if (fds[1].revents & POLLIN) {
            AcceptAll();
        }
        // Closed connections are removed only after dispatch, keeping the fds indexes valid for
        // the whole pass.
        m_connections.erase(
            std::remove_if(m_connections.begin(), m_connections.end(),
                           [](const std::unique_ptr<SimConnection>& p) { return p->IsClosed(); }),
            m_connections.end());
    }
    // Connections are released on the loop thread once the loop ends.
    m_connections.clear();
}
