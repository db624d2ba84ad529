#pragma once
// The recorder's wire format: a 28-byte header, a 32-byte payload (272 bytes in the login
// packet) and, for pictures and the event file, a data block. Every number on the wire is a
// 32-bit little-endian word; these helpers read and write them byte by byte, so nothing here
// depends on the host's byte order.

#include "platform/Types.h"

#include <string>

// Command codes, both directions.
constexpr DWORD COMMAND_LOGIN = 0x1001;
constexpr DWORD COMMAND_R_LOGIN = 0x1002;
constexpr DWORD COMMAND_LIVE = 0x1011;
constexpr DWORD COMMAND_R_LIVE = 0x1012;
constexpr DWORD COMMAND_STOP = 0x1013;
constexpr DWORD COMMAND_R_STOP = 0x1014;
constexpr DWORD COMMAND_RECORDER = 0x1015;
constexpr DWORD COMMAND_R_RECORDER = 0x1016;
constexpr DWORD COMMAND_PTZ = 0x1031;
constexpr DWORD COMMAND_ALARM = 0x1035;
constexpr DWORD COMMAND_R_ALARM = 0x1036;
constexpr DWORD COMMAND_EVENTLOG = 0x1041;
constexpr DWORD COMMAND_R_EVENTLOG = 0x1042;
constexpr DWORD COMMAND_WATCHDOG = 0x2000;

// The link's send codes; each stands for one command code.
constexpr BYTE SEND_LOGIN = 1;
constexpr BYTE SEND_LIVE = 2;
constexpr BYTE SEND_PLAYBACK = 3;
constexpr BYTE SEND_EVENTLOG = 4;
constexpr BYTE SEND_PTZ = 5;
constexpr BYTE SEND_ALARM = 6;
constexpr BYTE SEND_STOP = 8;
constexpr BYTE SEND_WATCHDOG = 100;

// Sizes in bytes.
constexpr int DVR_PACKET_ID_SIZE = 16;
constexpr int DVR_HEADER_SIZE = 28;
constexpr int DVR_PAYLOAD_SIZE = 32;
constexpr int DVR_LOGIN_PAYLOAD_SIZE = 272;
constexpr int DVR_LOGIN_PACKET_SIZE = DVR_HEADER_SIZE + DVR_LOGIN_PAYLOAD_SIZE;
constexpr int DVR_PACKET_SIZE = DVR_HEADER_SIZE + DVR_PAYLOAD_SIZE;
constexpr int DVR_MAX_CHUNK_SIZE = 65536;
constexpr int DVR_RECV_CHUNK_SIZE = 9129;
// The two text fields of the login payload.
constexpr int DVR_USERID_OFFSET = 0;
constexpr int DVR_USERID_SIZE = 128;
constexpr int DVR_PASSWORD_OFFSET = DVR_USERID_OFFSET + DVR_USERID_SIZE;
constexpr int DVR_PASSWORD_SIZE = 144;

// Packet types: the login packet is 2, every other client packet 1; 1 to 3 are accepted.
constexpr DWORD DVR_TYPE_NORMAL = 1;
constexpr DWORD DVR_TYPE_LOGIN = 2;
constexpr DWORD DVR_TYPE_MAX = 3;

// The text every recorder packet carries in its first bytes, and the two known versions.
constexpr char DVR_PACKET_MARK[] = "DVR PACKET";
constexpr char DVR_VERSION_TEXT_1[] = "DVR PACKET1.0";
constexpr char DVR_VERSION_TEXT_2[] = "DVR PACKET1.2";
// The login packet always goes out as version 1.0, whatever the recorder speaks.
constexpr char DVR_LOGIN_PACKET_ID[DVR_PACKET_ID_SIZE] = "DVR PACKET1.0";

// Protocol versions as the link keeps them.
constexpr BYTE DVR_VERSION_1 = 1;
constexpr BYTE DVR_VERSION_2 = 2;
constexpr BYTE DVR_VERSION_3 = 3;

// COMMAND_LIVE modes.
constexpr DWORD LIVE_MODE_ONE = 0;
constexpr DWORD LIVE_MODE_ALL = 1;

// COMMAND_RECORDER: the channel word for all channels, and the control word's fields.
constexpr BYTE PLAY_ALL_CHANNELS = 255;
constexpr BYTE PLAY_ACTION_STOP = 0;
constexpr BYTE PLAY_ACTION_START = 1;
constexpr BYTE PLAY_ACTION_CHANGE = 2;
constexpr BYTE PLAY_FORWARD = 0;
constexpr BYTE PLAY_REVERSE = 1;

// COMMAND_R_RECORDER results (payload word 3).
constexpr DWORD PLAY_RESULT_ERROR = 0;
constexpr DWORD PLAY_RESULT_PICTURE = 1;
constexpr DWORD PLAY_RESULT_NOT_FOUND = 2;
constexpr DWORD PLAY_RESULT_END = 3;
constexpr DWORD PLAY_RESULT_INVALID_DATE = 4;

