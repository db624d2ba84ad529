#pragma once
// The named lock that keeps one instance of the program running per user: a file lock held for
// the life of the object.

#include <string>

namespace platform {

class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock; false when another process holds it.
    bool Acquire(const std::string& name);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    static std::string LockPath(const std::string& name);

private:
    int m_fd = -1;
};

} // namespace platform
