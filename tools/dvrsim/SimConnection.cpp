/*
 * Serves one client of the simulated recorder. Bytes read from the socket collect in m_input,
 * ParseInput cuts them into packets by their headers and skips anything that cannot start one, and
 * HandlePacket hands each packet to an On... handler by command. The handlers change the stream
 * and alarm state and queue replies through SendPacket, and the loop drains that queue via
 * PollEvents, NextDeadlineUs and OnWritable. Each packet received leaves one log line with its
 * command, its payload words and a note the handler fills in. Close marks the connection closed by
 * setting the socket to -1, which the read, tick, send and write paths all test.
 */
#include "dvrsim/SimConnection.h"

#include "dvrsim/JpegDamage.h"
#include "dvrsim/LocalTime.h"
#include "dvrsim/SimFormat.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace {

// Returned by NextDeadlineUs when no timer is pending, so only socket input wakes the connection.
constexpr std::int64_t NO_DEADLINE = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t US_PER_MS = 1000;
constexpr size_t READ_SIZE = 65536;
// Bytes in DVR_PACKET_MARK, leaving out the string's terminating zero that sizeof counts;
// ParseInput keeps MARK_LENGTH - 1 bytes when it finds no mark, because a mark split across two
// reads may begin in them.
constexpr size_t MARK_LENGTH = sizeof(DVR_PACKET_MARK) - 1;
// Speed n plays at 2^(n-1) times real time, up to 64 times.
constexpr int MAX_RATE_SHIFT = 6;
// Bit position of nChannelNum.
constexpr int CHANNEL_NUM_SHIFT = 24;

// Gives the log name of a known command, or null so that HandlePacket logs the code in hex
// instead.
const char* CommandName(DWORD dwCommand) {
    switch (dwCommand) {
    case COMMAND_LOGIN:
        return "COMMAND_LOGIN";
    case COMMAND_LIVE:
        return "COMMAND_LIVE";
    case COMMAND_STOP:
        return "COMMAND_STOP";
    case COMMAND_RECORDER:
        return "COMMAND_RECORDER";
    case COMMAND_PTZ:
        return "COMMAND_PTZ";
    case COMMAND_ALARM:
        return "COMMAND_ALARM";
    case COMMAND_EVENTLOG:
        return "COMMAND_EVENTLOG";
    case COMMAND_WATCHDOG:
        return "COMMAND_WATCHDOG";
    default:
        return nullptr;
    }
}

// Hex text of the payload's 32-bit words for the log, stopping at DVR_PAYLOAD_SIZE / 4 words or at
// the last whole word the packet holds; a 10-byte payload shows words 0 and 1 only, since word 2
// would need bytes 8 to 11.
std::string WordsText(const BYTE* pPayload, int nPayloadLen) {
    std::string strWords;
    for (int n = 0; n < DVR_PAYLOAD_SIZE / 4 && 4 * n + 4 <= nPayloadLen; ++n) {
        strWords += SimFormat(" %08x", PayloadWord(pPayload, n));
    }
    return strWords;
}

// Reads a text field clipped to the bytes the packet really holds: with a 40-byte payload, offset
// 32 and width 16, only 8 bytes are read, and an offset at or past the end gives an empty string.
std::string TextField(const BYTE* pPayload, int nPayloadLen, int nOffset, int nWidth) {
    if (nPayloadLen <= nOffset) {
        return {};
    }
    return ReadPacketText(pPayload + nOffset, std::min(nWidth, nPayloadLen - nOffset));
}

// A client's text as the log shows it: anything not printable becomes '?'.
std::string Printable(std::string strText) {
    for (char& c : strText) {
        if (c < ' ' || c > '~') {
            c = '?';
        }
    }
    return strText;
}

// NAMES has a row per function in PtzFunctionName's order and a column per direction; stop is
// checked first because it is valid for every function, and anything past focus or past the
// increase direction is shown as "?" rather than used as an index.
const char* PtzDirectionName(BYTE byFunction, BYTE byDirection) {
    static const char* const NAMES[][2] = {
        {"left", "right"}, {"up", "down"}, {"out", "in"}, {"minus", "plus"}};
    if (byDirection == PTZ_STOP) {
        return "stop";
    }
    if (byFunction > PTZ_FOCUS || byDirection > PTZ_INCREASE) {
        return "?";
    }
    return NAMES[byFunction][byDirection];
}

