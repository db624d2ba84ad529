// The link's receive path: one read per socket notification, the packets in it, and one
// handler per reply.
#include "link/RemoteControl.h"

#include "link/DvrPacket.h"
#include "link/MySocket.h"
#include "platform/DebugOutput.h"
#include "platform/TraceConsole.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

void CRemoteControl::OnSocketReceive() {
    if (m_pSocket == nullptr || !m_assembler.IsOpen()) {
        return;
    }
    // Bytes kept from the last read (the start of a packet) stay in front.
    const int room = m_assembler.ReadRoom();
    const int got = m_pSocket->Receive(m_assembler.PrepareRead(), room);
    if (got < 1) {
        return;
    }
    if (CaptureLogOn()) {
        char line[64];
        const int n =
            std::snprintf(line, sizeof(line), "### receive Movie data size ### = %d", got);
        WriteCaptureLog(line, n);
    }
    m_bInReceive = true;
    m_assembler.Parse(got);
    m_bInReceive = false;
    m_pRetiredSocket.reset();
    // A read that did not fill the buffer emptied the socket: with nothing else to do, this
    // thread decodes the next picture no worker has started yet rather than wait for one to
    // wake up. Only one: the others are the workers' while this thread draws.
    if (got < room) {
        DecodeHere();
    }
}

void CRemoteControl::ReceiveBytes(const BYTE* data, int n) {
    BYTE* place = m_assembler.PrepareRead();
    if (place == nullptr) {
        return;
    }
    n = std::clamp(n, 0, m_assembler.ReadRoom());
    std::memcpy(place, data, static_cast<std::size_t>(n));
    m_assembler.Parse(n);
}

CPacketHandler::PacketAction CRemoteControl::OnPacket(const DVR_PACKET_HEADER& header,
                                                      const BYTE* packet) {
    m_lastHeader = header;
    if (CaptureLogOn()) {
        char line[80];
        const int n = std::snprintf(line, sizeof(line), "dwCommand:%0x dwStructSize:%ld",
                                    header.dwCommand, static_cast<long>(header.dwStructSize));
        WriteCaptureLog(line, n);
    }
    switch (header.dwCommand) {
    case COMMAND_R_LOGIN:
        OnLoginReply(packet);
        break;
    case COMMAND_R_ALARM:
        OnAlarmReport(packet);
        break;
    case COMMAND_R_STOP:
        OnStopReply(packet);
        break;
    case COMMAND_R_LIVE:
        return OnLiveReply(packet);
    case COMMAND_R_RECORDER:
        return OnRecorderReply(packet);
    case COMMAND_R_EVENTLOG:
        return OnEventLogReply(header, packet);
    default:
        break;
    }
    ToggleActivity();
    return PacketAction::kPacketOnly;
}

// A chunk without a header goes on with the data block being collected, if one was asked for.
bool CRemoteControl::OnContinuation() {
    if (m_byLastCommand != SEND_LIVE && m_byLastCommand != SEND_PLAYBACK &&
        m_byLastCommand != SEND_EVENTLOG) {
        ToggleActivity();
        return false;
    }
    if (m_bStopPending) {
        return false;
    }
    if (m_byLastCommand == SEND_EVENTLOG) {
        SetResponseTimer(FALSE);
    } else if (m_byLastCommand == SEND_PLAYBACK) {
        if (m_pPlayback != nullptr && m_pPlayback->IsPlaying()) {
            SetResponseTimer(TRUE);
            WriteTrace("16 true\r\n");
        } else {
            SetResponseTimer(FALSE);
            WriteTrace("17 false\r\n");
        }
    } else {
        SetResponseTimer(TRUE);
        WriteTrace("18 true\r\n");
    }
    return true;
}

void CRemoteControl::OnBlockChunk() {
    ToggleActivity();
}

const BYTE* CRemoteControl::CopyPayload(const BYTE* packet) {
    std::memcpy(m_pPayloadBuf.get(), packet + DVR_HEADER_SIZE, DVR_PAYLOAD_SIZE);
    return m_pPayloadBuf.get();
}

void CRemoteControl::OnStopReply(const BYTE* packet) {
    if (StopAcknowledged(CopyPayload(packet))) {
        m_bStopPending = FALSE;
        KillTimer(kTimerStop);
    }
    SetResponseTimer(FALSE);
    WriteTrace("10 false\r\n");
}

