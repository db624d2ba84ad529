// AviWriter's recovery of the files a crash left unfinished: the samples kept up to the first
// one cut short, the indexes written anew, the file named as it was meant to be.
#include "platform/AviWriter.h"

#include "platform/AviChunks.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

using namespace avi;

DWORD Le32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
           (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

// A chunk header read from a file: id and size; false past the end.
bool ReadChunkHeader(int fd, std::uint64_t pos, DWORD* id, DWORD* size) {
    BYTE header[kChunkHeaderBytes];
    if (pread(fd, header, sizeof(header), static_cast<off_t>(pos)) !=
        static_cast<ssize_t>(sizeof(header))) {
        return false;
    }
    *id = Le32(header);
    *size = Le32(header + 4);
    return true;
}

// The process that made an unfinished file, from its name; 0 when it is not one of ours.
pid_t CreatorOf(const std::string& name) {
    if (name.rfind(kTempPrefix, 0) != 0) {
        return 0;
    }
    const std::string rest = name.substr(std::strlen(kTempPrefix));
    const auto dash = rest.find('-');
    if (dash == std::string::npos || dash == 0 || rest.find_first_not_of("0123456789") != dash) {
        return 0;
    }
    return static_cast<pid_t>(std::strtol(rest.substr(0, dash).c_str(), nullptr, 10));
}

bool IsRunning(pid_t pid) {
    return kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

bool AviWriter::Adopt(const std::string& tempName) {
    m_fd = openat(m_dirFd, tempName.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd < 0) {
        return Fail(errno);
    }
    m_strTempName = tempName;
    std::uint64_t hdrlEnd = 0;
    return AdoptHeaders(&hdrlEnd) && AdoptSamples(hdrlEnd);
}

bool AviWriter::AdoptHeaders(std::uint64_t* pHdrlEnd) {
    // The header list, as WriteHeaders lays it out.
    DWORD id = 0;
    DWORD size = 0;
    BYTE head[kListHeaderBytes];
    if (pread(m_fd, head, sizeof(head), 0) != static_cast<ssize_t>(sizeof(head)) ||
        Le32(head) != kRiff || Le32(head + 8) != kAvi ||
        !ReadChunkHeader(m_fd, kListHeaderBytes, &id, &size) || id != kList) {
        return Fail(EINVAL);
    }
    const std::uint64_t hdrlEnd = kListHeaderBytes + kChunkHeaderBytes + size;
    // The fixed places of the fields filled in later, found by walking the header list.
    std::uint64_t at = kListHeaderBytes + kListHeaderBytes;
    while (at + kChunkHeaderBytes <= hdrlEnd && ReadChunkHeader(m_fd, at, &id, &size)) {
        if (id == kList) {
            at += kListHeaderBytes; // into strl and odml
            continue;
        }
        if (id == kIndx) {
            m_indxPos = at;
        } else if (id == kDmlh) {
            m_dmlhPos = at + kChunkHeaderBytes;
        } else if (id == kJunk && size == kNameChunkBytes) {
            std::vector<char> text(kNameChunkBytes + 1, 0);
            if (pread(m_fd, text.data(), kNameChunkBytes,
                      static_cast<off_t>(at + kChunkHeaderBytes)) ==
                    static_cast<ssize_t>(kNameChunkBytes) &&
                std::strncmp(text.data(), kNameMark, std::strlen(kNameMark)) == 0) {
                m_namePos = at + kChunkHeaderBytes;
                m_strIntendedName = text.data() + std::strlen(kNameMark);
            }
        }
        at += kChunkHeaderBytes + size + size % 2;
    }
    if (m_indxPos == 0 || m_dmlhPos == 0 || m_namePos == 0 ||
        !ReadChunkHeader(m_fd, hdrlEnd, &id, &size) || id != kList) {
        return Fail(EINVAL);
    }
    *pHdrlEnd = hdrlEnd;
    return true;
}

bool AviWriter::AdoptSamples(std::uint64_t hdrlEnd) {
    DWORD id = 0;
    DWORD size = 0;
    // The samples, up to the first one cut short; a standard index counts only once the next
    // RIFF has begun, since the RIFF it closes may not be whole.
    m_bHeadersWritten = true;
    m_riffPos = 0;
    m_moviPos = hdrlEnd + kChunkHeaderBytes;
    const auto fileEnd = static_cast<std::uint64_t>(lseek(m_fd, 0, SEEK_END));
    std::uint64_t at = m_moviPos + 4;
    std::uint64_t end = at; // of what is kept
    bool closing = false;
    SuperEntry closed{};
    while (ReadChunkHeader(m_fd, at, &id, &size)) {
        if (id == kRiff) {
            BYTE type[kListHeaderBytes + 4];
            if (!closing ||
                pread(m_fd, type, sizeof(type), static_cast<off_t>(at + kChunkHeaderBytes)) !=
                    static_cast<ssize_t>(sizeof(type)) ||
                Le32(type) != kAvix || Le32(type + 4) != kList || Le32(type + 12) != kMovi) {
                break;
            }
            m_superIndex.push_back(closed);
            closing = false;
            m_chunks.clear();
            m_riffPos = at;
            m_moviPos = at + kListHeaderBytes + kChunkHeaderBytes;
            at = m_moviPos + 4;
            end = at;
            continue;
        }
        const std::uint64_t next = at + kChunkHeaderBytes + size + size % 2;
        if (next > fileEnd) {
            break; // cut short
        }
        if (closing) {
            if (id != kIdx1) {
                break;
            }
        } else if (id == kVideoChunk) {
            m_chunks.push_back(Chunk{at + kChunkHeaderBytes, size, size > 0 ? AVIIF_KEYFRAME : 0});
            ++m_length;
            end = next;
        } else if (id == kIx00) {
            closing = true;
            closed = SuperEntry{at, static_cast<DWORD>(kChunkHeaderBytes + size),
                                static_cast<DWORD>(m_chunks.size())};
            if (m_superIndex.empty()) {
                m_firstRiffLength = m_length;
            }
        } else {
            break;
        }
        at = next;
    }
    m_size = end;
    if (ftruncate(m_fd, static_cast<off_t>(m_size)) != 0 ||
        lseek(m_fd, static_cast<off_t>(m_size), SEEK_SET) < 0) {
        return Fail(errno);
    }
    return true;
}

bool AviWriter::HasPicture() const {
    return !m_superIndex.empty() ||
           std::any_of(m_chunks.begin(), m_chunks.end(), [](const Chunk& c) { return c.size > 0; });
}

std::vector<std::string> AviWriter::RecoverUnfinished(const std::string& folder,
                                                      const std::string& suffix) {
    std::vector<std::string> recovered;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return recovered;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        const pid_t creator = CreatorOf(entry->d_name);
        if (creator > 0 && !IsRunning(creator)) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(dir);
    for (const std::string& name : names) {
        AviWriter writer;
        writer.m_dirFd =
            open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (writer.m_dirFd < 0) {
            continue;
        }
        writer.m_strFolder = folder;
        // Nothing to show, or not a file of ours: it goes with the writer.
        if (!writer.Adopt(name) || !writer.HasPicture() || writer.m_strIntendedName.empty() ||
            writer.m_strIntendedName.find('/') != std::string::npos) {
            if (writer.m_strTempName.empty()) {
                unlinkat(writer.m_dirFd, name.c_str(), 0);
            }
            continue;
        }
        std::string fileName = writer.m_strIntendedName;
        const auto dot = fileName.rfind('.');
        fileName.insert(dot == std::string::npos ? fileName.size() : dot, suffix);
        fileName = writer.CommitNumbered(fileName);
        if (!fileName.empty()) {
            recovered.push_back(fileName);
        }
    }
    return recovered;
}

} // namespace platform
