/*
 * Builds the AVI file in strict order: Open creates a hidden temporary file in a folder held open
 * by descriptor, CreateStream and then SetFormat record the stream, and the first Write emits the
 * whole header list with placeholder sizes before appending samples. Each sample's data offset
 * goes into m_chunks; when the RIFF under way would pass m_riffLimit, CloseRiff appends its
 * indexes and patches its sizes, and OpenRiff starts an "AVIX" RIFF. Finish closes the last RIFF
 * and patches lengths, super index and name in place, and Commit then moves the file to its name
 * without replacing another. m_size is always the file's end, and every recorded position is an
 * absolute file offset.
 */
#include "platform/AviWriter.h"

#include "platform/AviChunks.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <random>
#include <signal.h>
#include <string>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {

using namespace avi;

// Gaps longer than this many positions are written in batches of this many empty samples, so the
// reusable buffer of empty chunk headers stays at most 255 headers long.
constexpr DWORD kEmptyBatch = 256;
// Where the fields filled in at the end sit in the file.
constexpr std::size_t kRiffSizePos = 4;
// Offset of the main header's data: the 12-byte RIFF header, the 12-byte "hdrl" list header and
// the 8-byte "avih" chunk header come first (12 + 12 + 8 = 32).
constexpr std::size_t kAvihPos = 32;
// The total frames field is the fifth dword of the main header data (after time per frame, bytes
// per second, padding and flags): 32 + 16 = 48.
constexpr std::size_t kTotalFramesPos = kAvihPos + 16;
// After the 56-byte main header, the "strl" list header (12 bytes) and the "strh" chunk header (8
// bytes) precede the stream header data: 32 + 56 + 20 = 108.
constexpr std::size_t kStrhPos = kAvihPos + kMainHeaderBytes + 20;
// Length is the ninth dword of the stream header data (type, handler, flags, priority with
// language, initial frames, scale, rate, start), at 108 + 32 = 140.
constexpr std::size_t kLengthPos = kStrhPos + 32;
constexpr DWORD kMicrosecondsPerSecond = 1000000;
constexpr int kMaxNameVariants = 99;
constexpr std::size_t kReadBatch = 64 * 1024;
constexpr int kOpenAttempts = 100;
constexpr mode_t kFileMode = 0666; // less the process's mask

// Chunk data is padded to an even size; for example 5 gives 6 and 6 stays 6.
DWORD Even(std::size_t size) {
    return static_cast<DWORD>(size + (size % 2));
}

// A file-size limit must fail the write, not end the process.
void IgnoreFileSizeSignal() {
    // The static initialiser makes the disposition change run once per process, however many
    // writers are opened.
    static const bool ignored = [] {
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGXFSZ, &action, nullptr) == 0;
    }();
    (void)ignored;
}

// Writes every part, going on after short writes; false with errno set on failure.
bool WriteAll(int fd, iovec* parts, std::size_t count) {
    // Index of the first part not yet fully written; parts before it are done.
    std::size_t first = 0;
    for (;;) {
        // Empty parts are skipped, so a call with only empty parts left ends instead of calling
        // writev with nothing to do.
        while (first < count && parts[first].iov_len == 0) {
            ++first;
        }
        if (first == count) {
            return true;
        }
        const ssize_t done = writev(fd, parts + first, static_cast<int>(count - first));
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A short write is walked through the parts: whole parts written are passed over and the
        // part cut in two is trimmed to its unwritten tail before the next writev.
        auto left = static_cast<std::size_t>(done);
        while (first < count && left >= parts[first].iov_len) {
            left -= parts[first].iov_len;
            ++first;
        }
        if (first < count) {
            parts[first].iov_base = static_cast<BYTE*>(parts[first].iov_base) + left;
            parts[first].iov_len -= left;
        }
    }
}

