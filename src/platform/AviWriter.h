#pragma once
// Writes uncompressed AVI files: one stream, RIFF "AVI " with the header list, the sample list
// and the legacy index. Samples go straight to disk as they are written; the sizes and lengths
// in the headers are filled in when the file is finished. The file grows under a temporary name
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
    // Longest file the 32-bit sizes of a RIFF file can describe.
    static constexpr std::uint64_t kMaxFileBytes = 0xFFFFFFFFull;
    // Bytes a sample costs on disk besides its data: chunk header and index entry.
    static constexpr std::uint64_t kSampleOverhead = 8 + 16;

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
    // Removes the unfinished file.
    void Discard();

    // The system's error number of the last failure.
    int LastError() const { return m_error; }
    std::string TemporaryPath() const;

private:
    struct IndexEntry {
        DWORD ckid;
        DWORD flags;
        DWORD offset;
        DWORD length;
    };

    bool WriteBytes(const void* data, std::size_t size);
    // `empty` empty samples, then one of `size` bytes.
    bool WriteSamples(DWORD empty, const void* data, DWORD size, DWORD flags);
    bool WriteHeaders();
    bool Finish();
    bool Fail(int error);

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
    std::uint64_t m_size = 0;    // bytes written so far
    std::uint64_t m_moviPos = 0; // file position of the "movi" type of the sample list
    DWORD m_length = 0;          // stream positions written
    std::vector<IndexEntry> m_index;
    std::vector<BYTE> m_emptyChunks; // chunk headers of empty samples, written as they are
};

} // namespace platform