const char* PtzFunctionName(BYTE byFunction) {
    static const char* const NAMES[] = {"pan", "tilt", "zoom", "focus"};
    return byFunction <= PTZ_FOCUS ? NAMES[byFunction] : "function?";
}

// Log text for a COMMAND_R_RECORDER result; any other code reads as "error".
const char* PlayResultName(DWORD dwResult) {
    switch (dwResult) {
    case PLAY_RESULT_PICTURE:
        return "playing";
    case PLAY_RESULT_NOT_FOUND:
        return "no picture (gap)";
    case PLAY_RESULT_END:
        return "end of data";
    case PLAY_RESULT_INVALID_DATE:
        return "invalid date";
    default:
        return "error";
    }
}

} // namespace

// m_frames holds one frame counter per configured channel, indexed from 0; the connection counts
// as open from here until Close.
SimConnection::SimConnection(int nSocket, int nId, SimRecorder& recorder)
    : m_nSocket(nSocket), m_nId(nId), m_recorder(recorder), m_nWriteReadyUs(0), m_nNowUs(0),
      m_bCloseWhenDrained(false), m_bLoggedIn(false), m_nPacketsSent(0), m_nPicturesSent(0),
      m_stream(Stream::None), m_nStreamChannel(0), m_nNextChannel(0), m_nNextPictureUs(0),
      m_frames(static_cast<size_t>(recorder.Options().nChannels), 0), m_bReverse(false), m_nRate(1),
      m_nPositionMs(0), m_bAlarmReports(false), m_nNextAlarmUs(0) {
    m_recorder.Count([](DvrSimCounters& c) {
        ++c.nConnections;
        ++c.nOpenConnections;
    });
    m_recorder.Log().Line(SimFormat("[%d] -- connected", m_nId));
}

// A connection still open when the simulator drops it goes through Close like any other, so it
// gets its log line and leaves the open count.
SimConnection::~SimConnection() {
    if (!IsClosed()) {
        Close("simulator stopped");
    }
}

void SimConnection::Close(const char* szReason) {
    m_recorder.Log().Line(SimFormat("[%d] -- connection closed: %s", m_nId, szReason));
    // Unread requests would turn the close into a reset, which may cost the client the last
    // packets it has not read yet.
    shutdown(m_nSocket, SHUT_WR);
    // Emptied without blocking until recv reports nothing more, an error or the client's close;
    // the bytes are thrown away.
    std::vector<BYTE> unread(READ_SIZE);
    while (recv(m_nSocket, unread.data(), unread.size(), MSG_DONTWAIT) > 0) {
    }
    close(m_nSocket);
    m_nSocket = -1;
    // Queued output is dropped, so PollEvents and NextDeadlineUs no longer ask for the writer.
    m_output.clear();
    m_recorder.Count([](DvrSimCounters& c) { --c.nOpenConnections; });
}

// POLLOUT is asked for only once a chunk pause is over; during a pause the socket would report
// writable at once and keep the loop spinning, so the pause end is left to NextDeadlineUs.
short SimConnection::PollEvents(std::int64_t nNowUs) const {
    short nEvents = POLLIN;
    if (!m_output.empty() && nNowUs >= m_nWriteReadyUs) {
        nEvents |= POLLOUT;
    }
    return nEvents;
}

// Earliest of the writer's pause end, the next picture and the next alarm report. Before login,
// while closing after the packet limit, or while the recorder is stalled, only the writer counts.
// With nFps of 0 pictures go out as fast as the queue drains, so the deadline is now whenever
// fewer than MAX_QUEUED_PICTURES wait.
std::int64_t SimConnection::NextDeadlineUs(std::int64_t nNowUs) const {
    std::int64_t nDeadline = NO_DEADLINE;
    if (!m_output.empty() && m_nWriteReadyUs > nNowUs) {
        nDeadline = m_nWriteReadyUs;
    }
    if (!m_bLoggedIn || m_bCloseWhenDrained || m_recorder.Counters().bStalled) {
        return nDeadline;
    }
    if (m_stream != Stream::None) {
        if (m_recorder.Options().nFps > 0) {
            nDeadline = std::min(nDeadline, m_nNextPictureUs);
        } else if (QueuedPictures() < MAX_QUEUED_PICTURES) {
            nDeadline = nNowUs;
        }
    }
    if (m_bAlarmReports) {
        nDeadline = std::min(nDeadline, m_nNextAlarmUs);
    }
    return nDeadline;
}

