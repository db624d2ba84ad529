// The link's sending: every client packet is built here and written to the socket once.
#include "link/RemoteControl.h"

#include "link/DvrPacket.h"
#include "link/MySocket.h"
#include "platform/DebugOutput.h"

#include "platform/TraceConsole.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr BYTE kActionStop = 0;

// Bits 8 to 15 of the control word: 0x0300 gives action 3.
BYTE PlayAction(DWORD playControl) {
    return static_cast<BYTE>((playControl >> 8) & 0xFF);
}

} // namespace

// BuildPacket reads the stored mask, so it must be set before SendCommand.
void CRemoteControl::RequestLive(WORD wSelChannel, BOOL bWait) {
    m_wLiveChannels = wSelChannel;
    SendCommand(SEND_LIVE, bWait);
}

void CRemoteControl::RequestPlayback(const PlayRequest& request, BOOL bWait) {
    m_playRequest = request;
    SendCommand(SEND_PLAYBACK, bWait);
}

// Both buffers are cleared before the code is checked, so an unknown code returns with nothing
// sent but with the buffers already zeroed.
void CRemoteControl::SendCommand(BYTE code, BOOL bWait) {
    if (m_pSocket == nullptr || !m_pHeaderBuf || !m_pSendBuf) {
        return;
    }
    std::memset(m_pHeaderBuf.get(), 0, DVR_HEADER_SIZE);
    std::memset(m_pSendBuf.get(), 0, kSendBufSize);
    DWORD structSize = DVR_PACKET_SIZE;
    DWORD packetType = DVR_TYPE_NORMAL;
    // Login, alarm and watchdog keep a data block being collected; every other command drops it.
    bool resetReceive = true;
    switch (code) {
    case SEND_LOGIN:
        structSize = DVR_LOGIN_PACKET_SIZE;
        packetType = DVR_TYPE_LOGIN;
        m_byLastCommand = code;
        resetReceive = false;
        break;
    case SEND_LIVE:
    case SEND_PLAYBACK:
        m_byLastCommand = code;
        break;
    case SEND_EVENTLOG:
        // Remembered so that StoreEventFile can restore it once the log has arrived.
        m_byPrevCommand = m_byLastCommand;
        m_byLastCommand = code;
        m_bEventLogRequested = TRUE;
        break;
    case SEND_PTZ:
        break;
    case SEND_ALARM:
        resetReceive = false;
        break;
    case SEND_STOP:
        // A waited stop marks the stop as pending until the recorder acknowledges it, or until
        // kTimerStop fires. Clearing bWait keeps the response timer off afterwards. An unwaited
        // stop sets no pending flag.
        if (bWait) {
            m_bStopPending = TRUE;
            SetTimer(kTimerStop, kStopPeriod);
            bWait = FALSE;
            SetResponseTimer(FALSE);
            WriteTrace("7 false\r\n");
        }
        break;
    case SEND_WATCHDOG:
        m_byLastCommand = code;
        resetReceive = false;
        WriteTrace("!!!!!!!!!!!!!!!!!!! Send Watchdog packet\r\n");
        TRACE("!!!!!!!!!!!!!!!!!!! Send Watchdog packet\r\n");
        break;
    default:
        return;
    }
    // Login carries a fixed packet id; every other packet carries the id copied from m_szVersion.
    if (code == SEND_LOGIN) {
        BuildPacketHeader(m_pHeaderBuf.get(), DVR_LOGIN_PACKET_ID, structSize, packetType,
                          COMMAND_LOGIN);
    } else {
        char version[DVR_PACKET_ID_SIZE];
        std::memcpy(version, m_szVersion, sizeof(version));
        BuildPacketHeader(m_pHeaderBuf.get(), version, structSize, packetType,
                          CommandOfSendCode(code));
    }
    // Reset before the packet goes out, so the reply to it starts a fresh block.
    if (resetReceive) {
        ResetReceive();
    }
    std::memcpy(m_pSendBuf.get(), m_pHeaderBuf.get(), DVR_HEADER_SIZE);
    BuildPacket(code, DVR_HEADER_SIZE);
    if (bWait) {
        SetResponseTimer(TRUE);
        WriteTrace("8 true\r\n");
    }
}