// Variant 1 is the name itself; otherwise the number goes before the last dot, so "clip.avi" with
// 3 gives "clip (3).avi" and "clip" with 3 gives "clip (3)".
std::string NameVariant(const std::string& fileName, int n) {
    if (n == 1) {
        return fileName;
    }
    const auto dot = fileName.rfind('.');
    const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : fileName.substr(dot);
    return stem + " (" + std::to_string(n) + ")" + ext;
}

// The main header chunk: rates, sizes, one stream; the frame count is filled in at the end.
void AppendMainHeader(Bytes& b, const AviStreamInfo& info) {
    const CRect& rc = info.rcFrame;
    b.Dword(kAvih);
    b.Dword(kMainHeaderBytes);
    // Microseconds per frame: with scale 1 and rate 25 this is 1000000 * 1 / 25 = 40000. The
    // 64-bit product keeps large scales from overflowing before the division.
    b.Dword(static_cast<DWORD>(std::uint64_t{kMicrosecondsPerSecond} * info.dwScale / info.dwRate));
    // Most bytes per second: one suggested buffer per frame times frames per second, held to the
    // largest dword.
    b.Dword(static_cast<DWORD>(std::min<std::uint64_t>(
        std::uint64_t{info.dwSuggestedBufferSize} * info.dwRate / info.dwScale, 0xFFFFFFFFu)));
    b.Dword(0); // padding granularity
    b.Dword(AVIF_HASINDEX);
    b.Dword(0); // frames of the first RIFF, filled in at the end
    b.Dword(0); // initial frames
    b.Dword(1); // streams
    b.Dword(info.dwSuggestedBufferSize);
    b.Dword(static_cast<DWORD>(rc.Width()));
    b.Dword(static_cast<DWORD>(rc.Height()));
    b.Zeros(16); // reserved
}

// The stream header chunk; its length is filled in at the end.
void AppendStreamHeader(Bytes& b, const AviStreamInfo& info) {
    const CRect& rc = info.rcFrame;
    b.Dword(kStrh);
    b.Dword(kStreamHeaderBytes);
    b.Dword(info.fccType);
    b.Dword(info.fccHandler);
    b.Dword(0); // flags
    b.Word(0);  // priority
    b.Word(0);  // language
    b.Dword(0); // initial frames
    b.Dword(info.dwScale);
    b.Dword(info.dwRate);
    b.Dword(0); // start
    b.Dword(0); // length, filled in at the end
    b.Dword(info.dwSuggestedBufferSize);
    b.Dword(0); // quality
    b.Dword(0); // sample size: samples vary
    // The frame rectangle is stored as four 16-bit words, so its coordinates are cut to their low
    // 16 bits.
    b.Word(static_cast<WORD>(rc.left));
    b.Word(static_cast<WORD>(rc.top));
    b.Word(static_cast<WORD>(rc.right));
    b.Word(static_cast<WORD>(rc.bottom));
}

} // namespace

AviWriter::~AviWriter() {
    Discard();
}

bool AviWriter::Open(const std::string& folder) {
    // Any file this writer still holds is closed and its temporary name removed before a new one
    // is made.
    Discard();
    IgnoreFileSizeSignal();
    // The folder is held open: the file is named and removed in it wherever it is moved.
    m_dirFd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_dirFd < 0) {
        return Fail(errno);
    }
    m_strFolder = folder;
    // A hidden name of our own; the file gets the mode any new file gets here.
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    std::string name;
    // O_EXCL makes each name new; only EEXIST leads to another name, with the counter and a random
    // number making a clash again unlikely, for at most kOpenAttempts tries.
    for (int attempt = 0; attempt < kOpenAttempts && m_fd < 0; ++attempt) {
        name = kTempPrefix + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" +
               std::to_string(random());
        m_fd = openat(m_dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      kFileMode);
        if (m_fd < 0 && errno != EEXIST) {
            const int error = errno;
            Discard();
            return Fail(error);
        }
    }
    if (m_fd < 0) {
        Discard();
        return Fail(EEXIST);
    }
    // The state of any earlier file is reset only after the new file exists, so a failed Open
    // leaves nothing open.
    m_strTempName = name;
    m_error = 0;
    m_bFinished = false;
    m_bStreamCreated = false;
    m_bHeadersWritten = false;
    m_format.clear();
    m_chunks.clear();
    m_superIndex.clear();
    m_size = 0;
    m_riffPos = 0;
    m_moviPos = 0;
    m_length = 0;
    m_firstRiffLength = 0;
    return true;
}

