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

namespace {

constexpr int kMarkLength = static_cast<int>(sizeof(DVR_PACKET_MARK)) - 1;

} // namespace

void CRemoteControl::OnSocketReceive() {
    if (m_pSocket == nullptr || !m_pRecvBuf) {
        return;
    }
    // Bytes kept from the last read (the start of a packet) stay in front.
    const int carried = m_nCarry;
    std::memset(m_pRecvBuf.get() + carried, 0, static_cast<std::size_t>(kRecvBufSize - carried));
    const int got = m_pSocket->Receive(m_pRecvBuf.get() + carried, kRecvBufSize - carried);
    if (got < 1) {
        return;
    }
    m_nRecvLen = carried + got;
    if (CaptureLogOn()) {
        char line[64];
        const int n =
            std::snprintf(line, sizeof(line), "### receive Movie data size ### = %d", got);
        WriteCaptureLog(line, n);
    }
    m_bInReceive = true;
    ParseReceived();
    m_bInReceive = false;
    m_pRetiredSocket.reset();
    // A read that did not fill the buffer emptied the socket: with nothing else to do, this
    // thread decodes the next picture no worker has started yet rather than wait for one to
    // wake up. Only one: the others are the workers' while this thread draws.
    if (got < kRecvBufSize - carried) {
        DecodeHere();
    }
}

// TCP keeps no packet boundaries: a read may end one packet and begin the next, or carry only
// part of a header. What follows a finished packet is parsed as a chunk of its own, from the next
// "DVR PACKET" on; a header cut short waits for the next read.
void CRemoteControl::ParseReceived() {
    m_nJoined = m_nCarry;
    m_nCarry = 0;
    while (m_pRecvBuf && m_nRecvLen > 0) {
        const int used = ParsePacket();
        m_nJoined = 0;
        if (!m_pRecvBuf) {
            return; // the session ended while the packet was handled
        }
        BYTE* buf = m_pRecvBuf.get();
        int rest = m_nRecvLen - used;
        const int mark = FindPacketMark(buf + used, rest);
        if (mark < 0) {
            // Keep a tail that may be the start of a mark cut by the read.
            const int keep = std::min(rest, static_cast<int>(sizeof(DVR_PACKET_MARK)) - 2);
            std::memmove(buf, buf + m_nRecvLen - keep, static_cast<std::size_t>(keep));
            m_nCarry = keep;
            m_nRecvLen = 0;
            return;
        }
        rest -= mark;
        std::memmove(buf, buf + used + mark, static_cast<std::size_t>(rest));
        std::memset(buf + rest, 0, static_cast<std::size_t>(m_nRecvLen - rest));
        m_nRecvLen = rest;
        if (rest < DVR_PACKET_SIZE) {
            m_nCarry = rest;
            m_nRecvLen = 0;
            return;
        }
    }
}

int CRemoteControl::ParsePacket() {
    if (!m_pRecvBuf || !m_pHeaderBuf || !m_pPayloadBuf) {
        return m_nRecvLen;
    }
    const BYTE* chunk = m_pRecvBuf.get();
    std::memset(m_pHeaderBuf.get(), 0, DVR_HEADER_SIZE);
    std::memcpy(m_pHeaderBuf.get(), chunk,
                static_cast<std::size_t>(std::min(m_nRecvLen, DVR_HEADER_SIZE)));

    // A read may begin with the last bytes of the block being collected and go on with the next
    // header: those bytes finish the block.
    if (m_nImageRecv < m_nImageSize &&
        FindPacketMark(chunk, std::min(m_nRecvLen, DVR_HEADER_SIZE)) >=
            m_nImageSize - m_nImageRecv) {
        return ParseContinuation();
    }
    if (!IsPacketStart(chunk, m_nRecvLen)) {
        return ParseContinuation();
    }

    const int kind = ClassifyChunk(chunk, m_nRecvLen);
    const DVR_PACKET_HEADER header = ReadPacketHeader(chunk);
    if (kind == DVR_CHUNK_BAD_TYPE) {
        TRACE("!!!!!!!!!!!!!!!\r\n1 PACKET TYPE ERROR %08x\r\n", header.dwPacketType);
        return 1; // look for the next packet after this mark
    }
    if (kind != DVR_CHUNK_PACKET) {
        return 0;
    }
    // A header whose remainder never came is followed by the next packet's bytes: resynchronise
    // at a mark that starts inside the first 60 bytes, or, for a header joined from two reads,
    // at the next mark when it announces a size no packet has.
    const int first = FindPacketMark(chunk, DVR_HEADER_SIZE);
    const int window = std::min(m_nRecvLen, DVR_PACKET_SIZE + kMarkLength - 1);
    const int next = FindPacketMark(chunk + first + 1, window - first - 1);
    if (next >= 0) {
        return first + 1 + next;
    }
    if (m_nJoined > 0 && (header.dwStructSize < static_cast<DWORD>(DVR_PACKET_SIZE) ||
                          DataBlockSize(header.dwStructSize) > static_cast<DWORD>(kMaxBlockSize))) {
        return first + 1;
    }
    if (CaptureLogOn()) {
        char line[80];
        const int n = std::snprintf(line, sizeof(line), "dwCommand:%0x dwStructSize:%ld",
                                    header.dwCommand, static_cast<long>(header.dwStructSize));
        WriteCaptureLog(line, n);
    }

    switch (header.dwCommand) {
    case COMMAND_R_LOGIN:
        OnLoginReply();
        break;
    case COMMAND_R_ALARM:
        OnAlarmReport();
        break;
    case COMMAND_R_STOP:
        OnStopReply();
        break;
    case COMMAND_R_LIVE:
        return OnLiveReply(header);
    case COMMAND_R_RECORDER:
        return OnRecorderReply(header);
    case COMMAND_R_EVENTLOG:
        return OnEventLogReply(header);
    default:
        break;
    }
    ToggleActivity();
    return DVR_PACKET_SIZE;
}

