/*
 * Parses an AVI file's bytes into an AviInfo for tests to check. ReadAvi loads the whole file,
 * checks each top-level RIFF in turn (the first of type "AVI ", later ones "AVIX") and hands its
 * contents to one Walker. Walker recurses through LIST chunks and passes every other chunk to
 * Chunk, which fills header fields or appends samples and index entries to the shared AviInfo. The
 * first failure stores a message in error and stops the walk with ok still false. Frames and
 * ReadAviSample then work from the collected samples.
 */
#include "support/AviReader.h"

#include <cstring>
#include <fstream>

namespace {

// Little-endian read; the caller must keep at + 4 within the data.
DWORD Le32(const std::vector<BYTE>& d, std::uint64_t at) {
    return static_cast<DWORD>(d[at]) | (static_cast<DWORD>(d[at + 1]) << 8) |
           (static_cast<DWORD>(d[at + 2]) << 16) | (static_cast<DWORD>(d[at + 3]) << 24);
}

std::uint64_t Le64(const std::vector<BYTE>& d, std::uint64_t at) {
    return Le32(d, at) | (std::uint64_t{Le32(d, at + 4)} << 32);
}

// Signed, so a stored 0xFFFF reads as -1.
short Le16(const std::vector<BYTE>& d, std::uint64_t at) {
    return static_cast<short>(d[at] | (d[at + 1] << 8));
}

std::string Tag(const std::vector<BYTE>& d, std::uint64_t at) {
    return std::string(reinterpret_cast<const char*>(d.data() + at), 4);
}

std::vector<BYTE> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        // An unopenable file yields no bytes, which ReadAvi reports as not a RIFF AVI file.
        return {};
    }
    std::vector<BYTE> data(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return data;
}

class Walker {
public:
    Walker(const std::vector<BYTE>& data, AviInfo& info) : m_d(data), m_info(info) {}

    // Records the first reason and returns false so that callers can return its result directly.
    bool Fail(const std::string& why) {
        m_info.error = why;
        return false;
    }

    // The chunks between begin and end, descending into lists.
    bool Walk(std::uint64_t begin, std::uint64_t end, const std::string& list) {
        std::uint64_t at = begin;
        while (at + 8 <= end) {
            const std::string id = Tag(m_d, at);
            const DWORD size = Le32(m_d, at + 4);
            const std::uint64_t data = at + 8;
            // A chunk must fit inside its enclosing list or RIFF; the check runs before any of its
            // data is read.
            if (data + size > end) {
                return Fail("chunk " + id + " runs past its list");
            }
            if (id == "LIST") {
                if (size < 4) {
                    return Fail("short list");
                }
                const std::string type = Tag(m_d, data);
                if (type == "movi" && m_info.moviTypeOffset == 0) {
                    m_info.moviTypeOffset = data; // the legacy index counts from the first
                }
                // The four-byte list type is skipped and becomes the list name that the chunks
                // inside are matched against.
                if (!Walk(data + 4, data + size, type)) {
                    return false;
                }
            } else if (!Chunk(id, data, size, list)) {
                return false;
            }
            // Chunks are padded to an even length: a size of 5 with data at 100 moves on to 106.
            at = data + size + (size % 2);
        }
        return true;
    }