std::string AviWriter::TemporaryPath() const {
    if (m_strTempName.empty()) {
        return std::string();
    }
    std::string path = m_strFolder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    return path + m_strTempName;
}

bool AviWriter::CreateStream(const AviStreamInfo& info) {
    if (!IsOpen() || m_bStreamCreated || info.dwScale == 0 || info.dwRate == 0) {
        return Fail(EINVAL);
    }
    m_info = info;
    m_bStreamCreated = true;
    return true;
}

bool AviWriter::SetFormat(const void* format, std::size_t size) {
    // The format goes into the header list, so it can only be set between CreateStream and the
    // first Write; its size is capped at 0xFFFF bytes.
    if (!m_bStreamCreated || m_bHeadersWritten || format == nullptr || size == 0 || size > 0xFFFF) {
        return Fail(EINVAL);
    }
    const auto* bytes = static_cast<const BYTE*>(format);
    m_format.assign(bytes, bytes + size);
    return true;
}

std::uint64_t AviWriter::RiffBytesAfter(std::uint64_t samples, std::uint64_t bytes) const {
    const std::uint64_t count = m_chunks.size() + samples;
    // The RIFF's bytes so far, the new bytes, and the standard index chunk with one 8-byte entry
    // per sample. While no RIFF is closed this is the first RIFF, which also gets the legacy index
    // of 16 bytes per entry: 11 samples add 8 + 24 + 88 and 8 + 176 bytes.
    std::uint64_t total = m_size - m_riffPos + bytes + kChunkHeaderBytes + kStandardIndexHeadBytes +
                          count * kStandardIndexEntryBytes;
    if (m_superIndex.empty()) {
        total += kChunkHeaderBytes + count * kLegacyIndexEntryBytes;
    }
    return total;
}

bool AviWriter::Write(DWORD position, const void* data, std::size_t size, DWORD flags) {
    // Positions never go back, and a sample as big as a whole RIFF never fits, so both are refused
    // before any header is written.
    if (m_format.empty() || position < m_length || size >= m_riffLimit) {
        return Fail(EINVAL);
    }
    if (!m_bHeadersWritten && !WriteHeaders()) {
        return false;
    }
    // Positions between the end written and this one become empty samples; every sample, empty or
    // not, has an 8-byte chunk header.
    const std::uint64_t skipped = position - m_length;
    const std::uint64_t bytes = (skipped + 1) * kChunkHeaderBytes + Even(size);
    if (RiffBytesAfter(skipped + 1, bytes) > m_riffLimit) {
        // The RIFF is full: its indexes close it and the samples go on in the next.
        if (m_chunks.empty() || m_superIndex.size() + 2 > kSuperIndexEntries) {
            return Fail(EFBIG);
        }
        if (!CloseRiff() || !OpenRiff()) {
            return false;
        }
        // Checked again in the new RIFF, where a long gap of empty samples can still not fit.
        if (RiffBytesAfter(skipped + 1, bytes) > m_riffLimit) {
            return Fail(EFBIG);
        }
    }
    // A long gap goes out in batches; an empty sample is a sample of no bytes.
    auto empty = static_cast<DWORD>(skipped);
    // For a gap of 600: two batches each write 255 empty samples plus one sample of no bytes,
    // leaving 88, and the final call writes 88 empty samples and the sample. A gap of exactly 256
    // goes out in one call.
    while (empty > kEmptyBatch) {
        if (!WriteSamples(kEmptyBatch - 1, nullptr, 0, 0)) {
            return false;
        }
        empty -= kEmptyBatch;
    }
    return WriteSamples(empty, data, static_cast<DWORD>(size), flags);
}

