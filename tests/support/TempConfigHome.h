#pragma once
// Points XDG_CONFIG_HOME at a fresh empty folder for the life of the object, so that a test reads
// and writes its own settings store and site book. Restores the variable and removes the folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

class TempConfigHome {
public:
    static constexpr const char* kVariable = "XDG_CONFIG_HOME";
    static constexpr const char* kAppFolder = "Tavorin";

    TempConfigHome() {
        const char* old = std::getenv(kVariable);
        m_bHadOld = old != nullptr;
        if (m_bHadOld) {
            m_strOld = old;
        }
        std::random_device random;
        do {
            m_root = std::filesystem::temp_directory_path() /
                     ("tavorin-config-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(m_root));
        setenv(kVariable, m_root.c_str(), 1);
    }

    ~TempConfigHome() {
        if (m_bHadOld) {
            setenv(kVariable, m_strOld.c_str(), 1);
        } else {
            unsetenv(kVariable);
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }

    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    // Where the program keeps its files: XDG_CONFIG_HOME/Tavorin.
    std::filesystem::path AppDir() const { return m_root / kAppFolder; }

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

private:
    std::filesystem::path m_root;
    std::string m_strOld;
    bool m_bHadOld = false;
};
