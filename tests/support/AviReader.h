#pragma once
// An AVI reader of our own for tests: walks the RIFF tree of a file, the first RIFF and the
// OpenDML ones after it, and reports the header fields, the stream format, every sample of the
// sample lists with its stream position, the legacy index, and the super and standard indexes.
// Independent of the writer: it reads bytes, not structures.

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

struct AviSample {
    DWORD position = 0;           // stream position (every chunk, empty ones too, is one position)
    std::uint64_t fileOffset = 0; // of the sample data
    DWORD size = 0;
};

struct AviIndexEntry {
    std::string ckid;
    DWORD flags = 0;
    DWORD offset = 0;
    DWORD length = 0;
};

struct AviRiff {
    std::string type;
    std::uint64_t offset = 0;
    DWORD size = 0;
};

// A super index entry: where a standard index chunk is, its size and the samples it covers.
struct AviSuperEntry {
    std::uint64_t offset = 0;
    DWORD size = 0;
    DWORD duration = 0;
};

// A standard index entry, resolved: the file offset of the sample's data.
struct AviStandardEntry {
    std::uint64_t dataOffset = 0;
    DWORD size = 0;
    bool key = false;
};

struct AviInfo {
    bool ok = false;
    std::string error;
    std::uint64_t fileSize = 0;
    DWORD riffSize = 0;
    // Main header.
    DWORD microSecPerFrame = 0;
    DWORD flags = 0;
    DWORD totalFrames = 0;
    DWORD streams = 0;
    DWORD mainSuggestedBuffer = 0;
    DWORD width = 0;
    DWORD height = 0;
    // Stream header.
    std::string fccType;
    DWORD fccHandler = 0;
    DWORD streamFlags = 0;
    DWORD scale = 0;
    DWORD rate = 0;
    DWORD start = 0;
    DWORD length = 0;
    DWORD suggestedBuffer = 0;
    DWORD quality = 0;
    DWORD sampleSize = 0;
    short frame[4] = {};
    // Format.
    BITMAPINFOHEADER format{};
    DWORD formatSize = 0;
    // The sample list and the index.
    std::uint64_t moviTypeOffset = 0; // file offset of the first "movi" type
    std::vector<AviSample> samples;
    std::vector<AviIndexEntry> index;
    // OpenDML: every RIFF, the extended header's total frames, the super index as it stands
    // (entries in use) and the entries of every standard index in the order they come.
    std::vector<AviRiff> riffs;
    bool hasDmlh = false;
    DWORD dmlhTotalFrames = 0;
    std::vector<AviSuperEntry> superIndex;
    std::vector<std::uint64_t> standardIndexOffsets; // of each "ix00" chunk
    std::vector<AviStandardEntry> standardIndex;

    // Samples with data, in order.
    std::vector<AviSample> Frames() const;
};

AviInfo ReadAvi(const std::string& path);
// The data of one sample.
std::vector<BYTE> ReadAviSample(const std::string& path, const AviSample& sample);