bool AviWriter::WriteSamples(DWORD empty, const void* data, DWORD size, DWORD flags) {
    // The empty samples and the sample go out in one call.
    const std::size_t emptyBytes = std::size_t{empty} * kChunkHeaderBytes;
    // The buffer of empty chunk headers only grows and is reused; each header is the video chunk
    // name with a size of zero.
    if (m_emptyChunks.size() < emptyBytes) {
        m_emptyChunks.resize(emptyBytes);
        for (std::size_t at = 0; at < emptyBytes; at += kChunkHeaderBytes) {
            const DWORD header[2] = {kVideoChunk, 0};
            std::memcpy(m_emptyChunks.data() + at, header, kChunkHeaderBytes);
        }
    }
    const DWORD header[2] = {kVideoChunk, size};
    static const BYTE pad = 0;
    iovec parts[] = {{m_emptyChunks.data(), emptyBytes},
                     {const_cast<DWORD*>(header), kChunkHeaderBytes},
                     {const_cast<void*>(data), size},
                     {const_cast<BYTE*>(&pad), size % 2}};
    // The odd-sized sample gets one pad byte as the fourth part; the other parts are empty when
    // there is no gap or no padding.
    if (!WriteAll(m_fd, parts, std::size(parts))) {
        // What was written before stays whole: the part of these samples that went out goes.
        const int error = errno;
        // writev may have moved the file offset past bytes that are not counted, so the file is
        // cut back to m_size and the offset put there, keeping m_size the end for later writes.
        if (ftruncate(m_fd, static_cast<off_t>(m_size)) != 0 ||
            lseek(m_fd, static_cast<off_t>(m_size), SEEK_SET) < 0) {
            return Fail(errno);
        }
        return Fail(error);
    }
    for (DWORD i = 0; i < empty; ++i) {
        // Empty samples record the position just after their header, with no bytes and no flags;
        // they are indexed like any sample.
        m_chunks.push_back(Chunk{m_size + kChunkHeaderBytes, 0, 0});
        m_size += kChunkHeaderBytes;
    }
    m_chunks.push_back(Chunk{m_size + kChunkHeaderBytes, size, flags});
    m_size += kChunkHeaderBytes + size + size % 2;
    m_length += empty + 1;
    return true;
}

bool AviWriter::WriteBytes(const void* data, std::size_t size) {
    const auto* p = static_cast<const BYTE*>(data);
    while (size > 0) {
        const ssize_t done = write(m_fd, p, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail(errno);
        }
        p += done;
        size -= static_cast<std::size_t>(done);
        // m_size follows each partial write, so it stays the file's end even when a later write
        // fails.
        m_size += static_cast<std::uint64_t>(done);
    }
    return true;
}

bool AviWriter::Patch(std::uint64_t pos, const std::vector<BYTE>& bytes) {
    // pwrite leaves the file offset at the end, so appending goes on after a patch. Any short
    // patch counts as a failure.
    if (pwrite(m_fd, bytes.data(), bytes.size(), static_cast<off_t>(pos)) !=
        static_cast<ssize_t>(bytes.size())) {
        return Fail(errno);
    }
    return true;
}

bool AviWriter::PatchDword(std::uint64_t pos, std::uint64_t value) {
    Bytes b;
    b.Dword(static_cast<DWORD>(value));
    return Patch(pos, b.Data());
}

