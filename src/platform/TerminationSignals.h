#pragma once
// The requests to end the program that come as signals (SIGTERM, SIGINT, SIGHUP): while an
// object of this class lives, each is handed to the user-interface thread as a call of the
// handler, so the program ends as it does normally (windows closed, display mode restored)
// instead of dying where it stands. A second request while the first is handled ends the
// process at once, as without the handler.

#include <functional>
#include <memory>

namespace platform {

class TerminationSignals {
public:
    using Handler = std::function<void(int signalNumber)>;

    explicit TerminationSignals(Handler handler);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
