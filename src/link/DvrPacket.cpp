/*
 * Converts between the recorder's packets and the program's values, one field at a time. Every
 * 32-bit word goes through GetPacketDword and PutPacketDword byte by byte, and payload words are
 * reached by index through PayloadWord. Each Build function except the login one first zeroes the
 * 32-byte payload and then sets only the words its command uses. A received chunk is recognized by
 * finding the packet mark within its first 28 bytes, in any letter case, before its length and
 * type word are checked. The date and time helpers pack and unpack fields with shifts, in two
 * layouts: packed and found.
 */
#include "link/DvrPacket.h"

#include <cstring>

namespace {

// The 16-byte packet id fills bytes 0 to 15, so the size, type and command words follow at 16, 20
// and 24 and end at 28, the header size.
constexpr int HEADER_SIZE_OFFSET = 16;
constexpr int HEADER_TYPE_OFFSET = 20;
constexpr int HEADER_COMMAND_OFFSET = 24;

// Length of a text that may lack its terminating zero within nMax bytes.
size_t BoundedLength(const char* pText, size_t nMax) {
    // memchr looks at no more than nMax bytes, so a field without a zero is never read past its
    // width; a 16-byte id with no zero gives 16.
    const void* pZero = std::memchr(pText, 0, nMax);
    return pZero == nullptr ? nMax : static_cast<size_t>(static_cast<const char*>(pZero) - pText);
}

// The whole field is cleared first and at most nWidth - 1 bytes are copied, so its last byte
// always stays zero; a 200-character text in a 128-byte field keeps 127 characters, and a null
// text leaves the field all zero. nWidth must be at least 1.
void CopyTextField(BYTE* pField, int nWidth, const char* szText) {
    std::memset(pField, 0, static_cast<size_t>(nWidth));
    if (szText == nullptr) {
        return;
    }
    const size_t nLen = std::strlen(szText);
    const size_t nMax = static_cast<size_t>(nWidth - 1);
    std::memcpy(pField, szText, nLen < nMax ? nLen : nMax);
}

// Only 'A' to 'Z' change, so comparisons do not depend on the locale, and bytes above 127 are
// compared as they are.
char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The lengths are compared first, so the loop never reads past szKnown's terminator and a longer
// text never matches on a prefix alone.
bool EqualsIgnoringCase(const std::string& strText, const char* szKnown) {
    const size_t nLen = std::strlen(szKnown);
    if (strText.size() != nLen) {
        return false;
    }
    for (size_t i = 0; i < nLen; ++i) {
        if (LowerAscii(strText[i]) != LowerAscii(szKnown[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// Byte 0 is the lowest: the bytes 01 10 00 00 give 0x1001.
DWORD GetPacketDword(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) |
           (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

void PutPacketDword(BYTE* p, DWORD dwValue) {
    p[0] = static_cast<BYTE>(dwValue & 0xFF);
    p[1] = static_cast<BYTE>((dwValue >> 8) & 0xFF);
    p[2] = static_cast<BYTE>((dwValue >> 16) & 0xFF);
    p[3] = static_cast<BYTE>((dwValue >> 24) & 0xFF);
}

// Word n starts at byte 4n, so words 0 to 7 fill a 32-byte payload.
DWORD PayloadWord(const BYTE* pPayload, int n) {
    return GetPacketDword(pPayload + 4 * n);
}

void SetPayloadWord(BYTE* pPayload, int n, DWORD dwValue) {
    PutPacketDword(pPayload + 4 * n, dwValue);
}

std::string ReadPacketText(const BYTE* pField, int nWidth) {
    const char* pText = reinterpret_cast<const char*>(pField);
    return std::string(pText, BoundedLength(pText, static_cast<size_t>(nWidth)));
}

void BuildPacketHeader(BYTE* pHeader, const char (&szPacketID)[DVR_PACKET_ID_SIZE],
                       DWORD dwStructSize, DWORD dwPacketType, DWORD dwCommand) {
    std::memcpy(pHeader, szPacketID, DVR_PACKET_ID_SIZE);
    PutPacketDword(pHeader + HEADER_SIZE_OFFSET, dwStructSize);
    PutPacketDword(pHeader + HEADER_TYPE_OFFSET, dwPacketType);
    PutPacketDword(pHeader + HEADER_COMMAND_OFFSET, dwCommand);
}

// The id is copied as 16 raw bytes and may lack a terminating zero; ReadPacketText reads it within
// its width.
DVR_PACKET_HEADER ReadPacketHeader(const BYTE* pHeader) {
    DVR_PACKET_HEADER header{};
    std::memcpy(header.szPacketID, pHeader, DVR_PACKET_ID_SIZE);
    header.dwStructSize = GetPacketDword(pHeader + HEADER_SIZE_OFFSET);
    header.dwPacketType = GetPacketDword(pHeader + HEADER_TYPE_OFFSET);
    header.dwCommand = GetPacketDword(pHeader + HEADER_COMMAND_OFFSET);
    return header;
}

// SEND_PLAYBACK stands for COMMAND_RECORDER. A code with no case, such as 7, gives 0.
DWORD CommandOfSendCode(BYTE bySendCode) {
    switch (bySendCode) {
    case SEND_LOGIN:
        return COMMAND_LOGIN;
    case SEND_LIVE:
        return COMMAND_LIVE;
    case SEND_PLAYBACK:
        return COMMAND_RECORDER;
    case SEND_EVENTLOG:
        return COMMAND_EVENTLOG;
    case SEND_PTZ:
        return COMMAND_PTZ;
    case SEND_ALARM:
        return COMMAND_ALARM;
    case SEND_STOP:
        return COMMAND_STOP;
    case SEND_WATCHDOG:
        return COMMAND_WATCHDOG;
    default:
        return 0;
    }
}

// No separate clear is needed: the two fields together cover all 272 bytes of the login payload,
// and each is zero-filled before its text is copied.
void BuildLoginPayload(BYTE* pPayload, const char* szUserID, const char* szPassword) {
    CopyTextField(pPayload + DVR_USERID_OFFSET, DVR_USERID_SIZE, szUserID);
    CopyTextField(pPayload + DVR_PASSWORD_OFFSET, DVR_PASSWORD_SIZE, szPassword);
}

// The high byte of wSelChannel is the mode and the low byte a 0-based channel, which is sent
// 1-based: 0x0102 gives mode 1 (all) and channel word 3.
void BuildLivePayload(BYTE* pPayload, WORD wSelChannel) {
    std::memset(pPayload, 0, DVR_PAYLOAD_SIZE);
    SetPayloadWord(pPayload, WORD_LIVE_MODE, HIBYTE(wSelChannel));
    SetPayloadWord(pPayload, WORD_LIVE_CHANNEL, static_cast<DWORD>(LOBYTE(wSelChannel)) + 1);
}

void BuildStopPayload(BYTE* pPayload) {
    std::memset(pPayload, 0, DVR_PAYLOAD_SIZE);
    SetPayloadWord(pPayload, WORD_STOP, STOP_REQUEST);
}

// The channel word 0 means all channels, so a real channel is sent 1-based: channel 3 goes out as
// 4.
void BuildRecorderPayload(BYTE* pPayload, BYTE bySelChannel, DWORD dwPlayStart, DWORD dwPlayEnd,
                          DWORD dwPlayControl) {
    std::memset(pPayload, 0, DVR_PAYLOAD_SIZE);
    const DWORD dwChannel =
        bySelChannel == PLAY_ALL_CHANNELS ? 0 : static_cast<DWORD>(bySelChannel) + 1;
    SetPayloadWord(pPayload, WORD_PLAY_CHANNEL, dwChannel);
    SetPayloadWord(pPayload, WORD_PLAY_START, dwPlayStart);
    SetPayloadWord(pPayload, WORD_PLAY_END, dwPlayEnd);
    SetPayloadWord(pPayload, WORD_PLAY_CONTROL, dwPlayControl);
}

// 0x0102 as wPtzCommandInfo gives function 2 (zoom) and direction 1 (increase). The camera is sent
// 1-based, and only the low byte of wPtzTarget is used.
void BuildPtzPayload(BYTE* pPayload, WORD wPtzCommandInfo, WORD wPtzTarget, BYTE byPtzCamera) {
    std::memset(pPayload, 0, DVR_PAYLOAD_SIZE);
    SetPayloadWord(pPayload, WORD_PTZ_FUNCTION, LOBYTE(wPtzCommandInfo));
    SetPayloadWord(pPayload, WORD_PTZ_DIRECTION, HIBYTE(wPtzCommandInfo));
    SetPayloadWord(pPayload, WORD_PTZ_CAMERA, static_cast<DWORD>(byPtzCamera) + 1);
    SetPayloadWord(pPayload, WORD_PTZ_TYPE, LOBYTE(wPtzTarget));
}

// 0x0301 gives channel word 3 and type word 1 (reports on).
void BuildAlarmPayload(BYTE* pPayload, WORD wAlarmConfig) {
    std::memset(pPayload, 0, DVR_PAYLOAD_SIZE);
    SetPayloadWord(pPayload, WORD_ALARM_CHANNEL, HIBYTE(wAlarmConfig));
    SetPayloadWord(pPayload, WORD_ALARM_TYPE, LOBYTE(wAlarmConfig));
}

void BuildEventLogPayload(BYTE* pPayload) {
    std::memset(pPayload, 0, DVR_PAYLOAD_SIZE);
    SetPayloadWord(pPayload, WORD_EVENTLOG, EVENTLOG_REQUEST);
}

// The watchdog payload carries no values: all 32 bytes are zero.
void BuildWatchdogPayload(BYTE* pPayload) {
    std::memset(pPayload, 0, DVR_PAYLOAD_SIZE);
}

// The low byte is left zero. Reverse (1), speed 4 and start (1) give 0x01040100.
DWORD MakePlayControl(BYTE byDirection, BYTE bySpeed, BYTE byAction) {
    return (static_cast<DWORD>(byDirection) << 24) | (static_cast<DWORD>(bySpeed) << 16) |
           (static_cast<DWORD>(byAction) << 8);
}

BYTE PlayControlDirection(DWORD dwPlayControl) {
    return static_cast<BYTE>(dwPlayControl >> 24);
}

BYTE PlayControlSpeed(DWORD dwPlayControl) {
    return static_cast<BYTE>(dwPlayControl >> 16);
}

BYTE PlayControlAction(DWORD dwPlayControl) {
    return static_cast<BYTE>(dwPlayControl >> 8);
}

BOOL LoginAccepted(const BYTE* pPayload) {
    return PayloadWord(pPayload, WORD_LOGIN_RESULT) == LOGIN_ACCEPTED ? TRUE : FALSE;
}

// The channel count and the channel info share word 1: the count is its top byte and the info its
// low byte.
BYTE LoginChannelNum(const BYTE* pPayload) {
    return static_cast<BYTE>(PayloadWord(pPayload, WORD_LOGIN_CHANNELS) >> 24);
}

BYTE LoginChannelInfo(const BYTE* pPayload) {
    return static_cast<BYTE>(PayloadWord(pPayload, WORD_LOGIN_CHANNELS) & 0xFF);
}

// Word 3 of 0 gives channel 0, the same as word 3 of 1; 5 gives 4. From 257 up the result is 255,
// and 256 also gives 255 by the cast.
BYTE LiveChannel(const BYTE* pPayload) {
    const DWORD dwChannel = PayloadWord(pPayload, WORD_R_LIVE_CHANNEL);
    if (dwChannel == 0) {
        return 0;
    }
    return dwChannel - 1 > 0xFF ? 0xFF : static_cast<BYTE>(dwChannel - 1);
}

BOOL StopAcknowledged(const BYTE* pPayload) {
    return PayloadWord(pPayload, WORD_R_STOP) == STOP_DONE ? TRUE : FALSE;
}

DWORD RecorderResult(const BYTE* pPayload) {
    return PayloadWord(pPayload, WORD_R_PLAY_RESULT);
}

// Version 1 keeps the channel in the first payload byte. Later versions keep it in the top byte of
// the found date word, above the year and month.
BYTE RecorderChannel(const BYTE* pPayload, BYTE nVersion) {
    if (nVersion == DVR_VERSION_1) {
        return pPayload[0];
    }
    return static_cast<BYTE>(PayloadWord(pPayload, WORD_R_PLAY_DATE) >> 24);
}

// RecorderCalendarTime and RecorderFoundTime read the same word; which one applies depends on the
// version.
DWORD RecorderCalendarTime(const BYTE* pPayload) {
    return PayloadWord(pPayload, WORD_R_PLAY_TIME);
}

DWORD RecorderFoundDate(const BYTE* pPayload) {
    return PayloadWord(pPayload, WORD_R_PLAY_DATE);
}

DWORD RecorderFoundTime(const BYTE* pPayload) {
    return PayloadWord(pPayload, WORD_R_PLAY_TIME);
}

BYTE AlarmReportChannel(const BYTE* pPayload) {
    return static_cast<BYTE>(PayloadWord(pPayload, WORD_R_ALARM_CHANNEL) & 0xFF);
}

// The report's own low byte is replaced by the channel from word 0. Word 1 of 0x01000205 with
// channel 3 gives 0x01000203: alarm 1, loss 0, motion 2, channel 3.
DWORD AlarmReportStatus(const BYTE* pPayload) {
    return (PayloadWord(pPayload, WORD_R_ALARM_STATUS) & 0xFFFFFF00) | AlarmReportChannel(pPayload);
}

BYTE AlarmStatusChannel(DWORD dwAlarmStatus) {
    return static_cast<BYTE>(dwAlarmStatus & 0xFF);
}

BYTE AlarmStatusMotion(DWORD dwAlarmStatus) {
    return static_cast<BYTE>((dwAlarmStatus >> 8) & 0xFF);
}

BYTE AlarmStatusLoss(DWORD dwAlarmStatus) {
    return static_cast<BYTE>((dwAlarmStatus >> 16) & 0xFF);
}

BYTE AlarmStatusAlarm(DWORD dwAlarmStatus) {
    return static_cast<BYTE>((dwAlarmStatus >> 24) & 0xFF);
}

// Any text that matches neither known version, an empty one included, counts as version 3.
BYTE DetectVersion(const char (&szPacketID)[DVR_PACKET_ID_SIZE]) {
    const std::string strText =
        ReadPacketText(reinterpret_cast<const BYTE*>(szPacketID), DVR_PACKET_ID_SIZE);
    if (EqualsIgnoringCase(strText, DVR_VERSION_TEXT_1)) {
        return DVR_VERSION_1;
    }
    if (EqualsIgnoringCase(strText, DVR_VERSION_TEXT_2)) {
        return DVR_VERSION_2;
    }
    return DVR_VERSION_3;
}

int FindPacketMark(const BYTE* pBytes, int nLen) {
    // sizeof counts the terminating zero, so the mark's length is 10.
    const int nMarkLen = static_cast<int>(sizeof(DVR_PACKET_MARK)) - 1;
    // The loop starts only while at least 10 bytes remain from i, so a shorter or negative nLen
    // gives -1 without reading anything.
    for (int i = 0; i + nMarkLen <= nLen; ++i) {
        int n = 0;
        while (n < nMarkLen &&
               LowerAscii(static_cast<char>(pBytes[i + n])) == LowerAscii(DVR_PACKET_MARK[n])) {
            ++n;
        }
        if (n == nMarkLen) {
            return i;
        }
    }
    return -1;
}

BOOL IsPacketStart(const BYTE* pChunk, int nLen) {
    // Letter case does not matter: a recorder may write its version text in lower case, and
    // the client then speaks in that text.
    return FindPacketMark(pChunk, nLen < DVR_HEADER_SIZE ? nLen : DVR_HEADER_SIZE) >= 0 ? TRUE
                                                                                        : FALSE;
}

// The mark is checked first, so a chunk without it counts as a continuation whatever its size. A
// chunk with the mark must then be 60 to 65536 bytes long and carry a type word of 1 to 3; a
// 50-byte chunk with the mark is too short.
int ClassifyChunk(const BYTE* pChunk, int nLen) {
    if (!IsPacketStart(pChunk, nLen)) {
        return DVR_CHUNK_CONTINUATION;
    }
    if (nLen < DVR_PACKET_SIZE) {
        return DVR_CHUNK_TOO_SHORT;
    }
    if (nLen > DVR_MAX_CHUNK_SIZE) {
        return DVR_CHUNK_TOO_LONG;
    }
    const DWORD dwType = GetPacketDword(pChunk + HEADER_TYPE_OFFSET);
    if (dwType < DVR_TYPE_NORMAL || dwType > DVR_TYPE_MAX) {
        return DVR_CHUNK_BAD_TYPE;
    }
    return DVR_CHUNK_PACKET;
}

// A size below 60 gives 0 instead of wrapping around; 1060 gives 1000.
DWORD DataBlockSize(DWORD dwStructSize) {
    return dwStructSize < static_cast<DWORD>(DVR_PACKET_SIZE) ? 0 : dwStructSize - DVR_PACKET_SIZE;
}

DWORD MakePackedDate(WORD wYear, BYTE byMonth, BYTE byDay) {
    return (static_cast<DWORD>(wYear) << 16) | (static_cast<DWORD>(byMonth) << 8) | byDay;
}

// The low byte is left zero: 13:05:09 gives 0x0D050900.
DWORD MakePackedTime(BYTE byHour, BYTE byMinute, BYTE bySecond) {
    return (static_cast<DWORD>(byHour) << 24) | (static_cast<DWORD>(byMinute) << 16) |
           (static_cast<DWORD>(bySecond) << 8);
}

// The year takes all of the top 16 bits, so no other field can sit above it.
WORD PackedDateYear(DWORD dwDate) {
    return static_cast<WORD>(dwDate >> 16);
}

BYTE PackedDateMonth(DWORD dwDate) {
    return static_cast<BYTE>((dwDate >> 8) & 0xFF);
}

BYTE PackedDateDay(DWORD dwDate) {
    return static_cast<BYTE>(dwDate & 0xFF);
}

BYTE PackedTimeHour(DWORD dwTime) {
    return static_cast<BYTE>(dwTime >> 24);
}

BYTE PackedTimeMinute(DWORD dwTime) {
    return static_cast<BYTE>((dwTime >> 16) & 0xFF);
}

BYTE PackedTimeSecond(DWORD dwTime) {
    return static_cast<BYTE>((dwTime >> 8) & 0xFF);
}

// The year sits in bits 8 to 23, which leaves the top byte free.
DWORD MakeFoundDate(WORD wYear, BYTE byMonth) {
    return (static_cast<DWORD>(wYear) << 8) | byMonth;
}

DWORD MakeFoundTime(BYTE byDay, BYTE byHour, BYTE byMinute, BYTE bySecond) {
    return (static_cast<DWORD>(byDay) << 24) | (static_cast<DWORD>(byHour) << 16) |
           (static_cast<DWORD>(byMinute) << 8) | bySecond;
}

// The mask keeps a channel in the top byte out of the year.
WORD FoundDateYear(DWORD dwDate) {
    return static_cast<WORD>((dwDate >> 8) & 0xFFFF);
}

BYTE FoundDateMonth(DWORD dwDate) {
    return static_cast<BYTE>(dwDate & 0xFF);
}

BYTE FoundTimeDay(DWORD dwTime) {
    return static_cast<BYTE>(dwTime >> 24);
}

BYTE FoundTimeHour(DWORD dwTime) {
    return static_cast<BYTE>((dwTime >> 16) & 0xFF);
}

BYTE FoundTimeMinute(DWORD dwTime) {
    return static_cast<BYTE>((dwTime >> 8) & 0xFF);
}

BYTE FoundTimeSecond(DWORD dwTime) {
    return static_cast<BYTE>(dwTime & 0xFF);
}