void SimConnection::OnReadable(std::int64_t nNowUs) {
    // Set first, because SendPacket uses m_nNowUs for its stall test and NotePacketSent when
    // replies are queued while parsing.
    m_nNowUs = nNowUs;
    if (IsClosed()) {
        return;
    }
    std::vector<BYTE> buffer(READ_SIZE);
    const ssize_t nRead = recv(m_nSocket, buffer.data(), buffer.size(), MSG_DONTWAIT);
    // A read of 0 bytes is the client's orderly close.
    if (nRead == 0) {
        Close("closed by the client");
        return;
    }
    if (nRead < 0) {
        // Interrupted or would-block reads wait for the next readiness report; any other error
        // closes the connection with its text.
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            Close(std::strerror(errno));
        }
        return;
    }
    m_input.insert(m_input.end(), buffer.begin(), buffer.begin() + nRead);
    ParseInput(nNowUs);
}

// Works through every complete packet buffered and keeps an incomplete one for the next read. A
// header counts as framed only if its size lies between DVR_PACKET_SIZE and MAX_CLIENT_PACKET and
// its type between DVR_TYPE_NORMAL and DVR_TYPE_MAX; anything else is treated as stray bytes.
void SimConnection::ParseInput(std::int64_t nNowUs) {
    size_t nSkipped = 0;
    while (m_input.size() >= static_cast<size_t>(DVR_HEADER_SIZE) && !IsClosed()) {
        const DVR_PACKET_HEADER header = ReadPacketHeader(m_input.data());
        const bool bFramed = header.dwStructSize >= static_cast<DWORD>(DVR_PACKET_SIZE) &&
                             header.dwStructSize <= static_cast<DWORD>(MAX_CLIENT_PACKET) &&
                             header.dwPacketType >= DVR_TYPE_NORMAL &&
                             header.dwPacketType <= DVR_TYPE_MAX;
        if (!bFramed) {
            // Not a packet: resume at the next packet id, keeping a tail that may start one.
            const int nNext =
                FindPacketMark(m_input.data() + 1, static_cast<int>(m_input.size()) - 1);
            const size_t nDrop =
                nNext >= 0 ? static_cast<size_t>(nNext) + 1 : m_input.size() - (MARK_LENGTH - 1);
            m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(nDrop));
            nSkipped += nDrop;
            continue;
        }
        // A framed packet that is not yet complete waits for more input, and its header is read
        // again then.
        if (m_input.size() < header.dwStructSize) {
            break;
        }
        // Skipped bytes are logged before the packet that follows them, so the log keeps the order
        // of the stream.
        ReportSkipped(nSkipped);
        // The payload is everything after the header up to dwStructSize, so it can be longer than
        // DVR_PAYLOAD_SIZE; HandlePacket ignores payloads that are too short.
        HandlePacket(header, m_input.data() + DVR_HEADER_SIZE,
                     static_cast<int>(header.dwStructSize) - DVR_HEADER_SIZE, nNowUs);
        m_input.erase(m_input.begin(),
                      m_input.begin() + static_cast<std::ptrdiff_t>(header.dwStructSize));
    }
    // Reports bytes that were dropped with no packet after them yet.
    ReportSkipped(nSkipped);
}

// Resetting nSkipped lets ParseInput call this before each packet and again at the end without
// counting any byte twice.
void SimConnection::ReportSkipped(size_t& nSkipped) {
    if (nSkipped == 0) {
        return;
    }
    m_recorder.Log().Line(
        SimFormat("[%d] -- skipped %zu bytes that start no packet", m_nId, nSkipped));
    m_recorder.Count(
        [nSkipped](DvrSimCounters& c) { c.nBytesSkipped += static_cast<int>(nSkipped); });
    nSkipped = 0;
}