// COMMAND_PTZ functions (PPan) and directions (PIncrease).
constexpr BYTE PTZ_PAN = 0;
constexpr BYTE PTZ_TILT = 1;
constexpr BYTE PTZ_ZOOM = 2;
constexpr BYTE PTZ_FOCUS = 3;
constexpr BYTE PTZ_DECREASE = 0;
constexpr BYTE PTZ_INCREASE = 1;
constexpr BYTE PTZ_STOP = 2;

// COMMAND_ALARM type word: reports on or off.
constexpr DWORD ALARM_REPORTS_OFF = 0;
constexpr DWORD ALARM_REPORTS_ON = 1;
constexpr BYTE ALARM_FIRST_CHANNEL = 1;
constexpr BYTE ALARM_LAST_CHANNEL = 4;

// What a received chunk is, by the recognition rules.
constexpr int DVR_CHUNK_CONTINUATION = 0;
constexpr int DVR_CHUNK_PACKET = 1;
constexpr int DVR_CHUNK_TOO_SHORT = 2;
constexpr int DVR_CHUNK_TOO_LONG = 3;
constexpr int DVR_CHUNK_BAD_TYPE = 4;

// Payload word positions with a meaning of their own.
constexpr int WORD_LIVE_MODE = 0;
constexpr int WORD_LIVE_CHANNEL = 1;
constexpr int WORD_STOP = 0;
constexpr int WORD_PLAY_CHANNEL = 0;
constexpr int WORD_PLAY_START = 1;
constexpr int WORD_PLAY_END = 2;
constexpr int WORD_PLAY_CONTROL = 3;
constexpr int WORD_PTZ_FUNCTION = 0;
constexpr int WORD_PTZ_DIRECTION = 1;
constexpr int WORD_PTZ_CAMERA = 2;
constexpr int WORD_PTZ_TYPE = 3;
constexpr int WORD_ALARM_CHANNEL = 0;
constexpr int WORD_ALARM_TYPE = 1;
constexpr int WORD_EVENTLOG = 0;
constexpr int WORD_LOGIN_RESULT = 0;
constexpr int WORD_LOGIN_CHANNELS = 1;
constexpr int WORD_R_LIVE_CHANNEL = 3;
constexpr int WORD_R_STOP = 0;
constexpr int WORD_R_PLAY_DATE = 0;
constexpr int WORD_R_PLAY_TIME = 1;
constexpr int WORD_R_PLAY_RESULT = 3;
constexpr int WORD_R_ALARM_CHANNEL = 0;
constexpr int WORD_R_ALARM_STATUS = 1;
// The recorded range: four words from here in the login reply.
constexpr int WORD_LOGIN_RANGE = 2;

constexpr DWORD EVENTLOG_REQUEST = 1;
constexpr DWORD STOP_REQUEST = 1;
constexpr DWORD LOGIN_REFUSED = 0;
constexpr DWORD LOGIN_ACCEPTED = 1;
constexpr DWORD STOP_DONE = 1;

#pragma pack(push, 1)
// The header as the program holds it; on the wire it is always written and read byte-wise.
struct DVR_PACKET_HEADER {
    char szPacketID[DVR_PACKET_ID_SIZE];
    DWORD dwStructSize;
    DWORD dwPacketType;
    DWORD dwCommand;
};
#pragma pack(pop)
static_assert(sizeof(DVR_PACKET_HEADER) == DVR_HEADER_SIZE);

// Little-endian 32-bit words.
DWORD GetPacketDword(const BYTE* p);
void PutPacketDword(BYTE* p, DWORD dwValue);
// Payload word n (0 to 7) of a 32-byte payload.
DWORD PayloadWord(const BYTE* pPayload, int n);
void SetPayloadWord(BYTE* pPayload, int n, DWORD dwValue);
// A zero-terminated text field of nWidth bytes; stops at the width when no zero is found.
std::string ReadPacketText(const BYTE* pField, int nWidth);

// Header: the 16 bytes of the version text are copied as they are.
void BuildPacketHeader(BYTE* pHeader, const char (&szPacketID)[DVR_PACKET_ID_SIZE],
                       DWORD dwStructSize, DWORD dwPacketType, DWORD dwCommand);
DVR_PACKET_HEADER ReadPacketHeader(const BYTE* pHeader);
// The command code a send code stands for; 0 for a code that is not used.
DWORD CommandOfSendCode(BYTE bySendCode);