// Login has its own buffer and length; all other packets build in m_pPayloadBuf, the same buffer
// that CopyPayload fills from replies. The buffer is zeroed first.
void CRemoteControl::BuildPacket(BYTE code, int headerLength) {
    BYTE* payload = code == SEND_LOGIN ? m_pLoginBuf.get() : m_pPayloadBuf.get();
    const int payloadLength = code == SEND_LOGIN ? DVR_LOGIN_PAYLOAD_SIZE : DVR_PAYLOAD_SIZE;
    std::memset(payload, 0, static_cast<std::size_t>(payloadLength));
    switch (code) {
    case SEND_LOGIN:
        BuildLoginPayload(payload, m_settings.strUserId.c_str(), m_settings.strPassword.c_str());
        break;
    case SEND_LIVE:
        BuildLivePayload(payload, m_wLiveChannels);
        break;
    case SEND_PLAYBACK:
        BuildRecorderPayload(payload, m_playRequest.byChannel, m_playRequest.dwStart,
                             m_playRequest.dwEnd, m_playRequest.dwControl);
        // A stop action sets m_wStopCount to 0x0101: the high byte marks that a stop was sent, and
        // the low byte counts recorder replies after it. OnRecorderReply raises that count up to
        // kStopCountLimit and then asks for a reconnect.
        if (PlayAction(m_playRequest.dwControl) == kActionStop) {
            SetResponseTimer(FALSE);
            m_wStopCount = 0x0101;
            WriteTrace("9 false\r\n");
        } else {
            m_wStopCount = 0;
        }
        break;
    case SEND_EVENTLOG:
        BuildEventLogPayload(payload);
        break;
    case SEND_PTZ:
        BuildPtzPayload(payload, m_wPtzCommandInfo, m_wPtzTarget, m_byPtzCamera);
        break;
    case SEND_ALARM:
        BuildAlarmPayload(payload, m_wAlarmConfig);
        break;
    case SEND_STOP:
        BuildStopPayload(payload);
        break;
    // Reached only by SEND_WATCHDOG, because SendCommand returns on any other unlisted code.
    default:
        BuildWatchdogPayload(payload);
        break;
    }
    std::memcpy(m_pSendBuf.get() + headerLength, payload, static_cast<std::size_t>(payloadLength));
    // The packet is logged before it is sent.
    if (CaptureLogOn()) {
        LogSentPacket(code, payload);
    }
    SendRaw(m_pSendBuf.get(), headerLength + payloadLength);
}

// The header is read back from the send buffer, so the log shows what was actually built.
void CRemoteControl::LogSentPacket(BYTE code, const BYTE* payload) {
    char line[160];
    const DVR_PACKET_HEADER header = ReadPacketHeader(m_pSendBuf.get());
    int n = std::snprintf(line, sizeof(line), "[TAVORIN] dwCommand:%0x dwStructSize:%ld",
                          header.dwCommand, static_cast<long>(header.dwStructSize));
    switch (code) {
    case SEND_LIVE:
        n += std::snprintf(line + n, sizeof(line) - static_cast<std::size_t>(n),
                           "\r\ndwMode:%d Channel:%d", static_cast<int>(PayloadWord(payload, 0)),
                           static_cast<int>(PayloadWord(payload, 1)));
        break;
    case SEND_PLAYBACK:
        n += std::snprintf(
            line + n, sizeof(line) - static_cast<std::size_t>(n),
            "\r\nChannel %d D:%d, Speed:%d, CMD:%d", static_cast<int>(PayloadWord(payload, 0)),
            PlayControlDirection(m_playRequest.dwControl),
            PlayControlSpeed(m_playRequest.dwControl), PlayControlAction(m_playRequest.dwControl));
        break;
    case SEND_PTZ:
        n += std::snprintf(
            line + n, sizeof(line) - static_cast<std::size_t>(n),
            "\r\nPPan:%d, PIncrease:%d channel:%d PType:%d",
            static_cast<int>(PayloadWord(payload, 0)), static_cast<int>(PayloadWord(payload, 1)),
            static_cast<int>(PayloadWord(payload, 2)), static_cast<int>(PayloadWord(payload, 3)));
        break;
    case SEND_ALARM:
        n += std::snprintf(line + n, sizeof(line) - static_cast<std::size_t>(n),
                           "\r\nAlarmChannel:%d, AlarmType:%d",
                           static_cast<int>(PayloadWord(payload, 0)),
                           static_cast<int>(PayloadWord(payload, 1)));
        break;
    default:
        break;
    }
    // snprintf returns the length it would have written, so n can exceed the line; the write is
    // capped at the buffer less its terminator.
    WriteCaptureLog(line, std::min<int>(n, sizeof(line) - 1));
}

// One send; what the socket does not take is not retried: a dead connection shows up as
// missing replies.
void CRemoteControl::SendRaw(const BYTE* data, int length) {
    // Without a socket, nothing is sent.
    if (m_pSocket != nullptr) {
        m_pSocket->Send(data, length);
    }
}
