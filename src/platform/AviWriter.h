#pragma once
// Writes uncompressed AVI files of any length (OpenDML): one stream; a first RIFF "AVI " with
// the header list, a sample list and the legacy index, then as many RIFF "AVIX" with a sample
// list each as the samples need, every RIFF at most 1 GiB. Each sample list ends with a
// standard index of its samples, and the super index in the header list points at them.
// Samples go straight to disk as they are written; the sizes and lengths in the headers are
// filled in when the file is finished. The file grows under a temporary name
// in its folder and only gets its real name once it is complete, so a save cut short (a full
// disk, a crash) never leaves a broken file under that name.

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

constexpr DWORD MakeFourCC(char a, char b, char c, char d) {
    return static_cast<DWORD>(static_cast<BYTE>(a)) |
           (static_cast<DWORD>(static_cast<BYTE>(b)) << 8) |
           (static_cast<DWORD>(static_cast<BYTE>(c)) << 16) |
           (static_cast<DWORD>(static_cast<BYTE>(d)) << 24);
}

constexpr DWORD streamtypeVIDEO = MakeFourCC('v', 'i', 'd', 's');
constexpr DWORD AVIIF_KEYFRAME = 0x10;
constexpr DWORD AVIF_HASINDEX = 0x10;

// What the caller chooses of the stream header; the writer fills in the length.
struct AviStreamInfo {
    DWORD fccType = 0;
    DWORD fccHandler = 0;
    DWORD dwScale = 0;
    DWORD dwRate = 0;
    DWORD dwSuggestedBufferSize = 0;
    CRect rcFrame;
};

class AviWriter {
public:
    // Most bytes of one RIFF, so that readers of plain AVI files read the first.
    static constexpr std::uint64_t kRiffLimit = std::uint64_t{1} << 30;

    enum class CommitResult { kDone, kNameTaken, kFailed };

    AviWriter() = default;
    ~AviWriter();
    AviWriter(const AviWriter&) = delete;
    AviWriter& operator=(const AviWriter&) = delete;

    // Creates the temporary file in folder; false when the folder does not take it.
    bool Open(const std::string& folder);
    bool IsOpen() const { return m_fd >= 0; }
    bool CreateStream(const AviStreamInfo& info);
    // The stream format: for video a bitmap information header and its colour table.
    bool SetFormat(const void* format, std::size_t size);
    // One sample at a stream position at or after the end of what is written; the positions
    // skipped become empty samples, so players keep the timing.
    bool Write(DWORD position, const void* data, std::size_t size, DWORD flags);
    // Finishes the file and gives it that name in the folder it was opened in, wherever that
    // folder has moved since; kNameTaken, with the file kept under its temporary name, when
    // something already has that name.
    CommitResult Commit(const std::string& name);
    // The same under the name or, when that is taken, "name (2).ext" and on; returns the name
    // given, empty when the file cannot be finished or no name is free.
    std::string CommitNumbered(const std::string& fileName);

    // The name the file is meant to get, kept in the file until then, so that an unfinished
    // file can be recovered under it.
    void SetIntendedName(const std::string& fileName);
    // Brings the headers up to date with the samples written: a reader, and a recovery after a
    // crash, find every sample written so far.
    bool Flush();
    // Finishes the unfinished files that processes no longer running left in the folder and
    // names them after their intended names with `suffix` added before the extension; returns
    // those names. A file without a whole picture is removed.
    static std::vector<std::string> RecoverUnfinished(const std::string& folder,
                                                      const std::string& suffix);
    // Removes the unfinished file.
    void Discard();
    // Tests lower the most bytes a RIFF holds, to cross the boundary with small files.
    void SetRiffLimit(std::uint64_t bytes) { m_riffLimit = bytes; }

    // The system's error number of the last failure.
    int LastError() const { return m_error; }
    std::string TemporaryPath() const;

private:
    struct Chunk {
        std::uint64_t dataPos; // file offset of the sample's data
        DWORD size;
        DWORD flags;
    };
    struct SuperEntry {
        std::uint64_t offset; // of the standard index chunk
        DWORD size;           // of that chunk with its header
        DWORD duration;       // samples it indexes
    };

    bool WriteBytes(const void* data, std::size_t size);
    bool Patch(std::uint64_t pos, const std::vector<BYTE>& bytes);
    bool PatchDword(std::uint64_t pos, std::uint64_t value);
    // `empty` empty samples, then one of `size` bytes.
    bool WriteSamples(DWORD empty, const void* data, DWORD size, DWORD flags);
    // Bytes of the RIFF under way once it holds these samples more and its indexes.
    std::uint64_t RiffBytesAfter(std::uint64_t samples, std::uint64_t bytes) const;
    std::vector<BYTE> SuperIndex() const;
    bool WriteHeaders();
    // The sample list of the RIFF under way gets its standard index, the first RIFF also the
    // legacy index, and the sizes are filled in.
    bool CloseRiff();
    bool OpenRiff();
    bool Finish();
    bool Fail(int error);
    std::vector<BYTE> NameChunk() const;
    // The lengths, the super index and the intended name in the headers.
    bool PatchLengths();
    // Takes over an unfinished file of the folder held open: its samples up to the first one
    // cut short, and its closed RIFFs. False when it is not a file of ours.
    bool Adopt(const std::string& tempName);
    // Its header list, and where it ends; then its samples from there on.
    bool AdoptHeaders(std::uint64_t* pHdrlEnd);
    bool AdoptSamples(std::uint64_t hdrlEnd);
    // A sample with data is written.
    bool HasPicture() const;

    int m_fd = -1;
    int m_dirFd = -1;
    int m_error = 0;
    bool m_bFinished = false;
    std::string m_strFolder;
    std::string m_strTempName;
    AviStreamInfo m_info;
    std::vector<BYTE> m_format;
    bool m_bStreamCreated = false;
    bool m_bHeadersWritten = false;
    std::uint64_t m_riffLimit = kRiffLimit;
    std::uint64_t m_size = 0;    // bytes written so far
    std::uint64_t m_riffPos = 0; // file position of the RIFF under way
    std::uint64_t m_moviPos = 0; // file position of the "movi" type of its sample list
    std::uint64_t m_indxPos = 0; // of the super index chunk
    std::uint64_t m_dmlhPos = 0; // of the total frames in the extended header
    std::uint64_t m_namePos = 0; // of the intended name
    std::string m_strIntendedName;
    DWORD m_length = 0;          // stream positions written
    DWORD m_firstRiffLength = 0; // of them in the first RIFF
    std::vector<Chunk> m_chunks; // samples of the RIFF under way
    std::vector<SuperEntry> m_superIndex;
    std::vector<BYTE> m_emptyChunks; // chunk headers of empty samples, written as they are
};

} // namespace platform