// Client payloads. Each fills the whole payload, unused bytes zero.
// Texts longer than their field are cut so that a zero byte always ends them.
void BuildLoginPayload(BYTE* pPayload, const char* szUserID, const char* szPassword);
void BuildLivePayload(BYTE* pPayload, WORD wSelChannel);
void BuildStopPayload(BYTE* pPayload);
// bySelChannel is 0-based; PLAY_ALL_CHANNELS asks for all channels (channel word 0).
void BuildRecorderPayload(BYTE* pPayload, BYTE bySelChannel, DWORD dwPlayStart, DWORD dwPlayEnd,
                          DWORD dwPlayControl);
// wPtzCommandInfo: low byte PPan, high byte PIncrease; wPtzTarget: low byte PType.
void BuildPtzPayload(BYTE* pPayload, WORD wPtzCommandInfo, WORD wPtzTarget, BYTE byPtzCamera);
// wAlarmConfig: high byte AlarmChannel, low byte AlarmType.
void BuildAlarmPayload(BYTE* pPayload, WORD wAlarmConfig);
void BuildEventLogPayload(BYTE* pPayload);
void BuildWatchdogPayload(BYTE* pPayload);

// The playback control word: direction, speed and action.
DWORD MakePlayControl(BYTE byDirection, BYTE bySpeed, BYTE byAction);
BYTE PlayControlDirection(DWORD dwPlayControl);
BYTE PlayControlSpeed(DWORD dwPlayControl);
BYTE PlayControlAction(DWORD dwPlayControl);

// Recorder payloads.
BOOL LoginAccepted(const BYTE* pPayload);
BYTE LoginChannelNum(const BYTE* pPayload);
BYTE LoginChannelInfo(const BYTE* pPayload);
// 0-based channel of a live picture (word 3 − 1, 0 for word 3 = 0); 255 when the word names
// no channel a byte can hold, so a huge value never wraps onto a real channel.
BYTE LiveChannel(const BYTE* pPayload);
BOOL StopAcknowledged(const BYTE* pPayload);
DWORD RecorderResult(const BYTE* pPayload);
BYTE RecorderChannel(const BYTE* pPayload, BYTE nVersion);
// Version 1: the picture's calendar time.
DWORD RecorderCalendarTime(const BYTE* pPayload);
// Versions 2 and 3: the found date word (year, month) and found time word (day to second).
DWORD RecorderFoundDate(const BYTE* pPayload);
DWORD RecorderFoundTime(const BYTE* pPayload);
BYTE AlarmReportChannel(const BYTE* pPayload);
// Word 1 with its low byte replaced by the channel: alarm, loss and motion bytes above it.
DWORD AlarmReportStatus(const BYTE* pPayload);
BYTE AlarmStatusChannel(DWORD dwAlarmStatus);
BYTE AlarmStatusMotion(DWORD dwAlarmStatus);
BYTE AlarmStatusLoss(DWORD dwAlarmStatus);
BYTE AlarmStatusAlarm(DWORD dwAlarmStatus);

// Version of a login reply's packet id, compared without regard to letter case.
BYTE DetectVersion(const char (&szPacketID)[DVR_PACKET_ID_SIZE]);

// Offset of the first "DVR PACKET" in the bytes, in any letter case (a recorder may write its
// version text in lower case); -1 when there is none.
int FindPacketMark(const BYTE* pBytes, int nLen);
// Recognition of a received chunk: DVR_CHUNK_CONTINUATION when "DVR PACKET" is not within its
// first 28 bytes, else DVR_CHUNK_PACKET or the reason it is dropped.
BOOL IsPacketStart(const BYTE* pChunk, int nLen);
int ClassifyChunk(const BYTE* pChunk, int nLen);
// Bytes of the data block a header announces (0 below 60).
DWORD DataBlockSize(DWORD dwStructSize);

// Packed date (year << 16 | month << 8 | day) and time (hour << 24 | minute << 16 | second << 8).
DWORD MakePackedDate(WORD wYear, BYTE byMonth, BYTE byDay);
DWORD MakePackedTime(BYTE byHour, BYTE byMinute, BYTE bySecond);
WORD PackedDateYear(DWORD dwDate);
BYTE PackedDateMonth(DWORD dwDate);
BYTE PackedDateDay(DWORD dwDate);
BYTE PackedTimeHour(DWORD dwTime);
BYTE PackedTimeMinute(DWORD dwTime);
BYTE PackedTimeSecond(DWORD dwTime);

// Found date word (year << 8 | month; the top byte carries the channel in a playback reply)
// and found time word (day << 24 | hour << 16 | minute << 8 | second).
DWORD MakeFoundDate(WORD wYear, BYTE byMonth);
DWORD MakeFoundTime(BYTE byDay, BYTE byHour, BYTE byMinute, BYTE bySecond);
WORD FoundDateYear(DWORD dwDate);
BYTE FoundDateMonth(DWORD dwDate);
BYTE FoundTimeDay(DWORD dwTime);
BYTE FoundTimeHour(DWORD dwTime);
BYTE FoundTimeMinute(DWORD dwTime);
BYTE FoundTimeSecond(DWORD dwTime);
