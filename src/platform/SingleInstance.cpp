#include "platform/SingleInstance.h"

#include "platform/UserPaths.h"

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

bool SingleInstance::Acquire(const std::string& name) {
    Release();
    const int fd = open(LockPath(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

void SingleInstance::Release() {
    if (m_fd >= 0) {
        flock(m_fd, LOCK_UN);
        close(m_fd);
        m_fd = -1;
    }
}

} // namespace platform