// A login is handled at any time; every other command needs a logged-in connection and a full
// payload, or it is only logged and noted as ignored. A watchdog packet needs no reply and only
// shows in the log.
void SimConnection::HandlePacket(const DVR_PACKET_HEADER& header, const BYTE* pPayload,
                                 int nPayloadLen, std::int64_t nNowUs) {
    m_recorder.Count([](DvrSimCounters& c) { ++c.nPacketsReceived; });
    const char* szName = CommandName(header.dwCommand);
    std::string strNote;
    if (header.dwCommand == COMMAND_LOGIN) {
        OnLogin(pPayload, nPayloadLen, strNote);
    } else if (!m_bLoggedIn) {
        strNote = "not logged in: ignored";
    } else if (nPayloadLen < DVR_PAYLOAD_SIZE) {
        strNote = "payload too short: ignored";
    } else {
        switch (header.dwCommand) {
        case COMMAND_LIVE:
            OnLive(pPayload, nNowUs, strNote);
            break;
        case COMMAND_STOP:
            OnStop(strNote);
            break;
        case COMMAND_RECORDER:
            OnRecorder(pPayload, nNowUs, strNote);
            break;
        case COMMAND_PTZ:
            OnPtz(pPayload, nNowUs, strNote);
            break;
        case COMMAND_ALARM:
            OnAlarm(pPayload, nNowUs, strNote);
            break;
        case COMMAND_EVENTLOG:
            OnEventLog(strNote);
            break;
        case COMMAND_WATCHDOG:
            break;
        default:
            strNote = "unknown command: ignored";
            break;
        }
    }
    const std::string strCommand =
        szName != nullptr ? szName : SimFormat("command 0x%04x", header.dwCommand);
    // Login payloads are left out of the hex dump, so the password never reaches the log; the note
    // shows only its length.
    const std::string strWords =
        header.dwCommand == COMMAND_LOGIN ? "" : WordsText(pPayload, nPayloadLen);
    m_recorder.Log().Line(SimFormat("[%d] <- %s%s", m_nId, strCommand.c_str(), strWords.c_str()) +
                          (strNote.empty() ? "" : " | " + strNote));
}

// A refused login also logs the connection out, and any login stops the stream and the alarm
// reports. On acceptance the channel word carries the channel count in the top byte and in the low
// bits (4 channels give 0x04000004), and the archive range follows: raw calendar seconds for
// DVR_VERSION_1, otherwise packed date and time words for the first and the last moment.
void SimConnection::OnLogin(const BYTE* pPayload, int nPayloadLen, std::string& strNote) {
    const std::string strUser =
        TextField(pPayload, nPayloadLen, DVR_USERID_OFFSET, DVR_USERID_SIZE);
    const std::string strPassword =
        TextField(pPayload, nPayloadLen, DVR_PASSWORD_OFFSET, DVR_PASSWORD_SIZE);
    const bool bAccepted = m_recorder.CheckLogin(strUser, strPassword);
    m_bLoggedIn = bAccepted;
    m_stream = Stream::None;
    m_bAlarmReports = false;

    BYTE payload[DVR_PAYLOAD_SIZE] = {};
    SetPayloadWord(payload, WORD_LOGIN_RESULT, bAccepted ? LOGIN_ACCEPTED : LOGIN_REFUSED);
    if (bAccepted) {
        const DWORD dwChannels = static_cast<DWORD>(m_recorder.Options().nChannels);
        SetPayloadWord(payload, WORD_LOGIN_CHANNELS,
                       (dwChannels << CHANNEL_NUM_SHIFT) | dwChannels);
        const std::int64_t tNow = m_recorder.CalendarNow();
        const std::int64_t tFirst = m_recorder.Archive().First(tNow);
        const std::int64_t tLast = m_recorder.Archive().Last(tNow);
        if (m_recorder.Version() == DVR_VERSION_1) {
            SetPayloadWord(payload, WORD_LOGIN_RANGE, static_cast<DWORD>(tFirst));
            SetPayloadWord(payload, WORD_LOGIN_RANGE + 1, static_cast<DWORD>(tLast));
        } else {
            const LocalTime first = LocalTime::FromCalendar(tFirst);
            const LocalTime last = LocalTime::FromCalendar(tLast);
            SetPayloadWord(payload, WORD_LOGIN_RANGE,
                           MakePackedDate(static_cast<WORD>(first.nYear),
                                          static_cast<BYTE>(first.nMonth),
                                          static_cast<BYTE>(first.nDay)));
            SetPayloadWord(payload, WORD_LOGIN_RANGE + 1,
                           MakePackedTime(static_cast<BYTE>(first.nHour),
                                          static_cast<BYTE>(first.nMinute),
                                          static_cast<BYTE>(first.nSecond)));
            SetPayloadWord(payload, WORD_LOGIN_RANGE + 2,
                           MakePackedDate(static_cast<WORD>(last.nYear),
                                          static_cast<BYTE>(last.nMonth),
                                          static_cast<BYTE>(last.nDay)));
            SetPayloadWord(payload, WORD_LOGIN_RANGE + 3,
                           MakePackedTime(static_cast<BYTE>(last.nHour),
                                          static_cast<BYTE>(last.nMinute),
                                          static_cast<BYTE>(last.nSecond)));
        }
    }
    // Queued for accepted and refused logins alike, unless SendPacket refuses to send at all.
    SendPacket(COMMAND_R_LOGIN, payload, {}, false);
    m_recorder.Count(
        [bAccepted](DvrSimCounters& c) { ++(bAccepted ? c.nLoginsAccepted : c.nLoginsRefused); });
    strNote = SimFormat("user \"%s\", password of %zu characters: %s", Printable(strUser).c_str(),
                        strPassword.size(), bAccepted ? "accepted" : "refused");
}

