/*
 * Checks where user files are found. FindLogoFile takes ./logo/<name> when it is a file in the
 * working folder, otherwise the copy under the user data folder, and falls back to the ./logo path
 * when neither exists. DataDir honours XDG_DATA_HOME only when it is set, non-empty and absolute,
 * and otherwise uses ~/.local/share/Tavorin. InstalledDataDir is share/tavorin beside the folder
 * that holds the executable. The fixture moves into a fresh working folder and points the data
 * home inside a per-test root, and it restores both afterwards.
 */
#include "platform/UserPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh working folder and data home for one test; restores both afterwards.
class LogoLookup : public testing::Test {
protected:
    void SetUp() override {
        // The root is named after the test so that tests never share folders.
        m_root =
            fs::path(testing::TempDir()) /
            ("logo-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_root);
        fs::create_directories(m_root / "work");
        // The old working folder is saved first so TearDown can return to it. After the change,
        // the relative paths in the tests resolve inside work.
        m_oldCwd = fs::current_path();
        fs::current_path(m_root / "work");
        const char* old = std::getenv("XDG_DATA_HOME");
        // Whether the variable existed at all is recorded, so TearDown can unset it rather than
        // leave it set to an empty value.
        m_bHadData = old != nullptr;
        m_strOldData = m_bHadData ? old : "";
        setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
    }

    void TearDown() override {
        fs::current_path(m_oldCwd);
        if (m_bHadData) {
            setenv("XDG_DATA_HOME", m_strOldData.c_str(), 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        fs::remove_all(m_root);
    }

    static void Touch(const fs::path& path) {
        fs::create_directories(path.parent_path());
        // The contents do not matter; the tests only check which path is chosen.
        std::ofstream(path) << "BM";
    }

    fs::path m_root;
    fs::path m_oldCwd;
    std::string m_strOldData;
    bool m_bHadData = false;
};

TEST_F(LogoLookup, WorkingFolderFirstThenUserDataThenTheOldPath) {
    const std::string user = (m_root / "data/Tavorin/logo/slogo.bmp").string();
    struct Case {
        const char* name;
        bool inWork;       // ./logo/slogo.bmp is a file
        bool folderInWork; // ./logo/slogo.bmp is a folder, not a picture
        bool inUser;
        std::string expected;
    } cases[] = {
        {"both", true, false, true, "./logo/slogo.bmp"},
        {"working folder only", true, false, false, "./logo/slogo.bmp"},
        {"user data only", false, false, true, user},
        {"a folder by that name is skipped", false, true, true, user},
        {"nowhere", false, false, false, "./logo/slogo.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both places are cleared each round so that files from the previous case cannot affect
        // the choice.
        fs::remove_all("logo");
        fs::remove_all(m_root / "data");
        if (c.inWork) {
            Touch("logo/slogo.bmp");
        }
        if (c.folderInWork) {
            fs::create_directories("logo/slogo.bmp");
        }
        if (c.inUser) {
            Touch(user);
        }
        EXPECT_EQ(platform::FindLogoFile("slogo.bmp"), c.expected);
    }
}

TEST_F(LogoLookup, UserDataFolderFollowsTheEnvironment) {
    EXPECT_EQ(platform::DataDir(), (m_root / "data/Tavorin").string());
    const std::string home = platform::HomeDir();
    // An empty or a relative value is ignored, and the default under the home folder is used.
    for (const char* value : {"", "relative/data"}) {
        SCOPED_TRACE(value);
        setenv("XDG_DATA_HOME", value, 1);
        EXPECT_EQ(platform::DataDir(), home + "/.local/share/Tavorin");
    }
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(platform::DataDir(), home + "/.local/share/Tavorin");
}

TEST_F(LogoLookup, InstalledDataLiesBesideTheProgramsFolder) {
    // /proc/self/exe resolves to the running test binary, so the expected folder is <binary's
    // folder>/../share/tavorin.
    const fs::path exe = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(platform::InstalledDataDir(),
              (exe.parent_path().parent_path() / "share/tavorin").string());
}

} // namespace
