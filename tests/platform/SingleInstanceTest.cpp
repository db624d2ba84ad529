// The single-instance lock: held by a live process it refuses, left by a killed one it is free,
// and a lock file that cannot be made is reported as such, naming what failed.
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::SingleInstance;

constexpr const char* kName = "TavorinLockTest";

class SingleInstanceTest : public testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        m_strOld = old != nullptr ? old : "";
        m_dir = fs::path(testing::TempDir()) / ("lock-" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
    }
    void TearDown() override {
        setenv("XDG_RUNTIME_DIR", m_strOld.c_str(), 1);
        fs::remove_all(m_dir);
    }

    // A second process that takes the lock and waits; returns its id once it holds the lock.
    static pid_t HolderProcess() {
        int ready[2];
        if (pipe(ready) != 0) {
            return -1;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            SingleInstance lock;
            const char held = lock.Acquire(kName) == SingleInstance::Result::kAcquired ? 1 : 0;
            [[maybe_unused]] const ssize_t written = write(ready[1], &held, 1);
            for (;;) {
                pause();
            }
        }
        close(ready[1]);
        char held = 0;
        const bool bHeld = read(ready[0], &held, 1) == 1 && held == 1;
        close(ready[0]);
        return bHeld ? pid : -1;
    }

    static void Kill(pid_t pid, int signalNumber) {
        kill(pid, signalNumber);
        int status = 0;
        waitpid(pid, &status, 0);
    }

    fs::path m_dir;
    std::string m_strOld;
};

TEST_F(SingleInstanceTest, LiveHolderRefusesAndAKilledOneLeavesNothingBehind) {
    for (const int signalNumber : {SIGKILL, SIGTERM}) {
        const pid_t holder = HolderProcess();
        ASSERT_GT(holder, 0);
        SingleInstance lock;
        EXPECT_EQ(lock.Acquire(kName), SingleInstance::Result::kHeldElsewhere);
        EXPECT_FALSE(lock.IsHeld());
        Kill(holder, signalNumber);
        // The killed holder's file is still there; it must not block the next start.
        EXPECT_TRUE(fs::exists(SingleInstance::LockPath(kName)));
        EXPECT_EQ(lock.Acquire(kName), SingleInstance::Result::kAcquired);
        EXPECT_TRUE(lock.IsHeld());
    }
}

TEST_F(SingleInstanceTest, LockFileThatCannotBeMadeIsNamedNotTakenForAnotherInstance) {
    // The runtime folder is a plain file: no lock file can be made inside it.
    const fs::path notAFolder = m_dir / "file";
    { std::ofstream(notAFolder) << "x"; }
    setenv("XDG_RUNTIME_DIR", notAFolder.c_str(), 1);
    SingleInstance lock;
    EXPECT_EQ(lock.Acquire(kName), SingleInstance::Result::kFailed);
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_NE(lock.ErrorText().find(SingleInstance::LockPath(kName)), std::string::npos)
        << lock.ErrorText();
    EXPECT_NE(lock.ErrorText().find("Not a directory"), std::string::npos) << lock.ErrorText();
}

} // namespace
