#include "link/RemoteControl.h"

#include "app/Debug.h"
#include "archive/ArchiveDlg.h"
#include "codec/Imagecodec.h"
#include "link/DvrPacket.h"
#include "link/EventFile.h"
#include "link/MySocket.h"
#include "monitor/TavorinView.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/MessageLoop.h"
#include "platform/UserPaths.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Fixed capture-log texts, in the Korean code page the log has always been written in.
constexpr const char kLogRetry[] = "\xB9\xD9\xBA\xB8";                         // "fool"
constexpr const char kLogReconnect[] = "\r\n\xC0\xE7\xC1\xA2\xBC\xD3";         // "reconnect"
constexpr const char kLogStampFormat[] = "\r\n[%02d\xBA\xD0 %02d\xC3\xCA %d]"; // minute, second
constexpr const char kCaptureFolder[] = "/LogFile";

constexpr BYTE kActionStop = 0;
// Trace numbers of the live and playback checks of a picture that came in one chunk.
constexpr int kLiveErrorSlot = 2;
constexpr int kPlayErrorSlot = 3;
constexpr BYTE kPlayTraceChannels = 8;
constexpr BYTE kPlayResultPicture = 1;
constexpr int kSearchPicturesShown = 3;
constexpr const char kSearchCleared[] = "                              "; // 30 blanks

BYTE PlayAction(DWORD playControl) {
    return static_cast<BYTE>((playControl >> 8) & 0xFF);
}

} // namespace

CRemoteControl::CRemoteControl() = default;

CRemoteControl::~CRemoteControl() {
    FreeBuffers();
    ReleaseHolders();
    delete m_pSocket;
    m_pSocket = nullptr;
}

BOOL CRemoteControl::Create(CTavorinView* pView) {
    SetBackgroundColor(RGB(0, 0, 0));
    if (!CWnd::Create(WS_CHILD, CRect(), pView, 0)) {
        return FALSE;
    }
    m_pView = pView;
    for (CJpegFrame*& holder : m_pFrame) {
        holder = new CJpegFrame;
    }
    m_pLiveDecoder = new CJpegFrame;
    m_pPlayDecoder = new CJpegFrame;
    return TRUE;
}

void CRemoteControl::OnDestroy() {
    FreeBuffers();
    SetResponseTimer(FALSE);
    SetReconnectTimer(FALSE, FALSE);
    WriteTrace("6 false\r\n");
    ReleaseHolders();
}

void CRemoteControl::ReleaseHolders() {
    for (CJpegFrame*& holder : m_pFrame) {
        delete holder;
        holder = nullptr;
    }
    delete m_pLiveDecoder;
    m_pLiveDecoder = nullptr;
    delete m_pPlayDecoder;
    m_pPlayDecoder = nullptr;
}

void CRemoteControl::AllocBuffers() {
    auto fresh = [](std::unique_ptr<BYTE[]>& buf, int size) {
        if (!buf) {
            buf = std::make_unique<BYTE[]>(static_cast<std::size_t>(size));
        }
    };
    fresh(SendDataBuf, kSendBufSize);
    fresh(m_pRecvBuf, kRecvBufSize);
    fresh(m_pImageDataBuf, kRecvBufSize);
    fresh(m_pDecodeBuf, kRecvBufSize);
    fresh(m_pHeaderBuf, DVR_HEADER_SIZE);
    fresh(m_pPayloadBuf, DVR_PAYLOAD_SIZE);
    fresh(m_pLoginBuf, DVR_LOGIN_PAYLOAD_SIZE);
    // Buffers kept from an earlier connection may be larger; counting them as the base size
    // only costs a regrowth.
    m_nImageBufSize = kRecvBufSize;
}

void CRemoteControl::FreeBuffers() {
    TRACE("\r\nSendDataBuf:%p", static_cast<void*>(SendDataBuf.get()));
    TRACE("\r\nm_pImageDataBuf:%p", static_cast<void*>(m_pImageDataBuf.get()));
    SendDataBuf.reset();
    m_pRecvBuf.reset();
    m_pImageDataBuf.reset();
    m_pDecodeBuf.reset();
    m_pHeaderBuf.reset();
    m_pPayloadBuf.reset();
    m_pLoginBuf.reset();
    m_nImageSize = 0;
    m_nImageRecv = 0;
    m_nRecvLen = 0;
    m_nCarry = 0;
}

// ---- sending

