/*
 * Takes an exclusive, non-blocking flock on a per-user lock file and keeps its descriptor open
 * while the lock is held. The file lives in the runtime folder, or under /tmp with the user id in
 * its name when there is none.
 */
#include "platform/SingleInstance.h"

#include "platform/UserPaths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

SingleInstance::~SingleInstance() {
    Release();
}

std::string SingleInstance::LockPath(const std::string& name) {
    const std::string runtime = RuntimeDir();
    if (!runtime.empty()) {
        return runtime + "/" + name + ".lock";
    }
    return "/tmp/" + name + "-" + std::to_string(getuid()) + ".lock";
}

SingleInstance::Result SingleInstance::Acquire(const std::string& name) {
    // A lock this object already holds is dropped first, so Acquire can be called again with the
    // same or another name.
    Release();
    m_strError.clear();
    const std::string path = LockPath(name);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_strError = "Cannot open the lock file " + path + ": " + std::strerror(errno);
        return Result::kFailed;
    }
    // EWOULDBLOCK means the lock is held through another open of the file; only other errors fill
    // the error text.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK) {
            return Result::kHeldElsewhere;
        }
        m_strError = "Cannot lock the lock file " + path + ": " + std::strerror(error);
        return Result::kFailed;
    }
    m_fd = fd;
    return Result::kAcquired;
}

void SingleInstance::Release() {
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        close(m_fd);
        m_fd = -1;
    }
}

} // namespace platform