// A chunk without a header continues the data block being collected.
int CRemoteControl::ParseContinuation() {
    if (m_byLastCommand != SEND_LIVE && m_byLastCommand != SEND_PLAYBACK &&
        m_byLastCommand != SEND_EVENTLOG) {
        ToggleActivity();
        return 0;
    }
    if (m_bStopPending) {
        return 0;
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
    const int take = std::clamp(m_nImageSize - m_nImageRecv, 0, m_nRecvLen);
    if (take > 0) {
        std::memcpy(m_pImageDataBuf.get() + m_nImageRecv, m_pRecvBuf.get(),
                    static_cast<std::size_t>(take));
        m_nImageRecv += take;
        m_nImageDirty = std::max(m_nImageDirty, m_nImageRecv);
        if (m_nImageRecv == m_nImageSize) {
            OnPictureComplete(FALSE);
        }
    }
    ToggleActivity();
    return take;
}

// The 32 payload bytes of the packet at the start of the chunk, for the replies that read them.
const BYTE* CRemoteControl::CopyPayload() {
    std::memcpy(m_pPayloadBuf.get(), m_pRecvBuf.get() + DVR_HEADER_SIZE, DVR_PAYLOAD_SIZE);
    return m_pPayloadBuf.get();
}

void CRemoteControl::OnStopReply() {
    if (StopAcknowledged(CopyPayload())) {
        m_bStopPending = FALSE;
        KillTimer(kTimerStop);
    }
    SetResponseTimer(FALSE);
    WriteTrace("10 false\r\n");
}

int CRemoteControl::OnLiveReply(const DVR_PACKET_HEADER& header) {
    if (m_bStopPending) {
        return DVR_PACKET_SIZE;
    }
    const BYTE* payload = CopyPayload();
    m_byLastCommand = SEND_LIVE;
    m_nCurrentChannel = LiveChannel(payload);
    SetResponseTimer(TRUE);
    WriteTrace("11 true\r\n");
    return CollectBlock(header);
}

int CRemoteControl::OnRecorderReply(const DVR_PACKET_HEADER& header) {
    if (m_bStopPending) {
        return DVR_PACKET_SIZE;
    }
    const BYTE* payload = CopyPayload();
    m_byLastCommand = SEND_PLAYBACK;
    TRACE("COMMAND_R_RECORDER\r\n");
    if (HIBYTE(m_wStopCount) != 0) {
        const BYTE count = LOBYTE(m_wStopCount);
        if (count < kStopCountLimit) {
            m_wStopCount = static_cast<WORD>(0x0100 | (count + 1));
        } else {
            m_wStopCount = 0;
            SetReconnectTimer(TRUE, TRUE);
            return DVR_PACKET_SIZE;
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
    return CollectBlock(header);
}

int CRemoteControl::OnEventLogReply(const DVR_PACKET_HEADER& header) {
    if (m_bStopPending) {
        return DVR_PACKET_SIZE;
    }
    // Only an answer to our own request is kept: a recorder cannot have a file written unasked.
    // Its block, and whatever was being collected before it, is dropped.
    if (!m_bEventLogRequested) {
        ResetReceive();
        ToggleActivity();
        return DVR_PACKET_SIZE;
    }
    CopyPayload();
    m_byLastCommand = SEND_EVENTLOG;
    SetResponseTimer(FALSE);
    // A log larger than any recorder keeps is not collected: the request is answered with an
    // empty file rather than the last one's events.
    if (DataBlockSize(header.dwStructSize) > static_cast<DWORD>(kMaxEventLogSize)) {
        ResetReceive();
        StoreEventFile();
        ToggleActivity();
        return DVR_PACKET_SIZE;
    }
    return CollectBlock(header);
}

// The data block a picture or event log reply announces, as far as this chunk carries it. One
// too large to hold is not collected: its bytes are dropped until the next packet.
int CRemoteControl::CollectBlock(const DVR_PACKET_HEADER& header) {
    int used = DVR_PACKET_SIZE;
    const DWORD blockSize = DataBlockSize(header.dwStructSize);
    if (blockSize > static_cast<DWORD>(kMaxBlockSize)) {
        TRACE("block of %u bytes dropped\r\n", blockSize);
        ResetReceive();
    } else {
        m_nImageSize = static_cast<int>(blockSize);
        if (m_nImageSize > m_nImageBufSize) {
            GrowImageBuffers(m_nImageSize);
        } else if (m_nImageBufSize > kKeptImageBufSize && m_nImageSize <= kKeptImageBufSize) {
            SizeImageBuffers(std::max(kRecvBufSize, m_nImageSize + 1));
        }
        m_nImageRecv = std::clamp(m_nRecvLen - DVR_PACKET_SIZE, 0, m_nImageSize);
        if (m_nImageRecv > 0) {
            std::memcpy(m_pImageDataBuf.get(), m_pRecvBuf.get() + DVR_PACKET_SIZE,
                        static_cast<std::size_t>(m_nImageRecv));
        }
        m_nImageDirty = std::max(m_nImageDirty, m_nImageRecv);
        used += m_nImageRecv;
        if (m_nImageRecv == m_nImageSize && m_nImageSize != 0) {
            OnPictureComplete(TRUE);
        }
    }
    ToggleActivity();
    return used;
}

void CRemoteControl::OnAlarmReport() {
    if (m_pEvents == nullptr || !m_settings.bAlertMode) {
        return;
    }
    const BYTE* payload = CopyPayload();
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
