/*
 * Signals are passed on through a pipe. The handler only writes the signal's number as one byte to
 * the write end, and a socket notifier on the user-interface thread drains the read end and calls
 * the handler once for each byte. The previous signal actions are kept so that the destructor can
 * put them back.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <array>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// Written by the signal handler, read on the user-interface thread.
int g_pipeWrite = -1;

void OnSignal(int signalNumber) {
    // The first request is handed on; a second one finds the default action again.
    std::signal(signalNumber, SIG_DFL);
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (g_pipeWrite >= 0) {
        [[maybe_unused]] const ssize_t written = write(g_pipeWrite, &byte, 1);
    }
}

} // namespace

struct TerminationSignals::Impl {
    Handler handler;
    std::array<int, 2> pipeFds = {-1, -1};
    std::array<struct sigaction, kSignals.size()> previous{};
    std::unique_ptr<QSocketNotifier> notifier;
};

TerminationSignals::TerminationSignals(Handler handler) : m_impl(std::make_unique<Impl>()) {
    m_impl->handler = std::move(handler);
    // Non-blocking, so the handler's write never stalls and the drain loop stops once the pipe is
    // empty; if the pipe fails, no signal action is installed.
    if (pipe2(m_impl->pipeFds.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        return;
    }
    g_pipeWrite = m_impl->pipeFds[1];
    m_impl->notifier = std::make_unique<QSocketNotifier>(m_impl->pipeFds[0], QSocketNotifier::Read);
    Impl* impl = m_impl.get();
    QObject::connect(m_impl->notifier.get(), &QSocketNotifier::activated, [impl] {
        unsigned char byte = 0;
        while (read(impl->pipeFds[0], &byte, 1) == 1) {
            if (impl->handler) {
                impl->handler(byte);
            }
        }
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &action, &m_impl->previous[i]);
    }
}

TerminationSignals::~TerminationSignals() {
    if (m_impl->pipeFds[0] < 0) {
        return;
    }
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        // The old actions come back before the write end is cleared and closed, so no handler can
        // write to a closed descriptor.
        sigaction(kSignals[i], &m_impl->previous[i], nullptr);
    }
    g_pipeWrite = -1;
    m_impl->notifier.reset();
    close(m_impl->pipeFds[0]);
    close(m_impl->pipeFds[1]);
}

} // namespace platform
