/*
 * Reads and writes single keys of an INI file, loading the whole file into memory on each call.
 * FindKey scans the text line by line for a key's value or for the place a new key line goes;
 * GetString slices the value out, and WriteString splices the new value or line into a copy of the
 * text. A changed text goes through ReplaceFile, which writes a temporary file beside the target,
 * syncs it and renames it over the target. The only shared state is the process-wide commit hook
 * set by SetCommitHook.
 */
#include "platform/ProfileFile.h"

#include "platform/UserPaths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

constexpr char kSectionOpen = '[';
constexpr char kSectionClose = ']';
constexpr char kAssign = '=';
// \r counts as a blank, so a carriage return left at a line's end is trimmed with the other
// blanks.
constexpr std::string_view kBlanks = " \t\r\v\f";
// The explicit length keeps the NUL, so CR, LF and NUL all count as line breaks.
constexpr std::string_view kLineBreaks("\r\n\0", 3);
constexpr const char* kLf = "\n";
constexpr const char* kCrLf = "\r\n";
// mkostemp replaces the six X's with a unique tail.
constexpr const char* kTempSuffix = ".XXXXXX";
constexpr mode_t kFolderMode = 0700;

ProfileFile::CommitHook g_pfnCommitHook = nullptr;

// Empty for all-blank text; otherwise from the first to the last non-blank character, so "  ab
// c\t" gives "ab c".
std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Only A to Z fold, so names match without case for ASCII letters alone, whatever the locale.
char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// "[name]" with anything after the last bracket ignored; the name is trimmed.
bool SectionName(std::string_view body, std::string_view* pName) {
    if (body.empty() || body.front() != kSectionOpen) {
        return false;
    }
    // The last bracket closes the name, so "[a]b]" names "a]b".
    const std::size_t close = body.rfind(kSectionClose);
    if (close == std::string_view::npos || close == 0) {
        return false;
    }
    *pName = Trim(body.substr(1, close - 1));
    return true;
}

// Where a key of a section is, or where a new key line for it goes.
struct KeyPosition {
    bool bSectionFound = false;
    bool bKeyFound = false;
    // Key found: the value runs from here to the end of its line's text.
    std::size_t nValueBegin = 0;
    std::size_t nValueEnd = 0;
    // Section found, key not: the start of the line after the section's last key (or header).
    std::size_t nInsertAt = 0;
};

// The first header matching the section starts it and the next header of any name ends the scan,
// so later duplicate sections are never read. Lines without '=' inside the section are passed
// over, and the scan returns at the first matching key.
KeyPosition FindKey(const std::string& text, std::string_view section, std::string_view key) {
    KeyPosition found;
    bool bInSection = false;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t lf = text.find('\n', pos);
        const std::size_t next = lf == std::string::npos ? text.size() : lf + 1;
        std::size_t end = lf == std::string::npos ? text.size() : lf;
        // Only a CR just before an LF is dropped; a last line with no LF keeps its CR in the view.
        if (end > pos && lf != std::string::npos && text[end - 1] == '\r') {
            --end;
        }
        const std::string_view line(text.data() + pos, end - pos);
        std::string_view name;
        if (SectionName(Trim(line), &name)) {
            if (bInSection) {
                break;
            }
            if (EqualsNoCase(name, section)) {
                bInSection = true;
                found.bSectionFound = true;
                // The insert point starts after the header, so a key added to a section with no
                // keys goes right under it.
                found.nInsertAt = next;
            }
        } else if (bInSection) {
            const std::size_t assign = line.find(kAssign);
            if (assign != std::string_view::npos) {
                if (EqualsNoCase(Trim(line.substr(0, assign)), key)) {
                    const std::size_t valueStart = line.find_first_not_of(kBlanks, assign + 1);
                    found.bKeyFound = true;
                    // With only blanks after '=', begin and end both sit at the line end, giving
                    // an empty value: "k=  " at offset 10 gives begin and end 14.
                    found.nValueBegin =
                        pos + (valueStart == std::string_view::npos ? line.size() : valueStart);
                    found.nValueEnd = end;
                    return found;
                }
                // Every key line of the section moves the insert point past it, so a new key goes
                // after the last key line and before any blank or comment lines that follow.
                found.nInsertAt = next;
            }
        }
        pos = next;
    }
    return found;
}