CPacketHandler::PacketAction CRemoteControl::OnLiveReply(const BYTE* packet) {
    if (m_bStopPending) {
        return PacketAction::kPacketOnly;
    }
    const BYTE* payload = CopyPayload(packet);
    m_byLastCommand = SEND_LIVE;
    m_nCurrentChannel = LiveChannel(payload);
    SetResponseTimer(TRUE);
    WriteTrace("11 true\r\n");
    return PacketAction::kCollectBlock;
}

CPacketHandler::PacketAction CRemoteControl::OnRecorderReply(const BYTE* packet) {
    if (m_bStopPending) {
        return PacketAction::kPacketOnly;
    }
    const BYTE* payload = CopyPayload(packet);
    m_byLastCommand = SEND_PLAYBACK;
    TRACE("COMMAND_R_RECORDER\r\n");
    if (HIBYTE(m_wStopCount) != 0) {
        const BYTE count = LOBYTE(m_wStopCount);
        if (count < kStopCountLimit) {
            m_wStopCount = static_cast<WORD>(0x0100 | (count + 1));
        } else {
            m_wStopCount = 0;
            SetReconnectTimer(TRUE, TRUE);
            return PacketAction::kPacketOnly;
        }
    }
    if (RecorderResult(payload) == PLAY_RESULT_PICTURE) {
        m_nCurrentChannel = RecorderChannel(payload, m_nVerifyVersionInfo);
        const bool showing = ArchiveActive();
        if (m_nVerifyVersionInfo == DVR_VERSION_1) {
            if (showing) {
                m_pPlayback->OnPlaybackPosition(RecorderCalendarTime(payload));
            }
        } else if (showing) {
            m_pPlayback->OnFoundTime(PayloadWord(payload, 0), PayloadWord(payload, 1));
        }
        if (m_pPlayback != nullptr && m_pPlayback->IsPlaying()) {
            SetResponseTimer(TRUE);
            WriteTrace("12 true\r\n");
        } else {
            SetResponseTimer(FALSE);
            WriteTrace("13 false\r\n");
        }
    } else {
        ResetReceive();
        if (m_pPlayback != nullptr) {
            m_pPlayback->OnPlayResult(static_cast<BYTE>(RecorderResult(payload) & 0xFF));
        }
        SetResponseTimer(FALSE);
        WriteTrace("14 false\r\n");
    }
    return PacketAction::kCollectBlock;
}

CPacketHandler::PacketAction CRemoteControl::OnEventLogReply(const DVR_PACKET_HEADER& header,
                                                             const BYTE* packet) {
    if (m_bStopPending) {
        return PacketAction::kPacketOnly;
    }
    // Only an answer to our own request is kept: a recorder cannot have a file written unasked.
    // Its block, and whatever was being collected before it, is dropped.
    if (!m_bEventLogRequested) {
        ResetReceive();
        ToggleActivity();
        return PacketAction::kPacketOnly;
    }
    CopyPayload(packet);
    m_byLastCommand = SEND_EVENTLOG;
    SetResponseTimer(FALSE);
    // A log larger than any recorder keeps is not collected: the request is answered with an
    // empty file rather than the last one's events.
    if (DataBlockSize(header.dwStructSize) > static_cast<DWORD>(kMaxEventLogSize)) {
        ResetReceive();
        StoreEventFile();
        ToggleActivity();
        return PacketAction::kPacketOnly;
    }
    return PacketAction::kCollectBlock;
}

void CRemoteControl::OnAlarmReport(const BYTE* packet) {
    if (m_pEvents == nullptr || !m_settings.bAlertMode) {
        return;
    }
    const BYTE* payload = CopyPayload(packet);
    const BYTE channel = AlarmReportChannel(payload);
    if (channel >= ALARM_FIRST_CHANNEL && channel <= ALARM_LAST_CHANNEL) {
        m_dwAlarmStatus = AlarmReportStatus(payload);
        m_pEvents->OnLinkStatus(CLinkEvents::kStatusAlarm);
    }
}

void CRemoteControl::ToggleActivity() {
    if (m_pPlayback == nullptr) {
        return;
    }
    if (m_pPlayback->IsShowing()) {
        m_pPlayback->OnPlaybackActivity();
    } else if (m_pEvents != nullptr) {
        m_pEvents->OnLinkActivity();
    }
}