std::vector<BYTE> AviWriter::SuperIndex() const {
    Bytes b;
    b.Word(kSuperIndexLongs);
    b.Byte(0); // sub-type
    b.Byte(kIndexOfIndexes);
    b.Dword(static_cast<DWORD>(m_superIndex.size()));
    b.Dword(kVideoChunk);
    b.Zeros(12); // reserved
    for (const SuperEntry& e : m_superIndex) {
        b.Qword(e.offset);
        b.Dword(e.size);
        b.Dword(e.duration);
    }
    // The super index always has room for all entries, unused ones zeroed, so its size in the
    // header list never changes and it can be patched in place.
    b.Zeros((kSuperIndexEntries - m_superIndex.size()) * kSuperIndexEntryBytes);
    return b.Data();
}

bool AviWriter::WriteHeaders() {
    // Each list size counts its type fourcc (4) and each chunk inside with its 8-byte header; the
    // format is counted at its padded size.
    const DWORD formatBytes = Even(m_format.size());
    const DWORD indxBytes =
        static_cast<DWORD>(kSuperIndexHeadBytes + kSuperIndexEntries * kSuperIndexEntryBytes);
    const DWORD strlBytes =
        4 + 8 + kStreamHeaderBytes + 8 + formatBytes + static_cast<DWORD>(8 + indxBytes);
    const DWORD odmlBytes = 4 + 8 + kDmlhBytes;
    const DWORD hdrlBytes =
        4 + 8 + kMainHeaderBytes + 8 + strlBytes + 8 + odmlBytes + 8 + kNameChunkBytes;
    Bytes b;
    b.Dword(kRiff);
    b.Dword(0); // filled in as the RIFF closes
    b.Dword(kAvi);
    b.Dword(kList);
    b.Dword(hdrlBytes);
    b.Dword(kHdrl);
    AppendMainHeader(b, m_info);
    b.Dword(kList);
    b.Dword(strlBytes);
    b.Dword(kStrl);
    AppendStreamHeader(b, m_info);
    b.Dword(kStrf);
    b.Dword(static_cast<DWORD>(m_format.size()));
    b.Raw(m_format);
    b.Pad();
    // The super index is patched later at m_indxPos plus the 8-byte chunk header.
    m_indxPos = b.Data().size();
    b.Dword(kIndx);
    b.Dword(indxBytes);
    b.Raw(SuperIndex());
    b.Dword(kList);
    b.Dword(odmlBytes);
    b.Dword(kOdml);
    b.Dword(kDmlh);
    b.Dword(kDmlhBytes);
    m_dmlhPos = b.Data().size();
    b.Zeros(kDmlhBytes); // total frames first, filled in at the end
    b.Dword(kJunk);
    b.Dword(kNameChunkBytes);
    m_namePos = b.Data().size();
    b.Raw(NameChunk());
    b.Dword(kList);
    b.Dword(0); // sample list size, filled in as the RIFF closes
    b.Dword(kMovi);
    if (!WriteBytes(b.Data().data(), b.Data().size())) {
        return false;
    }
    m_riffPos = 0;
    // m_moviPos is the position of the "movi" fourcc; the list size sits 4 bytes before it, and
    // the list size counts from that fourcc to the list's end.
    m_moviPos = m_size - 4;
    m_bHeadersWritten = true;
    return true;
}