// New lines follow the file's own line break: the first one in it, a plain LF otherwise.
const char* LineBreakOf(const std::string& text) {
    const std::size_t lf = text.find('\n');
    // A file whose first LF follows a CR is taken as CRLF; an empty file or one without LF gets
    // LF.
    return lf != std::string::npos && lf > 0 && text[lf - 1] == '\r' ? kCrLf : kLf;
}

enum class ReadResult { kRead, kMissing, kFailed };

ReadResult ReadWholeFile(const std::string& path, std::string* pText) {
    pText->clear();
    // Non-blocking, so that a FIFO in its place cannot hang the program.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
    }
    struct stat st {};
    // Only regular files up to kMaxFileBytes are read; a directory, device or oversized file reads
    // as a failure, not as missing, so WriteString will not overwrite it.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::size_t>(st.st_size) > ProfileFile::kMaxFileBytes) {
        close(fd);
        return ReadResult::kFailed;
    }
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const ssize_t got = read(fd, chunk.data(), chunk.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // The size is checked again as data arrives, since the file may have grown after fstat; on
        // failure the partial text is dropped.
        if (got < 0 || pText->size() + static_cast<std::size_t>(got) > ProfileFile::kMaxFileBytes) {
            close(fd);
            pText->clear();
            return ReadResult::kFailed;
        }
        if (got == 0) {
            break;
        }
        pText->append(chunk.data(), static_cast<std::size_t>(got));
    }
    close(fd);
    return ReadResult::kRead;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(fd, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as failure, so the loop cannot spin.
        if (put <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

// "." for a bare name, "/" for a file at the root; "/a/b.ini" gives "/a".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes the whole text beside the file, flushes it to disk and renames it over the file.
bool ReplaceFile(const std::string& path, const std::string& text) {
    const std::string folder = FolderOf(path);
    if (!MakeDirs(folder, kFolderMode)) {
        return false;
    }
    // For a bare name rfind gives npos, and npos + 1 wraps to 0, keeping the whole name.
    const std::string base = path.substr(path.rfind('/') + 1);
    std::string tempPath = folder + "/." + base + kTempSuffix;
    // mkostemp creates the file with mode 0600.
    const int fd = mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // fsync before the rename makes the data durable before the name points to it; the result of
    // close counts too, since a write error may surface there.
    bool bWritten = WriteAll(fd, text) && fsync(fd) == 0;
    bWritten = close(fd) == 0 && bWritten;
    // A hook that refuses returns before the unlink below, leaving the temporary file as a crash
    // would.
    if (bWritten && g_pfnCommitHook != nullptr && !g_pfnCommitHook()) {
        return false;
    }
    if (!bWritten || rename(tempPath.c_str(), path.c_str()) != 0) {
        unlink(tempPath.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable; a failure here is ignored, as the new
    // content is already in place.
    const int dirFd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        fsync(dirFd);
        close(dirFd);
    }
    return true;
}

bool IsStorableName(std::string_view name) {
    // A name needs at least one non-blank character and no CR, LF or NUL.
    return !Trim(name).empty() && name.find_first_of(kLineBreaks) == std::string_view::npos;
}

// nMaxChars counts bytes; npos keeps the whole text.
std::string CutTo(std::string_view text, std::size_t nMaxChars) {
    return std::string(text.substr(0, nMaxChars));
}

// As the Windows profile functions read: one pair of matching quotes around a value is taken
// off, so a value may keep blanks at its ends.
bool IsQuoted(std::string_view text) {
    // Either quote character works, but both ends must match: 'a' and "a" are quoted, 'a" is not.
    return text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
           text.back() == text.front();
}

std::string_view Unquote(std::string_view text) {
    return IsQuoted(text) ? text.substr(1, text.size() - 2) : text;
}

// Quoted only where reading would otherwise change it: blanks at an end, or quotes of its own.
std::string QuoteForFile(const std::string& value) {
    const bool bEdgeBlank =
        !value.empty() && (kBlanks.find(value.front()) != std::string_view::npos ||
                           kBlanks.find(value.back()) != std::string_view::npos);
    // A value that already looks quoted gets an outer pair too, so reading takes off only that
    // pair: 'x' is stored as "'x'" and reads back as 'x'.
    return bEdgeBlank || IsQuoted(value) ? '"' + value + '"' : value;
}

constexpr int kMaxLinkHops = 40;

// Where the file's content really lives: a symbolic link is followed to its target, so that
// the target is the file replaced and the link stays.
std::string FollowLinks(const std::string& path) {
    std::string current = path;
    // Hops are bounded, so a loop of links ends after kMaxLinkHops at the last path reached.
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::vector<char> target(PATH_MAX + 1);
        // readlink fails on a path that is not a link, which ends the walk at the real file; a
        // relative target is joined to the folder of the link that holds it.
        const ssize_t length = readlink(current.c_str(), target.data(), PATH_MAX);
        if (length < 0) {
            return current;
        }
        std::string next(target.data(), static_cast<std::size_t>(length));
        if (next.empty() || next.front() != '/') {
            next = FolderOf(current) + "/" + next;
        }
        current = next;
    }
    return current;
}

} // namespace

std::string ProfileFile::ResolvePath(const std::string& fileName) {
    // Any slash keeps the name as given, so "sub/x.ini" stays relative to the working folder.
    if (fileName.find('/') != std::string::npos) {
        return fileName;
    }
    return ConfigDir() + "/" + fileName;
}

bool ProfileFile::IsStorableValue(const std::string& value) {
    // Blanks at the ends are allowed here, since QuoteForFile keeps them.
    return value.find_first_of(kLineBreaks) == std::string::npos;
}

ProfileFile::ProfileFile(const std::string& fileName) : m_strPath(ResolvePath(fileName)) {}

std::string ProfileFile::GetString(const std::string& section, const std::string& key,
                                   const std::string& def, std::size_t nMaxChars) const {
    std::string text;
    if (ReadWholeFile(m_strPath, &text) != ReadResult::kRead) {
        return CutTo(def, nMaxChars);
    }
    // Names are trimmed before matching, as FindKey compares them with trimmed text from the file.
    const KeyPosition found = FindKey(text, Trim(section), Trim(key));
    if (!found.bKeyFound) {
        return CutTo(def, nMaxChars);
    }
    std::string_view value(text.data() + found.nValueBegin, found.nValueEnd - found.nValueBegin);
    // A NUL inside the value ends it.
    value = value.substr(0, value.find('\0'));
    // Trimmed first and unquoted second, so a quoted value keeps the blanks inside its quotes.
    return CutTo(Unquote(Trim(value)), nMaxChars);
}

bool ProfileFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
    const std::string_view sectionName = Trim(section);
    const std::string_view keyName = Trim(key);
    // A key that holds "=" or looks like a section header would not read back as itself.
    if (!IsStorableName(sectionName) || !IsStorableName(keyName) ||
        keyName.find(kAssign) != std::string_view::npos || keyName.front() == kSectionOpen ||
        !IsStorableValue(value)) {
        return false;
    }
    std::string text;
    const ReadResult read = ReadWholeFile(m_strPath, &text);
    // A missing file is written from empty text; a file that cannot be read is left alone.
    if (read == ReadResult::kFailed) {
        return false;
    }
    const KeyPosition found = FindKey(text, sectionName, keyName);
    const std::string lineBreak = LineBreakOf(text);
    const std::string stored = QuoteForFile(value);
    const std::string keyLine = std::string(keyName) + kAssign + stored + lineBreak;
    std::string updated = text;
    if (found.bKeyFound) {
        // Only the value bytes are replaced, keeping the key's spelling and the blanks before the
        // value.
        updated.replace(found.nValueBegin, found.nValueEnd - found.nValueBegin, stored);
    } else {
        const std::size_t at = found.bSectionFound ? found.nInsertAt : text.size();
        std::string added;
        // When the insert point follows a last line without a line break, one is added first, so
        // the new line does not join it.
        if (at > 0 && text[at - 1] != '\n') {
            added = lineBreak;
        }
        if (!found.bSectionFound) {
            // A section that is not found is added at the end of the file.
            added += kSectionOpen + std::string(sectionName) + kSectionClose + lineBreak;
        }
        added += keyLine;
        updated.insert(at, added);
    }
    // An existing file whose text would not change is not rewritten.
    if (read == ReadResult::kRead && updated == text) {
        return true;
    }
    // The link's target is replaced, so the link itself stays.
    return ReplaceFile(FollowLinks(m_strPath), updated);
}

ProfileFile::CommitHook ProfileFile::SetCommitHook(CommitHook hook) {
    // The previous hook is returned so a test can put it back.
    const CommitHook previous = g_pfnCommitHook;
    g_pfnCommitHook = hook;
    return previous;
}

} // namespace platform
