#pragma once
// Platform-internal: the chunk names and sizes of the files AviWriter writes, and a builder of
// their little-endian fields; shared by its writing and its recovery of unfinished files.

#include "platform/AviWriter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::avi {

inline constexpr DWORD kRiff = MakeFourCC('R', 'I', 'F', 'F');
inline constexpr DWORD kList = MakeFourCC('L', 'I', 'S', 'T');
inline constexpr DWORD kAvi = MakeFourCC('A', 'V', 'I', ' ');
inline constexpr DWORD kAvix = MakeFourCC('A', 'V', 'I', 'X');
inline constexpr DWORD kHdrl = MakeFourCC('h', 'd', 'r', 'l');
inline constexpr DWORD kAvih = MakeFourCC('a', 'v', 'i', 'h');
inline constexpr DWORD kStrl = MakeFourCC('s', 't', 'r', 'l');
inline constexpr DWORD kStrh = MakeFourCC('s', 't', 'r', 'h');
inline constexpr DWORD kStrf = MakeFourCC('s', 't', 'r', 'f');
inline constexpr DWORD kIndx = MakeFourCC('i', 'n', 'd', 'x');
inline constexpr DWORD kOdml = MakeFourCC('o', 'd', 'm', 'l');
inline constexpr DWORD kDmlh = MakeFourCC('d', 'm', 'l', 'h');
inline constexpr DWORD kMovi = MakeFourCC('m', 'o', 'v', 'i');
inline constexpr DWORD kIdx1 = MakeFourCC('i', 'd', 'x', '1');
inline constexpr DWORD kIx00 = MakeFourCC('i', 'x', '0', '0');
inline constexpr DWORD kVideoChunk = MakeFourCC('0', '0', 'd', 'b');
inline constexpr DWORD kJunk = MakeFourCC('J', 'U', 'N', 'K');

inline constexpr std::size_t kChunkHeaderBytes = 8;
inline constexpr std::size_t kListHeaderBytes = 12;
// The intended name sits in a chunk readers skip, after a mark that tells it from padding.
inline constexpr char kNameMark[] = "tavorin-name:";
inline constexpr std::size_t kNameChunkBytes = 160;
// Unfinished files: ".avi-<pid>-<counter>-<random>".
inline constexpr char kTempPrefix[] = ".avi-";

inline constexpr std::size_t kMainHeaderBytes = 56;
inline constexpr std::size_t kStreamHeaderBytes = 56;
// The super index has room for this many standard indexes, one per RIFF: 256 GiB.
inline constexpr std::size_t kSuperIndexEntries = 256;
inline constexpr std::size_t kSuperIndexHeadBytes = 24;
inline constexpr std::size_t kSuperIndexEntryBytes = 16;
inline constexpr std::size_t kStandardIndexHeadBytes = 24;
inline constexpr std::size_t kStandardIndexEntryBytes = 8;
inline constexpr std::size_t kLegacyIndexEntryBytes = 16;
inline constexpr std::size_t kDmlhBytes = 248;
inline constexpr BYTE kIndexOfIndexes = 0x00;
inline constexpr BYTE kIndexOfChunks = 0x01;
inline constexpr WORD kSuperIndexLongs = 4;
inline constexpr WORD kStandardIndexLongs = 2;
inline constexpr DWORD kDeltaFrameBit = 0x80000000u;

// Little-endian fields into a byte buffer.
class Bytes {
public:
    void Dword(DWORD v) {
        for (int i = 0; i < 4; ++i) {
            m_data.push_back(static_cast<BYTE>(v >> (8 * i)));
        }
    }
    void Word(WORD v) {
        m_data.push_back(static_cast<BYTE>(v));
        m_data.push_back(static_cast<BYTE>(v >> 8));
    }
    void Qword(std::uint64_t v) {
        Dword(static_cast<DWORD>(v));
        Dword(static_cast<DWORD>(v >> 32));
    }
    void Byte(BYTE v) { m_data.push_back(v); }
    void Raw(const std::vector<BYTE>& data) {
        m_data.insert(m_data.end(), data.begin(), data.end());
    }
    void Zeros(std::size_t count) { m_data.insert(m_data.end(), count, 0); }
    void Pad() {
        if (m_data.size() % 2 != 0) {
            m_data.push_back(0);
        }
    }
    const std::vector<BYTE>& Data() const { return m_data; }

private:
    std::vector<BYTE> m_data;
};

} // namespace platform::avi