    bool Chunk(const std::string& id, std::uint64_t at, DWORD size, const std::string& list) {
        // Fields are read at fixed offsets, and each strh overwrites the previous one's fields, so
        // with several streams the last header read stands.
        if (id == "avih" && size >= 56) {
            m_info.microSecPerFrame = Le32(m_d, at);
            m_info.flags = Le32(m_d, at + 12);
            m_info.totalFrames = Le32(m_d, at + 16);
            m_info.streams = Le32(m_d, at + 24);
            m_info.mainSuggestedBuffer = Le32(m_d, at + 28);
            m_info.width = Le32(m_d, at + 32);
            m_info.height = Le32(m_d, at + 36);
        } else if (id == "strh" && size >= 56) {
            m_info.fccType = Tag(m_d, at);
            m_info.fccHandler = Le32(m_d, at + 4);
            m_info.streamFlags = Le32(m_d, at + 8);
            m_info.scale = Le32(m_d, at + 20);
            m_info.rate = Le32(m_d, at + 24);
            m_info.start = Le32(m_d, at + 28);
            m_info.length = Le32(m_d, at + 32);
            m_info.suggestedBuffer = Le32(m_d, at + 36);
            m_info.quality = Le32(m_d, at + 40);
            m_info.sampleSize = Le32(m_d, at + 44);
            for (int i = 0; i < 4; ++i) {
                m_info.frame[i] = Le16(m_d, at + 48 + 2 * static_cast<unsigned>(i));
            }
        } else if (id == "strf" && size >= sizeof(BITMAPINFOHEADER)) {
            std::memcpy(&m_info.format, m_d.data() + at, sizeof(BITMAPINFOHEADER));
            m_info.formatSize = size;
        } else if (list == "movi" && id.substr(0, 2) == "00") {
            m_info.samples.push_back(
                AviSample{static_cast<DWORD>(m_info.samples.size()), at, size});
        } else if (id == "dmlh" && size >= 4) {
            m_info.hasDmlh = true;
            m_info.dmlhTotalFrames = Le32(m_d, at);
        } else if (id == "indx" && size >= 24) {
            const DWORD inUse = Le32(m_d, at + 4);
            // The first byte must show four longs per entry and the fourth an index of indexes,
            // and the entries in use must fit after the 24-byte header.
            if (m_d[at] != 4 || m_d[at + 3] != 0 || 24 + std::uint64_t{inUse} * 16 > size) {
                return Fail("bad super index");
            }
            for (DWORD i = 0; i < inUse; ++i) {
                const std::uint64_t e = at + 24 + std::uint64_t{i} * 16;
                m_info.superIndex.push_back(
                    AviSuperEntry{Le64(m_d, e), Le32(m_d, e + 8), Le32(m_d, e + 12)});
            }
        } else if (id == "ix00" && size >= 24) {
            const DWORD inUse = Le32(m_d, at + 4);
            // A standard index has two longs per entry and index type 1, with 8-byte entries after
            // the 24-byte header.
            if (m_d[at] != 2 || m_d[at + 3] != 1 || 24 + std::uint64_t{inUse} * 8 > size) {
                return Fail("bad standard index");
            }
            // at - 8 is the offset of the chunk's own header, not of its data.
            m_info.standardIndexOffsets.push_back(at - 8);
            const std::uint64_t base = Le64(m_d, at + 12);
            for (DWORD i = 0; i < inUse; ++i) {
                const std::uint64_t e = at + 24 + std::uint64_t{i} * 8;
                const DWORD entrySize = Le32(m_d, e + 4);
                // Offsets are relative to the 64-bit base, and the top size bit marks a non-key
                // frame: base 0x10000, offset 0x100 and size 0x80000400 give data at 0x10100, size
                // 0x400, key false.
                m_info.standardIndex.push_back(AviStandardEntry{
                    base + Le32(m_d, e), entrySize & 0x7FFFFFFFu, (entrySize & 0x80000000u) == 0});
            }
        } else if (id == "idx1") {
            // Whole 16-byte entries only; a trailing partial entry is ignored.
            for (std::uint64_t e = at; e + 16 <= at + size; e += 16) {
                m_info.index.push_back(AviIndexEntry{Tag(m_d, e), Le32(m_d, e + 4),
                                                     Le32(m_d, e + 8), Le32(m_d, e + 12)});
            }
        }
        return true;
    }

private:
    const std::vector<BYTE>& m_d;
    AviInfo& m_info;
};

} // namespace

// Empty samples are dropped but keep no new numbering, so gaps show in the positions of the frames
// that remain.
std::vector<AviSample> AviInfo::Frames() const {
    std::vector<AviSample> frames;
    for (const AviSample& s : samples) {
        if (s.size > 0) {
            frames.push_back(s);
        }
    }
    return frames;
}

AviInfo ReadAvi(const std::string& path) {
    AviInfo info;
    const std::vector<BYTE> d = ReadAll(path);
    info.fileSize = d.size();
    if (d.size() < 12 || Tag(d, 0) != "RIFF" || Tag(d, 8) != "AVI ") {
        info.error = "not a RIFF AVI file";
        return info;
    }
    info.riffSize = Le32(d, 4);
    // RIFF "AVI ", then RIFF "AVIX" to the end of the file.
    Walker walker(d, info);
    std::uint64_t at = 0;
    while (at < d.size()) {
        if (at + 12 > d.size() || Tag(d, at) != "RIFF") {
            info.error = "not a RIFF chunk at " + std::to_string(at);
            return info;
        }
        const AviRiff riff{Tag(d, at + 8), at, Le32(d, at + 4)};
        // Only the RIFF at offset 0 may be "AVI "; any later one must be "AVIX".
        if (riff.type != (at == 0 ? "AVI " : "AVIX")) {
            info.error = "RIFF of type " + riff.type + " at " + std::to_string(at);
            return info;
        }
        const std::uint64_t end = at + 8 + riff.size;
        if (end > d.size()) {
            info.error = "RIFF size does not match the file";
            return info;
        }
        info.riffs.push_back(riff);
        if (!walker.Walk(at + 12, end, riff.type)) {
            return info;
        }
        // The RIFF's own padding byte is skipped as well, so the next RIFF starts on an even
        // offset.
        at = end + (riff.size % 2);
    }
    info.ok = true;
    return info;
}

// Reads sample.size bytes from the sample's offset; there is no check that the read succeeded.
std::vector<BYTE> ReadAviSample(const std::string& path, const AviSample& sample) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(sample.fileOffset));
    std::vector<BYTE> data(sample.size);
    in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
    return data;
}