void CRemoteControl::SendCommand(BYTE code, BOOL bWait) {
    if (m_pSocket == nullptr || !m_pHeaderBuf || !SendDataBuf) {
        return;
    }
    std::memset(m_pHeaderBuf.get(), 0, DVR_HEADER_SIZE);
    std::memset(SendDataBuf.get(), 0, kSendBufSize);
    DWORD structSize = DVR_PACKET_SIZE;
    DWORD packetType = DVR_TYPE_NORMAL;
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
        m_byPrevCommand = m_byLastCommand;
        m_byLastCommand = code;
        break;
    case SEND_PTZ:
        break;
    case SEND_ALARM:
        resetReceive = false;
        break;
    case SEND_STOP:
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
    if (code == SEND_LOGIN) {
        BuildPacketHeader(m_pHeaderBuf.get(), DVR_LOGIN_PACKET_ID, structSize, packetType,
                          COMMAND_LOGIN);
    } else {
        char version[DVR_PACKET_ID_SIZE];
        std::memcpy(version, m_szVersion, sizeof(version));
        BuildPacketHeader(m_pHeaderBuf.get(), version, structSize, packetType,
                          CommandOfSendCode(code));
    }
    if (resetReceive) {
        ResetReceive();
    }
    std::memcpy(SendDataBuf.get(), m_pHeaderBuf.get(), DVR_HEADER_SIZE);
    BuildPacket(code, DVR_HEADER_SIZE);
    if (bWait) {
        SetResponseTimer(TRUE);
        WriteTrace("8 true\r\n");
    }
}

