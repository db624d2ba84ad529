#pragma once
// The named lock that keeps one instance of the program running per user: a file lock held for
// the life of the object. The system drops the lock with the process, so no stale lock remains.

#include <string>

namespace platform {

class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    enum class Result { kAcquired, kHeldElsewhere, kFailed };
    // Takes the lock. A lock left by a process that ended, however it ended, is free again.
    Result Acquire(const std::string& name);
    // What failed, when Acquire gave kFailed.
    const std::string& ErrorText() const { return m_strError; }
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    static std::string LockPath(const std::string& name);

private:
    int m_fd = -1;
    std::string m_strError;
};

} // namespace platform