bool AviWriter::CloseRiff() {
    // The standard index ends the sample list; its entries point at the samples' data.
    const std::uint64_t ixPos = m_size;
    const std::uint64_t base = m_moviPos;
    Bytes ix;
    ix.Dword(kIx00);
    ix.Dword(
        static_cast<DWORD>(kStandardIndexHeadBytes + m_chunks.size() * kStandardIndexEntryBytes));
    ix.Word(kStandardIndexLongs);
    ix.Byte(0); // sub-type
    ix.Byte(kIndexOfChunks);
    ix.Dword(static_cast<DWORD>(m_chunks.size()));
    ix.Dword(kVideoChunk);
    ix.Qword(base);
    ix.Dword(0); // reserved
    for (const Chunk& c : m_chunks) {
        // Entries give each sample's data offset from the "movi" fourcc, which is the index's
        // base; non-key samples get the delta frame bit in the size.
        ix.Dword(static_cast<DWORD>(c.dataPos - base));
        ix.Dword(c.size | ((c.flags & AVIIF_KEYFRAME) != 0 ? 0 : kDeltaFrameBit));
    }
    if (!WriteBytes(ix.Data().data(), ix.Data().size())) {
        return false;
    }
    // The super index records the chunk's offset, its size with the 8-byte header, and the number
    // of samples it covers.
    m_superIndex.push_back(SuperEntry{ixPos, static_cast<DWORD>(ix.Data().size()),
                                      static_cast<DWORD>(m_chunks.size())});
    // The list size is patched before the legacy index, which follows the sample list rather than
    // being inside it.
    if (!PatchDword(m_moviPos - 4, m_size - m_moviPos)) {
        return false;
    }
    if (m_superIndex.size() == 1) {
        // The legacy index of the first RIFF, for readers of plain AVI files.
        Bytes idx;
        idx.Dword(kIdx1);
        idx.Dword(static_cast<DWORD>(m_chunks.size() * kLegacyIndexEntryBytes));
        for (const Chunk& c : m_chunks) {
            idx.Dword(kVideoChunk);
            idx.Dword(c.flags);
            // Legacy entries point at the sample's chunk header, relative to the "movi" fourcc.
            idx.Dword(static_cast<DWORD>(c.dataPos - kChunkHeaderBytes - m_moviPos));
            idx.Dword(c.size);
        }
        if (!WriteBytes(idx.Data().data(), idx.Data().size())) {
            return false;
        }
        m_firstRiffLength = m_length;
    }
    // The RIFF size counts everything after its 8-byte header, including the legacy index.
    if (!PatchDword(m_riffPos + kRiffSizePos, m_size - m_riffPos - kChunkHeaderBytes)) {
        return false;
    }
    // m_chunks now holds only the samples of the next RIFF.
    m_chunks.clear();
    return true;
}

bool AviWriter::OpenRiff() {
    const std::uint64_t riffPos = m_size;
    Bytes b;
    b.Dword(kRiff);
    b.Dword(0); // filled in as the RIFF closes
    b.Dword(kAvix);
    b.Dword(kList);
    b.Dword(0); // filled in as the RIFF closes
    b.Dword(kMovi);
    if (!WriteBytes(b.Data().data(), b.Data().size())) {
        return false;
    }
    m_riffPos = riffPos;
    m_moviPos = m_size - 4;
    return true;
}

bool AviWriter::Finish() {
    if (!m_bHeadersWritten) {
        return Fail(EINVAL);
    }
    if (!CloseRiff() || !PatchLengths()) {
        return false;
    }
    // fsync comes before close so a reported success means the data reached the disk. On failure
    // the descriptor is given up, but the temporary name stays for Discard to remove.
    if (fsync(m_fd) != 0 || close(m_fd) != 0) {
        const int error = errno;
        m_fd = -1;
        return Fail(error);
    }
    m_fd = -1;
    m_bFinished = true;
    return true;
}

std::vector<BYTE> AviWriter::NameChunk() const {
    Bytes b;
    std::vector<BYTE> text(kNameMark, kNameMark + std::strlen(kNameMark));
    // One byte is held back, so the name always ends in a zero: with the 13-character mark, at
    // most 146 bytes of the name are kept.
    const std::size_t room = kNameChunkBytes - text.size() - 1;
    text.insert(text.end(), m_strIntendedName.begin(),
                m_strIntendedName.begin() +
                    static_cast<std::ptrdiff_t>(std::min(room, m_strIntendedName.size())));
    b.Raw(text);
    b.Zeros(kNameChunkBytes - text.size());
    return b.Data();
}

void AviWriter::SetIntendedName(const std::string& fileName) {
    m_strIntendedName = fileName;
}