// Any mode other than LIVE_MODE_ONE streams all channels in turn, as channel 0. A single channel
// is 1-based, and 0 or anything above nChannels is ignored and leaves the current stream as it
// was.
void SimConnection::OnLive(const BYTE* pPayload, std::int64_t nNowUs, std::string& strNote) {
    const DWORD dwMode = PayloadWord(pPayload, WORD_LIVE_MODE);
    const DWORD dwChannel = PayloadWord(pPayload, WORD_LIVE_CHANNEL);
    if (dwMode != LIVE_MODE_ONE) {
        StartStream(Stream::Live, 0, nNowUs);
        strNote = "live, all channels";
        return;
    }
    if (dwChannel < 1 || dwChannel > static_cast<DWORD>(m_recorder.Options().nChannels)) {
        strNote = "no such channel: ignored";
        return;
    }
    StartStream(Stream::Live, static_cast<int>(dwChannel), nNowUs);
    strNote = SimFormat("live, channel %u", dwChannel);
}

// The stream stops even if the reply cannot be queued; nStopReplies counts only replies actually
// queued.
void SimConnection::OnStop(std::string& strNote) {
    m_stream = Stream::None;
    BYTE payload[DVR_PAYLOAD_SIZE] = {};
    SetPayloadWord(payload, WORD_R_STOP, STOP_DONE);
    if (SendPacket(COMMAND_R_STOP, payload, {}, false)) {
        m_recorder.Count([](DvrSimCounters& c) { ++c.nStopReplies; });
    }
    strNote = "stream stopped";
}

// Any recorder request ends the current stream first, and a stop request gets no reply. Channel 0
// means all channels and 1 to nChannels a single channel; a larger value, or an action other than
// start or change, is answered with PLAY_RESULT_ERROR for channel 0.
void SimConnection::OnRecorder(const BYTE* pPayload, std::int64_t nNowUs, std::string& strNote) {
    const DWORD dwChannel = PayloadWord(pPayload, WORD_PLAY_CHANNEL);
    const DWORD dwStart = PayloadWord(pPayload, WORD_PLAY_START);
    const DWORD dwEnd = PayloadWord(pPayload, WORD_PLAY_END);
    const DWORD dwControl = PayloadWord(pPayload, WORD_PLAY_CONTROL);
    const BYTE byAction = PlayControlAction(dwControl);
    m_stream = Stream::None;
    if (byAction == PLAY_ACTION_STOP) {
        strNote = "playback stopped";
        return;
    }
    const int nChannel = dwChannel <= static_cast<DWORD>(m_recorder.Options().nChannels)
                             ? static_cast<int>(dwChannel)
                             : -1;
    if ((byAction != PLAY_ACTION_START && byAction != PLAY_ACTION_CHANGE) || nChannel < 0) {
        SendPlayResult(PLAY_RESULT_ERROR, 0);
        strNote = nChannel < 0 ? "no such channel: error" : "unknown action: error";
        return;
    }
    // For DVR_VERSION_1 dwStart is already calendar seconds; later versions split the moment into
    // a packed date in dwStart and a packed time in dwEnd, and a moment LocalTime rejects is
    // answered with PLAY_RESULT_INVALID_DATE.
    std::int64_t tRequest = dwStart;
    if (m_recorder.Version() != DVR_VERSION_1) {
        const LocalTime moment{PackedDateYear(dwStart), PackedDateMonth(dwStart),
                               PackedDateDay(dwStart),  PackedTimeHour(dwEnd),
                               PackedTimeMinute(dwEnd), PackedTimeSecond(dwEnd)};
        if (!moment.IsValid()) {
            SendPlayResult(PLAY_RESULT_INVALID_DATE, nChannel);
            strNote = "no such moment: invalid date";
            return;
        }
        tRequest = moment.ToCalendar();
    }
    const bool bReverse = PlayControlDirection(dwControl) == PLAY_REVERSE;
    const int nSpeed = PlayControlSpeed(dwControl);
    // Speeds 0 and 1 give 1X, speed 3 gives 4X, and every speed from 7 up gives 64X.
    const int nRate = 1 << std::clamp(nSpeed - 1, 0, MAX_RATE_SHIFT);
    const ArchiveSeek seek =
        m_recorder.Archive().Seek(tRequest, bReverse, m_recorder.CalendarNow());
    strNote = SimFormat("%s from %s, %s %dX: %s",
                        nChannel == 0 ? "all channels" : SimFormat("channel %d", nChannel).c_str(),
                        LocalTime::FromCalendar(tRequest).Text().c_str(),
                        bReverse ? "reverse" : "forward", nRate, PlayResultName(seek.dwResult));
    // Only a result other than a picture is sent here; a picture result reaches the client inside
    // each playback picture ProducePicture queues.
    if (seek.dwResult != PLAY_RESULT_PICTURE) {
        SendPlayResult(seek.dwResult, nChannel);
        return;
    }
    m_bReverse = bReverse;
    m_nRate = nRate;
    m_nPositionMs = seek.nPositionMs;
    StartStream(Stream::Playback, nChannel, nNowUs);
}

