#pragma once
// Private-profile (INI) files: named sections of "key=value" lines, read and written one key at a
// time, the file read afresh on every call. Section and key names match without regard to case,
// and the first of duplicate sections or keys wins. A write changes only the value of its key and
// keeps every other byte of the file. The files may hold a password, so they are created private
// (0600) and replaced atomically: a crash or a full disk leaves the previous content intact.

#include <cstddef>
#include <string>

namespace platform {

class ProfileFile {
public:
    // Larger files are left alone: reads give the default and writes fail.
    static constexpr std::size_t kMaxFileBytes = 16 * 1024 * 1024;

    // A bare file name lives in the per-user config folder; a name with a folder is kept.
    static std::string ResolvePath(const std::string& fileName);

    // True when the text can be stored as a value: it must stay on one line.
    static bool IsStorableValue(const std::string& value);

    explicit ProfileFile(const std::string& fileName);

    const std::string& GetPath() const { return m_strPath; }

    // The value of key in section, whitespace around it trimmed and one pair of quotes around it
    // taken off, or def when the file, the section or the key is missing or the file cannot be
    // read; cut to at most nMaxChars.
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& def, std::size_t nMaxChars) const;

    // Sets key in section, creating the folder (0700), the file and the section as needed. A
    // value with blanks at its ends is written in quotes, so that it reads back byte for byte. A
    // file that is a symbolic link is replaced at its target, and the link stays.
    // False, with the file as it was, when a name or the value cannot be stored on its line or
    // the file cannot be read or replaced.
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);

    // Test seam: called when the new content is complete in the temporary file, just before it
    // replaces the file. Returning false stops the write there, as a crash would: the temporary
    // file stays behind and the file keeps its old content. Returns the hook it replaces.
    using CommitHook = bool (*)();
    static CommitHook SetCommitHook(CommitHook hook);

private:
    std::string m_strPath;
};

} // namespace platform