bool AviWriter::PatchLengths() {
    // The main header's frame count covers the first RIFF only once a RIFF is closed; before that
    // the first RIFF holds every sample.
    const DWORD firstLength = m_superIndex.empty() ? m_length : m_firstRiffLength;
    return PatchDword(kTotalFramesPos, firstLength) && PatchDword(kLengthPos, m_length) &&
           PatchDword(m_dmlhPos, m_length) && Patch(m_indxPos + kChunkHeaderBytes, SuperIndex()) &&
           Patch(m_namePos, NameChunk());
}

bool AviWriter::Flush() {
    if (!IsOpen() || !m_bHeadersWritten) {
        return true;
    }
    // The RIFF under way and its sample list end where the samples end, for now.
    return PatchDword(m_moviPos - 4, m_size - m_moviPos) &&
           PatchDword(m_riffPos + kRiffSizePos, m_size - m_riffPos - kChunkHeaderBytes) &&
           PatchLengths();
}

std::string AviWriter::CommitNumbered(const std::string& fileName) {
    for (int n = 1; n <= kMaxNameVariants; ++n) {
        const std::string name = NameVariant(fileName, n);
        // Only a taken name leads to the next variant; any other failure ends the search with an
        // empty name.
        switch (Commit(name)) {
        case CommitResult::kDone:
            return name;
        case CommitResult::kNameTaken:
            continue;
        case CommitResult::kFailed:
            return std::string();
        }
    }
    return std::string();
}

AviWriter::CommitResult AviWriter::Commit(const std::string& name) {
    // m_bFinished keeps the file from being finished twice when a name was taken and another is
    // tried.
    if (!m_bFinished && !Finish()) {
        return CommitResult::kFailed;
    }
    const char* temp = m_strTempName.c_str();
    // Never replaces a file: the name is taken atomically or not at all.
    if (renameat2(m_dirFd, temp, m_dirFd, name.c_str(), RENAME_NOREPLACE) == 0) {
        // The temporary name is cleared first, so Discard closes the folder without removing the
        // file just named.
        m_strTempName.clear();
        Discard();
        return CommitResult::kDone;
    }
    if (errno == EEXIST) {
        m_error = EEXIST;
        return CommitResult::kNameTaken;
    }
    // Only a folder or system that cannot refuse a replacement leads on to the hard link.
    if (errno != EINVAL && errno != ENOSYS) {
        Fail(errno);
        return CommitResult::kFailed;
    }
    // Folders that cannot refuse a replacement: a hard link takes the name only when it is free.
    if (linkat(m_dirFd, temp, m_dirFd, name.c_str(), 0) == 0) {
        // The file now has both names; the temporary one is removed.
        unlinkat(m_dirFd, temp, 0);
        m_strTempName.clear();
        Discard();
        return CommitResult::kDone;
    }
    if (errno == EEXIST) {
        m_error = EEXIST;
        return CommitResult::kNameTaken;
    }
    // Nor hard links: the last resort looks before it leaps.
    if (faccessat(m_dirFd, name.c_str(), F_OK, AT_SYMLINK_NOFOLLOW) == 0) {
        m_error = EEXIST;
        return CommitResult::kNameTaken;
    }
    if (renameat(m_dirFd, temp, m_dirFd, name.c_str()) == 0) {
        m_strTempName.clear();
        Discard();
        return CommitResult::kDone;
    }
    Fail(errno);
    return CommitResult::kFailed;
}

// The temporary file is removed through the folder descriptor, so it must come before closing that
// descriptor; after a commit the name is empty and the file stays.
void AviWriter::Discard() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
    if (!m_strTempName.empty()) {
        unlinkat(m_dirFd, m_strTempName.c_str(), 0);
        m_strTempName.clear();
    }
    if (m_dirFd >= 0) {
        close(m_dirFd);
        m_dirFd = -1;
    }
    m_bFinished = false;
}

// Returns false so callers can return Fail(error) straight away; m_error stays until the next
// failure or Open.
bool AviWriter::Fail(int error) {
    m_error = error;
    return false;
}

} // namespace platform