// Every PTZ request is counted, even one for a camera that does not exist. Values above 0xFF are
// held at 0xFF rather than cut to their low byte, so 0x101 stays out of range instead of becoming
// function 1. Cameras are 1-based in the request and 0-based for the recorder.
void SimConnection::OnPtz(const BYTE* pPayload, std::int64_t nNowUs, std::string& strNote) {
    const DWORD dwFunction = PayloadWord(pPayload, WORD_PTZ_FUNCTION);
    const DWORD dwDirection = PayloadWord(pPayload, WORD_PTZ_DIRECTION);
    const DWORD dwCamera = PayloadWord(pPayload, WORD_PTZ_CAMERA);
    const DWORD dwType = PayloadWord(pPayload, WORD_PTZ_TYPE);
    if (dwCamera < 1 || dwCamera > static_cast<DWORD>(m_recorder.Options().nChannels)) {
        strNote = "no such camera: ignored";
        m_recorder.Count([](DvrSimCounters& c) { ++c.nPtzCommands; });
        return;
    }
    const BYTE byFunction = dwFunction > 0xFF ? 0xFF : static_cast<BYTE>(dwFunction);
    const BYTE byDirection = dwDirection > 0xFF ? 0xFF : static_cast<BYTE>(dwDirection);
    const bool bMoved =
        m_recorder.PtzCommand(static_cast<int>(dwCamera) - 1, byFunction, byDirection, nNowUs);
    strNote = SimFormat("camera %u %s %s, type %u%s", dwCamera, PtzFunctionName(byFunction),
                        PtzDirectionName(byFunction, byDirection), dwType,
                        bMoved ? "" : " (no visible effect)");
    m_recorder.Count([](DvrSimCounters& c) { ++c.nPtzCommands; });
}

// The first report comes one interval after reports are switched on, and switching them on again
// restarts that interval.
void SimConnection::OnAlarm(const BYTE* pPayload, std::int64_t nNowUs, std::string& strNote) {
    const DWORD dwType = PayloadWord(pPayload, WORD_ALARM_TYPE);
    if (dwType == ALARM_REPORTS_ON) {
        m_bAlarmReports = true;
        m_nNextAlarmUs = nNowUs + m_recorder.Options().nAlarmIntervalMs * US_PER_MS;
        strNote = "alarm reports on";
    } else if (dwType == ALARM_REPORTS_OFF) {
        m_bAlarmReports = false;
        strNote = "alarm reports off";
    } else {
        strNote = "unknown alarm type: ignored";
    }
}

// The event records travel as data after the fixed packet, behind an empty payload; the logged
// count is the file size divided by the 10-byte record size.
void SimConnection::OnEventLog(std::string& strNote) {
    std::vector<BYTE> file = m_recorder.Archive().EventFile(m_recorder.CalendarNow());
    const size_t nRecords = file.size() / SimArchive::EVENT_RECORD_SIZE;
    const BYTE payload[DVR_PAYLOAD_SIZE] = {};
    if (SendPacket(COMMAND_R_EVENTLOG, payload, std::move(file), false)) {
        m_recorder.Count([](DvrSimCounters& c) { ++c.nEventFiles; });
    }
    strNote = SimFormat("event file of %zu records", nRecords);
}