void CRemoteControl::BuildPacket(BYTE code, int headerLength) {
    BYTE* payload = code == SEND_LOGIN ? m_pLoginBuf.get() : m_pPayloadBuf.get();
    const int payloadLength = code == SEND_LOGIN ? DVR_LOGIN_PAYLOAD_SIZE : DVR_PAYLOAD_SIZE;
    std::memset(payload, 0, static_cast<std::size_t>(payloadLength));
    const BYTE archiveChannel =
        m_pArchiveDlg != nullptr ? m_pArchiveDlg->m_bySelChannel : PLAY_ALL_CHANNELS;
    switch (code) {
    case SEND_LOGIN:
        BuildLoginPayload(payload, m_pView != nullptr ? m_pView->m_szUserID : "",
                          m_pView != nullptr ? m_pView->m_szPassword : "");
        break;
    case SEND_LIVE:
        BuildLivePayload(payload, m_pView != nullptr ? m_pView->m_wSelChannel : 0);
        break;
    case SEND_PLAYBACK:
        BuildRecorderPayload(payload, archiveChannel, m_dwPlayStart, m_dwPlayEnd, m_dwPlayControl);
        if (PlayAction(m_dwPlayControl) == kActionStop) {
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
        BuildPtzPayload(payload, m_wPtzCommandInfo, m_wPtzTarget,
                        m_pView != nullptr ? m_pView->m_byPtzCamera : 0);
        break;
    case SEND_ALARM:
        BuildAlarmPayload(payload, m_wAlarmConfig);
        break;
    case SEND_STOP:
        BuildStopPayload(payload);
        break;
    default:
        BuildWatchdogPayload(payload);
        break;
    }
    std::memcpy(SendDataBuf.get() + headerLength, payload, static_cast<std::size_t>(payloadLength));
    if (CaptureLogOn()) {
        LogSentPacket(code, payload);
    }
    SendRaw(SendDataBuf.get(), headerLength + payloadLength);
}

void CRemoteControl::LogSentPacket(BYTE code, const BYTE* payload) {
    char line[160];
    const DVR_PACKET_HEADER header = ReadPacketHeader(SendDataBuf.get());
    int n = std::snprintf(line, sizeof(line), "[TAVORIN] dwCommand:%0x dwStructSize:%ld",
                          header.dwCommand, static_cast<long>(header.dwStructSize));
    switch (code) {
    case SEND_LIVE:
        n += std::snprintf(line + n, sizeof(line) - static_cast<std::size_t>(n),
                           "\r\ndwMode:%d Channel:%d", static_cast<int>(PayloadWord(payload, 0)),
                           static_cast<int>(PayloadWord(payload, 1)));
        break;
    case SEND_PLAYBACK:
        n += std::snprintf(line + n, sizeof(line) - static_cast<std::size_t>(n),
                           "\r\nChannel %d D:%d, Speed:%d, CMD:%d",
                           static_cast<int>(PayloadWord(payload, 0)),
                           PlayControlDirection(m_dwPlayControl), PlayControlSpeed(m_dwPlayControl),
                           PlayControlAction(m_dwPlayControl));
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
    WriteCaptureLog(line, std::min<int>(n, sizeof(line) - 1));
}

// One send; what the socket does not take is not retried: a dead connection shows up as
// missing replies.
void CRemoteControl::SendRaw(const BYTE* data, int length) {
    if (m_pSocket != nullptr) {
        m_pSocket->Send(data, length);
    }
}

// ---- session

BOOL CRemoteControl::Connect(const char* host, int port) {
    if (m_pSocket != nullptr) {
        return FALSE;
    }
    m_pSocket = new CMySocket(this);
    if (!m_pSocket->Create()) {
        delete m_pSocket;
        m_pSocket = nullptr;
        return FALSE;
    }
    if (!m_pSocket->Connect(host, static_cast<UINT>(port)) &&
        CAsyncSocket::GetLastError() != WSAEWOULDBLOCK) {
        delete m_pSocket;
        m_pSocket = nullptr;
        return FALSE;
    }
    return TRUE;
}

void CRemoteControl::OnConnected() {
    if (m_pView != nullptr) {
        SetReconnectTimer(FALSE, FALSE);
        m_pView->m_byConnectState = CTavorinView::kStateConnected;
        m_pView->DrawStatus(CTavorinView::kStatusEstablished);
    }
    m_byReconnectTry = 0;
    AllocBuffers();
    SendCommand(SEND_LOGIN, TRUE);
}

BOOL CRemoteControl::Disconnect(BOOL bFull) {
    SetResponseTimer(FALSE);
    m_nCarry = 0;
    WriteTrace("19 false\r\n");
    if (m_pSocket != nullptr) {
        m_pSocket->ShutDown();
        m_pSocket->Close();
        if (m_bInReceive) {
            // Its own notification is still on the stack: delete it once that returns.
            m_pRetiredSocket.reset(m_pSocket);
        } else {
            delete m_pSocket;
        }
        m_pSocket = nullptr;
        KillTimer(kTimerWatchdog);
    }
    if (bFull) {
        TRACE("\r\nDisconnect");
        FreeBuffers();
        SetReconnectTimer(FALSE, FALSE);
    }
    return TRUE;
}

void CRemoteControl::OnLoginReply() {
    std::memcpy(m_szVersion, m_pRecvBuf.get(), DVR_PACKET_ID_SIZE);
    m_nVerifyVersionInfo = DetectVersion(m_szVersion);
    TRACE("m_nVerifyVersionInfo %02x\r\n", m_nVerifyVersionInfo);
    std::memcpy(m_pPayloadBuf.get(), m_pRecvBuf.get() + DVR_HEADER_SIZE, DVR_PAYLOAD_SIZE);
    const BYTE* payload = m_pPayloadBuf.get();
    if (!LoginAccepted(payload)) {
        if (m_pView != nullptr) {
            m_pView->Disconnect();
        }
        return;
    }
    const BYTE channelNum = LoginChannelNum(payload);
    const BYTE channelInfo = LoginChannelInfo(payload);
    TRACE("nChannelNum %d nChannelInfo %d\r\n", channelNum, channelInfo);
    if (channelInfo != 4 && channelInfo != 0) {
        m_bNoCheckJpeg = TRUE;
        TRACE("m_bNoCheckJpeg = TRUE\r\n");
    }
    if (m_pView != nullptr && m_nVerifyVersionInfo > DVR_VERSION_1 && channelInfo != 0) {
        m_pView->m_byChannelCount = channelInfo;
    }
    if (m_pArchiveDlg != nullptr) {
        m_pArchiveDlg->SetArchiveRange(PayloadWord(payload, 2), PayloadWord(payload, 3),
                                       PayloadWord(payload, 4), PayloadWord(payload, 5));
    }
    if (m_pView != nullptr) {
        if (m_pView->m_bUseAlertMode) {
            SendCommand(SEND_ALARM, FALSE);
        }
        platform::MessageLoop::Instance().Block(kLoginPauseMs);
    }
    BYTE stream = SEND_LIVE;
    if (m_pArchiveDlg != nullptr && m_pArchiveDlg->m_bArchiveActive) {
        stream = m_pArchiveDlg->m_bPlaying == 1 ? SEND_PLAYBACK : SEND_STOP;
    }
    SendCommand(stream, TRUE);
    StartWatchdog();
}

void CRemoteControl::StartWatchdog() {
    SetTimer(kTimerWatchdog, kWatchdogPeriod);
    WriteTrace("watch dog timer started\n");
}

void CRemoteControl::SetResponseTimer(BOOL bStart) {
    if (bStart) {
        KillTimer(kTimerResponse);
        m_nResponseTimer = 0;
        if (!m_bStopPending) {
            m_nResponseTimer = SetTimer(kTimerResponse, kResponsePeriod);
        }
    } else {
        if (m_nResponseTimer != 0) {
            KillTimer(kTimerResponse);
        }
        m_nResponseTimer = 0;
    }
    m_byRetryCount = 0;
}

void CRemoteControl::SetReconnectTimer(BOOL bStart, BOOL bFast) {
    if (bStart) {
        m_byRetryCount = 0;
        m_byReconnectTry = 0;
        if (m_pView != nullptr) {
            m_pView->DrawStatus(CTavorinView::kStatusReconnecting);
        }
        KillTimer(kTimerReconnect);
        m_nReconnectTimer =
            SetTimer(kTimerReconnect, bFast ? kReconnectFastPeriod : kReconnectSlowPeriod);
    } else {
        m_byReconnectTry = 0;
        if (m_nReconnectTimer != 0) {
            KillTimer(kTimerReconnect);
        }
        m_nReconnectTimer = 0;
    }
}

void CRemoteControl::OnTimer(UINT nIDEvent) {
    if (nIDEvent == kTimerWatchdog) {
        SendCommand(SEND_WATCHDOG, TRUE);
    } else if (m_nResponseTimer != 0 && nIDEvent == m_nResponseTimer) {
        ++m_byRetryCount;
        if (m_byRetryCount == kRetriesBeforeReconnect) {
            SetResponseTimer(FALSE);
            WriteTrace("20 false\r\n");
            SetReconnectTimer(TRUE, FALSE);
        } else {
            RetryRequest(m_byLastCommand);
        }
    } else if (m_nReconnectTimer != 0 && nIDEvent == m_nReconnectTimer) {
        TryReconnect();
    } else if (nIDEvent == kTimerStop) {
        KillTimer(kTimerStop);
        if (m_bStopPending) {
            m_bStopPending = FALSE;
            SendCommand(SEND_STOP, FALSE);
        }
    }
    CWnd::OnTimer(nIDEvent);
}

void CRemoteControl::RetryRequest(BYTE code) {
    if (m_pView != nullptr) {
        m_pView->DrawStatus(CTavorinView::kStatusRetrying);
    }
    WriteCaptureLog(kLogRetry, static_cast<int>(sizeof(kLogRetry) - 1));
    // The count survives the resend: SendCommand without the wait flag leaves the timer alone.
    SendCommand(code, FALSE);
}

void CRemoteControl::TryReconnect() {
    Disconnect(FALSE);
    WriteCaptureLog(kLogReconnect, static_cast<int>(sizeof(kLogReconnect) - 1));
    if (m_pView != nullptr) {
        m_pView->DrawStatus(CTavorinView::kStatusReconnecting);
        if (m_pView->m_byReconnectCount > m_byReconnectTry) {
            if (Connect(m_pView->m_szHostIP, m_pView->m_nHostPort)) {
                m_pView->m_byConnectState = CTavorinView::kStateConnecting;
                m_pView->DrawStatus(CTavorinView::kStatusConnecting);
            }
            ++m_byReconnectTry;
            return;
        }
    }
    SetReconnectTimer(FALSE, FALSE);
    if (m_pView != nullptr) {
        m_pView->Disconnect();
    }
}

LRESULT CRemoteControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LINK_CONNECT_FAILED) {
        if (wParam == 1 && m_pView != nullptr) {
            if (m_nReconnectTimer == 0) {
                m_pView->Disconnect();
            } else {
                m_pView->DrawStatus(CTavorinView::kStatusFailed);
            }
        }
        return 0;
    }
    return CWnd::OnMessage(message, wParam, lParam);
}

