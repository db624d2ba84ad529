#include "platform/WorkerThread.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

namespace {

// Niceness added to a background worker: while both run it gets about a seventieth of what the
// user-interface thread gets.
constexpr int kBackgroundNiceness = 19;

} // namespace

void LowerThreadPriority() {
    // On Linux a thread's niceness is its own, addressed by its thread id.
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, tid);
    if (errno == 0) {
        setpriority(PRIO_PROCESS, tid, current + kBackgroundNiceness);
    }
}

} // namespace platform
