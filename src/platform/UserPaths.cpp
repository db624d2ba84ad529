/*
 * Works out the per-user folders from the XDG variables, with the usual defaults under the home
 * directory, each ending in the program's own subfolder. It also finds logo files by searching a
 * list of folders and creates nested directories.
 */
#include "platform/UserPaths.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // Only absolute values count; a variable that is empty or relative falls back to the default.
    if (v != nullptr && v[0] == '/') {
        return v;
    }
    return fallback;
}

bool IsFile(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

std::string HomeDir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    // Without HOME, the password database entry is used, and "/" when that gives nothing.
    const passwd* pw = getpwuid(getuid());
    return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "/";
}

std::string ConfigDir() {
    return EnvOr("XDG_CONFIG_HOME", HomeDir() + "/.config") + "/Tavorin";
}

std::string StateDir() {
    return EnvOr("XDG_STATE_HOME", HomeDir() + "/.local/state") + "/Tavorin";
}

std::string CacheDir() {
    return EnvOr("XDG_CACHE_HOME", HomeDir() + "/.cache") + "/Tavorin";
}

std::string DataDir() {
    return EnvOr("XDG_DATA_HOME", HomeDir() + "/.local/share") + "/Tavorin";
}

std::string InstalledDataDir() {
    // Relative to the program so an unpacked or relocated tree finds its own data.
    std::error_code ec;
    // An empty result means the program's own path could not be read, and callers skip the
    // installed data.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    return (exe.parent_path() / TAVORIN_DATA_FROM_BIN).lexically_normal().string();
}

std::string FindLogoFile(const std::string& name) {
    // Searched in order: the working directory's logo folder, the user data folder, then the
    // installed data.
    std::vector<std::string> folders{"./logo", DataDir() + "/logo"};
    const std::string installed = InstalledDataDir();
    if (!installed.empty()) {
        folders.push_back(installed + "/logo");
    }
    for (const std::string& folder : folders) {
        const std::string path = folder + "/" + name;
        if (IsFile(path)) {
            return path;
        }
    }
    // If the name is found nowhere, the first candidate is returned anyway, so the caller's open
    // fails with a concrete path.
    return folders.front() + "/" + name;
}

std::string RuntimeDir() {
    return EnvOr("XDG_RUNTIME_DIR", "");
}

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool MakeDirs(const std::string& path, unsigned mode) {
    if (path.empty()) {
        return false;
    }
    // Starting at index 1 skips the empty prefix before a leading "/": "/a/b" tries "/a", then
    // "/a/b".
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos == path.size() || path[pos] == '/') {
            const std::string part = path.substr(0, pos);
            if (mkdir(part.c_str(), mode) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    struct stat st {};
    // EEXIST is also reported for an ordinary file, so the final stat confirms that a directory
    // now exists.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace platform