// ---- receiving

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
    m_nCarry = 0;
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
}

// TCP keeps no packet boundaries: a read may end one packet and begin the next, or carry only
// part of a header. What follows a finished packet is parsed as a chunk of its own, from the next
// "DVR PACKET" on; a header cut short waits for the next read.
void CRemoteControl::ParseReceived() {
    while (m_pRecvBuf && m_nRecvLen > 0) {
        const int used = ParsePacket();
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

    if (!IsPacketStart(chunk, m_nRecvLen)) {
        // Continuation of the data block being collected.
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
            if (m_pArchiveDlg != nullptr && m_pArchiveDlg->m_bPlaying == 1) {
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
            std::memcpy(m_pImageDataBuf.get() + m_nImageRecv, chunk,
                        static_cast<std::size_t>(take));
            m_nImageRecv += take;
            if (m_nImageRecv == m_nImageSize) {
                OnPictureComplete(FALSE);
            }
        }
        ToggleActivity();
        return take;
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
    if (CaptureLogOn()) {
        char line[80];
        const int n = std::snprintf(line, sizeof(line), "dwCommand:%0x dwStructSize:%ld",
                                    header.dwCommand, static_cast<long>(header.dwStructSize));
        WriteCaptureLog(line, n);
    }

    switch (header.dwCommand) {
    case COMMAND_R_LOGIN:
        OnLoginReply();
        ToggleActivity();
        return DVR_PACKET_SIZE;
    case COMMAND_R_ALARM:
        OnAlarmReport();
        ToggleActivity();
        return DVR_PACKET_SIZE;
    case COMMAND_R_STOP:
        std::memcpy(m_pPayloadBuf.get(), chunk + DVR_HEADER_SIZE, DVR_PAYLOAD_SIZE);
        if (StopAcknowledged(m_pPayloadBuf.get())) {
            m_bStopPending = FALSE;
            KillTimer(kTimerStop);
        }
        SetResponseTimer(FALSE);
        WriteTrace("10 false\r\n");
        ToggleActivity();
        return DVR_PACKET_SIZE;
    case COMMAND_R_LIVE:
    case COMMAND_R_RECORDER:
    case COMMAND_R_EVENTLOG:
        if (m_bStopPending) {
            return DVR_PACKET_SIZE;
        }
        break;
    default:
        ToggleActivity();
        return DVR_PACKET_SIZE;
    }

    std::memcpy(m_pPayloadBuf.get(), chunk + DVR_HEADER_SIZE, DVR_PAYLOAD_SIZE);
    const BYTE* payload = m_pPayloadBuf.get();
    if (header.dwCommand == COMMAND_R_LIVE) {
        m_byLastCommand = SEND_LIVE;
        m_nCurrentChannel = LiveChannel(payload);
        SetResponseTimer(TRUE);
        WriteTrace("11 true\r\n");
    } else if (header.dwCommand == COMMAND_R_RECORDER) {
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
            const bool showing = m_pArchiveDlg != nullptr && m_pArchiveDlg->m_bArchiveActive;
            if (m_nVerifyVersionInfo == DVR_VERSION_1) {
                if (showing) {
                    m_pArchiveDlg->ShowPosition(RecorderCalendarTime(payload), 0,
                                                m_pArchiveDlg->m_time.m_dtRequest);
                }
            } else if (showing) {
                m_pArchiveDlg->ShowFoundTime(PayloadWord(payload, 0), PayloadWord(payload, 1));
            }
            if (m_pArchiveDlg != nullptr && m_pArchiveDlg->m_bPlaying == 1) {
                SetResponseTimer(TRUE);
                WriteTrace("12 true\r\n");
            } else {
                SetResponseTimer(FALSE);
                WriteTrace("13 false\r\n");
            }
        } else {
            ResetReceive();
            if (m_pArchiveDlg != nullptr) {
                m_pArchiveDlg->ShowPlayResult(static_cast<BYTE>(RecorderResult(payload) & 0xFF));
            }
            SetResponseTimer(FALSE);
            WriteTrace("14 false\r\n");
        }
    } else {
        m_byLastCommand = SEND_EVENTLOG;
        SetResponseTimer(FALSE);
    }

    // The data block. One too large to hold is not collected: its bytes are dropped until the
    // next packet.
    int used = DVR_PACKET_SIZE;
    const DWORD blockSize = DataBlockSize(header.dwStructSize);
    if (blockSize > static_cast<DWORD>(kMaxBlockSize)) {
        TRACE("block of %u bytes dropped\r\n", blockSize);
        ResetReceive();
    } else {
        m_nImageSize = static_cast<int>(blockSize);
        if (m_nImageSize > m_nImageBufSize) {
            GrowImageBuffers(m_nImageSize);
        }
        m_nImageRecv = std::clamp(m_nRecvLen - DVR_PACKET_SIZE, 0, m_nImageSize);
        if (m_nImageRecv > 0) {
            std::memcpy(m_pImageDataBuf.get(), chunk + DVR_PACKET_SIZE,
                        static_cast<std::size_t>(m_nImageRecv));
        }
        used += m_nImageRecv;
        if (m_nImageRecv == m_nImageSize && m_nImageSize != 0) {
            OnPictureComplete(TRUE);
        }
    }
    ToggleActivity();
    return used;
}

void CRemoteControl::OnAlarmReport() {
    if (m_pView == nullptr || !m_pView->m_bUseAlertMode) {
        return;
    }
    std::memcpy(m_pPayloadBuf.get(), m_pRecvBuf.get() + DVR_HEADER_SIZE, DVR_PAYLOAD_SIZE);
    const BYTE channel = AlarmReportChannel(m_pPayloadBuf.get());
    if (channel >= ALARM_FIRST_CHANNEL && channel <= ALARM_LAST_CHANNEL) {
        m_dwAlarmStatus = AlarmReportStatus(m_pPayloadBuf.get());
        m_pView->DrawStatus(CTavorinView::kStatusAlarm);
    }
}

void CRemoteControl::ToggleActivity() {
    if (m_pArchiveDlg == nullptr) {
        return;
    }
    if (m_pArchiveDlg->m_bArchiveActive) {
        m_pArchiveDlg->ToggleActivity();
    } else if (m_pView != nullptr) {
        m_pView->ToggleActivity();
    }
}

void CRemoteControl::CheckFirstChunk(int errorSlot, BYTE maxShownChannel) {
    const DVR_PACKET_HEADER header = ReadPacketHeader(m_pHeaderBuf.get());
    if (m_nImageSize < kMinShownPictureSize) {
        m_nDecodeChannel = kMaxPictureChannel;
        TRACE("!!!!!!!!!!!!!!!\r\n%d Image Size ERROR %d\r\n", errorSlot, m_nImageSize);
    }
    if (header.dwPacketType < DVR_TYPE_NORMAL || header.dwPacketType > DVR_TYPE_MAX) {
        m_nDecodeChannel = kMaxPictureChannel;
        TRACE("!!!!!!!!!!!!!!!\r\n%d PACKET TYPE ERROR %08x\r\n", errorSlot, header.dwPacketType);
    }
    const BYTE* payload = m_pPayloadBuf.get();
    if (errorSlot == kLiveErrorSlot) {
        TRACE("Live m_nDecodeChannel:%d m_nCurrentChannel:%d\r\n", m_nDecodeChannel,
              m_nCurrentChannel);
    } else {
        TRACE("Play m_nDecodeChannel:%d m_nCurrentChannel:%d\r\n", m_nDecodeChannel,
              m_nCurrentChannel);
    }
    if (m_nDecodeChannel >= maxShownChannel) {
        TRACE("%s %08x %08x %08x(%08x %08x %08x %08x)\r\n",
              errorSlot == kLiveErrorSlot ? "Live" : "Play", header.dwCommand, header.dwStructSize,
              header.dwPacketType, PayloadWord(payload, 0), PayloadWord(payload, 1),
              PayloadWord(payload, 2), PayloadWord(payload, 3));
    }
}

CJpegFrame* CRemoteControl::StorePicture(int c, CJpegFrame& decoder) {
    if (m_pFrame[c] == nullptr) {
        m_pFrame[c] = new CJpegFrame;
    }
    // The holder takes the decoded pixels; the decoder reuses the holder's previous buffer,
    // which nothing points at once the channel's pointer moves to the new picture.
    m_pFrame[c]->TakePicture(decoder);
    return m_pFrame[c];
}

void CRemoteControl::OnPictureComplete(BOOL bFirst) {
    if (m_bStopPending) {
        return;
    }
    switch (m_byLastCommand) {
    case SEND_LIVE:
        HandOverLive(bFirst);
        return;
    case SEND_EVENTLOG:
        StoreEventFile();
        return;
    case SEND_PLAYBACK:
        HandOverPlayback(bFirst);
        return;
    default:
        ResetReceive();
        return;
    }
}

void CRemoteControl::HandOverLive(BOOL bFirst) {
    if (m_pArchiveDlg != nullptr && m_pArchiveDlg->m_bArchiveActive) {
        return;
    }
    if (m_nCurrentChannel > kMaxPictureChannel) {
        return;
    }
    if (m_pLiveDecoder == nullptr) {
        m_pLiveDecoder = new CJpegFrame;
    }
    std::memcpy(m_pDecodeBuf.get(), m_pImageDataBuf.get(), static_cast<std::size_t>(m_nImageSize));
    m_nDecodeChannel = m_pLiveDecoder->Decode(m_pDecodeBuf.get(), m_nImageSize, m_bNoCheckJpeg);
    TRACE("m_nCurrentChannel :%d m_nDecodeChannel:%d\r\n", m_nCurrentChannel, m_nDecodeChannel);
    if (m_bNoCheckJpeg) {
        m_nDecodeChannel = m_nCurrentChannel;
    }
    if (bFirst) {
        CheckFirstChunk(kLiveErrorSlot, CTavorinView::kPaneChannels);
    }
    const int c = m_nDecodeChannel;
    if (c < kHolderCount && m_pView != nullptr) {
        TRACE("LiveImage\r\n");
        if (m_pLiveDecoder->m_pBits != nullptr) {
            CJpegFrame* holder = StorePicture(c, *m_pLiveDecoder);
            m_pView->m_pChannelBits[c] = holder->m_pBits;
            m_pView->m_bihChannel[c] = holder->m_bih;
        }
        m_pView->m_byEvenField[c] = m_pLiveDecoder->m_bEvenField;
        m_pView->DrawChannel(c, nullptr);
    }
    ResetReceive();
}

void CRemoteControl::HandOverPlayback(BOOL bFirst) {
    if (m_nCurrentChannel > kMaxPictureChannel) {
        return;
    }
    if (m_pArchiveDlg != nullptr && m_pArchiveDlg->m_bArchiveActive) {
        if (m_pPlayDecoder == nullptr) {
            m_pPlayDecoder = new CJpegFrame;
        }
        std::memcpy(m_pDecodeBuf.get(), m_pImageDataBuf.get(),
                    static_cast<std::size_t>(m_nImageSize));
        // Playback pictures always carry their mark.
        m_nDecodeChannel = m_pPlayDecoder->Decode(m_pDecodeBuf.get(), m_nImageSize, FALSE);
        if (bFirst) {
            CheckFirstChunk(kPlayErrorSlot, kPlayTraceChannels);
        }
        const int c = m_nDecodeChannel;
        if (c < kHolderCount) {
            TRACE("PlayImage\r\n");
            if (m_byPlaySkip != 0) {
                ++m_byPlaySkip;
                if (m_byPlaySkip > 2) {
                    m_byPlaySkip = 0;
                    TRACE("First Return\r\n");
                    return;
                }
            }
            // The archive window keeps four channels; a mark beyond them has no pane there.
            if (c < CArchiveDlg::kChannelCount) {
                if (m_pPlayDecoder->m_pBits != nullptr) {
                    CJpegFrame* holder = StorePicture(c, *m_pPlayDecoder);
                    m_pArchiveDlg->m_pChannelBits[c] = holder->m_pBits;
                    m_pArchiveDlg->m_bihChannel[c] = holder->m_bih;
                }
                m_pArchiveDlg->m_byEvenField[c] = m_pPlayDecoder->m_bEvenField;
                m_pArchiveDlg->DrawChannel(c, nullptr);
            }
            if (m_pArchiveDlg->m_bSearching) {
                ++m_pArchiveDlg->m_nSearchPictureCount;
                if (m_pArchiveDlg->m_nSearchPictureCount > kSearchPicturesShown) {
                    m_pArchiveDlg->m_bSearching = FALSE;
                    m_pArchiveDlg->m_nSearchPictureCount = 0;
                    m_pArchiveDlg->ShowSearchStatus(kSearchCleared);
                }
            }
        }
    }
    ResetReceive();
}

void CRemoteControl::StoreEventFile() {
    m_byLastCommand = m_byPrevCommand;
    EnsureEventFileFolder();
    if (std::FILE* file = std::fopen(EventFilePath().c_str(), "wb")) {
        std::fwrite(m_pImageDataBuf.get(), 1, static_cast<std::size_t>(m_nImageSize), file);
        std::fclose(file);
    }
    if (m_pArchiveDlg != nullptr) {
        m_pArchiveDlg->OnEventFileStored();
    }
    ResetReceive();
}

void CRemoteControl::ResetReceive() {
    m_nImageSize = 0;
    m_nImageRecv = 0;
    if (m_pImageDataBuf) {
        std::memset(m_pImageDataBuf.get(), 0, static_cast<std::size_t>(m_nImageBufSize));
    }
    if (m_pDecodeBuf) {
        std::memset(m_pDecodeBuf.get(), 0, static_cast<std::size_t>(m_nImageBufSize));
    }
}

void CRemoteControl::GrowImageBuffers(int n) {
    if (m_nImageBufSize >= n) {
        return;
    }
    m_pImageDataBuf.reset();
    m_pDecodeBuf.reset();
    m_nImageBufSize = n + 1;
    m_pImageDataBuf = std::make_unique<BYTE[]>(static_cast<std::size_t>(m_nImageBufSize));
    m_pDecodeBuf =
        std::make_unique_for_overwrite<BYTE[]>(static_cast<std::size_t>(m_nImageBufSize));
}

// ---- PTZ

namespace {

struct PtzMove {
    BYTE pan;
    BYTE increase;
};

// Per pad button: the first packet's function and direction, and the second one's for the
// diagonals.
constexpr PtzMove kPtzFirst[] = {
    {PTZ_TILT, PTZ_DECREASE}, {PTZ_TILT, PTZ_DECREASE},  {PTZ_PAN, PTZ_DECREASE},
    {PTZ_TILT, PTZ_INCREASE}, {PTZ_TILT, PTZ_INCREASE},  {PTZ_TILT, PTZ_INCREASE},
    {PTZ_PAN, PTZ_INCREASE},  {PTZ_TILT, PTZ_DECREASE},  {PTZ_ZOOM, PTZ_INCREASE},
    {PTZ_ZOOM, PTZ_DECREASE}, {PTZ_FOCUS, PTZ_INCREASE}, {PTZ_FOCUS, PTZ_DECREASE}};
constexpr PtzMove kPtzSecond[] = {{0, 0}, {PTZ_PAN, PTZ_DECREASE}, {0, 0}, {PTZ_PAN, PTZ_DECREASE},
                                  {0, 0}, {PTZ_PAN, PTZ_INCREASE}, {0, 0}, {PTZ_PAN, PTZ_INCREASE}};
constexpr BYTE kPtzButtons = 12;

constexpr BYTE kPtzTypeUserDefine = 0;
constexpr BYTE kPtzTypeLegacy = 3;
constexpr BYTE kPtzTypeLegacyAlternate = 4;

bool IsDiagonal(BYTE index) {
    return index < 8 && index % 2 == 1;
}

WORD PtzWord(const PtzMove& move, BYTE pressed) {
    return static_cast<WORD>(move.pan | ((pressed ? move.increase : PTZ_STOP) << 8));
}

} // namespace

void CRemoteControl::SendPtz(BYTE ptzType, BYTE camera, BYTE index, BYTE pressed) {
    const BYTE v = m_nVerifyVersionInfo;
    BYTE p = ptzType;
    if (p == kPtzTypeUserDefine) {
        p = v == DVR_VERSION_1
                ? kPtzTypeLegacy
                : (v == DVR_VERSION_2 ? kPtzTypeLegacyAlternate : kPtzTypeUserDefine);
    }
    if (p > kPtzTypeLegacy && v != DVR_VERSION_1 && v != DVR_VERSION_2) {
        p = static_cast<BYTE>(p + 1);
    }
    auto sendMoves = [&](bool trace) {
        m_wPtzTarget = static_cast<WORD>(p | (camera << 8));
        if (index < kPtzButtons) {
            m_wPtzCommandInfo = PtzWord(kPtzFirst[index], pressed);
        }
        if (trace) {
            TRACE("nCommandType :%d m_wPtzCommandInfo:%04x \r\n", index, m_wPtzCommandInfo);
        }
        SendCommand(SEND_PTZ, TRUE);
        if (IsDiagonal(index)) {
            m_wPtzCommandInfo = PtzWord(kPtzSecond[index], pressed);
            SendCommand(SEND_PTZ, TRUE);
        }
    };
    sendMoves(true);
    // Version-1 recorders drive legacy cameras with either number: send both.
    if (p == kPtzTypeLegacy && v == DVR_VERSION_1) {
        p = kPtzTypeLegacyAlternate;
        sendMoves(false);
    }
}

// ---- capture log

// The log is on while its folder exists; looked at again at most once a second, as it is asked
// for every chunk.
bool CRemoteControl::CaptureLogOn() {
    const std::int64_t tick = platform::MessageLoop::Instance().Now();
    if (m_strCaptureFolder.empty() || tick - m_nCaptureCheckTick >= kCaptureCheckPeriod ||
        tick < m_nCaptureCheckTick) {
        m_strCaptureFolder = platform::StateDir() + kCaptureFolder;
        m_bCaptureOn = platform::IsDirectory(m_strCaptureFolder);
        m_nCaptureCheckTick = tick;
    }
    return m_bCaptureOn;
}

void CRemoteControl::WriteCaptureLog(const char* text, int length) {
    if (text == nullptr || length <= 0 || !CaptureLogOn()) {
        return;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    char path[512];
    std::snprintf(path, sizeof(path), "%s/zure_%02d-%02d.cap", m_strCaptureFolder.c_str(),
                  now.wHour, now.wMinute);
    // Created when missing, never truncated.
    std::FILE* file = std::fopen(path, "ab");
    if (file == nullptr) {
        return;
    }
    char stamp[64];
    const int n = std::snprintf(stamp, sizeof(stamp), kLogStampFormat, now.wMinute, now.wSecond,
                                now.wMilliseconds);
    std::fwrite(stamp, 1, static_cast<std::size_t>(n), file);
    std::fwrite(text, 1, static_cast<std::size_t>(length), file);
    std::fclose(file);
}
