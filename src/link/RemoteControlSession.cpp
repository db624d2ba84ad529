// The link's session: connecting, the login exchange, the response, stop, reconnection and
// watchdog timers, and the ways a session ends.
#include "link/RemoteControl.h"

#include "link/DvrPacket.h"
#include "link/MySocket.h"
#include "platform/DebugOutput.h"
#include "platform/TraceConsole.h"

#include <cstring>

namespace {

// Fixed capture-log texts, in the Korean code page the log has always been written in.
constexpr const char kLogRetry[] = "\xB9\xD9\xBA\xB8";                 // "fool"
constexpr const char kLogReconnect[] = "\r\n\xC0\xE7\xC1\xA2\xBC\xD3"; // "reconnect"

CLinkEvents::Failure FailureOf(int nErrorCode) {
    switch (nErrorCode) {
    case WSAECONNREFUSED:
        return CLinkEvents::Failure::kRefused;
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
        return CLinkEvents::Failure::kNoRoute;
    case WSAETIMEDOUT:
        return CLinkEvents::Failure::kTimedOut;
    default:
        return CLinkEvents::Failure::kOther;
    }
}

} // namespace

BOOL CRemoteControl::Connect(const ConnectionSettings& settings) {
    if (m_pSocket != nullptr) {
        return FALSE;
    }
    m_settings = settings;
    return OpenSocket();
}

BOOL CRemoteControl::OpenSocket() {
    if (m_pSocket != nullptr) {
        return FALSE;
    }
    auto socket = std::make_unique<CMySocket>(this);
    if (!socket->Create()) {
        return FALSE;
    }
    if (!socket->Connect(m_settings.strHost.c_str(), static_cast<UINT>(m_settings.nPort)) &&
        CAsyncSocket::GetLastError() != WSAEWOULDBLOCK) {
        return FALSE;
    }
    m_pSocket = std::move(socket);
    return TRUE;
}

void CRemoteControl::OnConnected() {
    if (m_pEvents != nullptr) {
        SetReconnectTimer(FALSE, FALSE);
        m_pEvents->OnLinkState(CLinkEvents::kStateConnected);
        m_pEvents->OnLinkStatus(CLinkEvents::kStatusEstablished);
    }
    m_session.Connected();
    m_lastFailure = CLinkEvents::Failure::kNone;
    AllocBuffers();
    m_bAwaitingLogin = TRUE;
    m_bEventLogRequested = FALSE;
    SendCommand(SEND_LOGIN, TRUE);
}

BOOL CRemoteControl::Disconnect(BOOL bFull) {
    DropDecodes();
    SetResponseTimer(FALSE);
    KillTimer(kTimerLoginPause);
    m_assembler.DropCarry();
    WriteTrace("19 false\r\n");
    if (m_pSocket != nullptr) {
        m_pSocket->ShutDown();
        m_pSocket->Close();
        if (m_bInReceive) {
            // Its own notification is still on the stack: delete it once that returns.
            m_pRetiredSocket = std::move(m_pSocket);
        }
        m_pSocket.reset();
        KillTimer(kTimerWatchdog);
    }
    if (bFull) {
        TRACE("\r\nDisconnect");
        FreeBuffers();
        SetReconnectTimer(FALSE, FALSE);
    }
    return TRUE;
}

void CRemoteControl::OnLoginReply(const BYTE* packet) {
    // Only the first reply of a login is acted on; a recorder repeating it changes nothing.
    if (!m_bAwaitingLogin) {
        return;
    }
    m_bAwaitingLogin = FALSE;
    std::memcpy(m_szVersion, packet, DVR_PACKET_ID_SIZE);
    m_nVerifyVersionInfo = DetectVersion(m_szVersion);
    TRACE("m_nVerifyVersionInfo %02x\r\n", m_nVerifyVersionInfo);
    const BYTE* payload = CopyPayload(packet);
    if (m_pEvents != nullptr) {
        m_pEvents->OnLoginResult(LoginAccepted(payload) ? TRUE : FALSE);
    }
    if (!LoginAccepted(payload)) {
        // A wrong password is not tried again: the session ends here.
        m_lastFailure = CLinkEvents::Failure::kLoginRefused;
        if (m_pEvents != nullptr) {
            m_pEvents->OnLinkLost();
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
    if (m_pEvents != nullptr && m_nVerifyVersionInfo > DVR_VERSION_1 && channelInfo != 0) {
        m_pEvents->OnChannelCount(channelInfo);
    }
    if (m_pPlayback != nullptr) {
        m_pPlayback->OnArchiveRange(PayloadWord(payload, 2), PayloadWord(payload, 3),
                                    PayloadWord(payload, 4), PayloadWord(payload, 5));
    }
    if (m_pEvents != nullptr) {
        if (m_settings.bAlertMode) {
            SendCommand(SEND_ALARM, FALSE);
        }
        // The recorder gets its pause before the stream request; the window goes on meanwhile.
        SetTimer(kTimerLoginPause, kLoginPauseMs);
        return;
    }
    RequestStream();
}

bool CRemoteControl::StreamExpected() const {
    return !ArchiveActive() || m_pPlayback->IsPlaying();
}

// The stream the link is in after a login: live, or what the archive window is showing.
void CRemoteControl::RequestStream() {
    BYTE stream = SEND_LIVE;
    if (ArchiveActive()) {
        stream = m_pPlayback->IsPlaying() ? SEND_PLAYBACK : SEND_STOP;
    }
    if (stream == SEND_PLAYBACK) {
        m_playRequest = m_pPlayback->ResumeRequest();
    }
    SendCommand(stream, TRUE);
    StartWatchdog();
}

void CRemoteControl::StartWatchdog() {
    SetTimer(kTimerWatchdog, kWatchdogPeriod);
    WriteTrace("watch dog timer started\n");
}

void CRemoteControl::SetResponseTimer(BOOL bStart) {
    m_session.SetResponseTimer(bStart, m_bStopPending);
}

void CRemoteControl::SetReconnectTimer(BOOL bStart, BOOL bFast) {
    m_session.SetReconnectTimer(bStart, bFast);
    if (bStart && m_pEvents != nullptr) {
        m_pEvents->OnLinkStatus(CLinkEvents::kStatusReconnecting);
    }
}

void CRemoteControl::OnTimer(UINT nIDEvent) {
    if (nIDEvent == kTimerWatchdog) {
        // The watchdog gets no answer of its own: only pictures that are due can show the link
        // alive. With none asked for (the archive window stopped) no timer waits for them.
        SendCommand(SEND_WATCHDOG, StreamExpected() ? TRUE : FALSE);
    } else if (m_session.IsResponseTimer(nIDEvent)) {
        if (m_session.ResponseExpired() == CLinkSession::Expiry::kGiveUp) {
            WriteTrace("20 false\r\n");
            SetReconnectTimer(TRUE, FALSE);
        } else {
            RetryRequest(m_byLastCommand);
        }
    } else if (m_session.IsReconnectTimer(nIDEvent)) {
        TryReconnect();
    } else if (nIDEvent == kTimerStop) {
        KillTimer(kTimerStop);
        if (m_bStopPending) {
            m_bStopPending = FALSE;
            SendCommand(SEND_STOP, FALSE);
        }
    } else if (nIDEvent == kTimerLoginPause) {
        KillTimer(kTimerLoginPause);
        RequestStream();
    }
    CWnd::OnTimer(nIDEvent);
}

void CRemoteControl::RetryRequest(BYTE code) {
    if (m_pEvents != nullptr) {
        m_pEvents->OnLinkStatus(CLinkEvents::kStatusRetrying);
    }
    WriteCaptureLog(kLogRetry, static_cast<int>(sizeof(kLogRetry) - 1));
    // The count survives the resend: SendCommand without the wait flag leaves the timer alone.
    SendCommand(code, FALSE);
}

void CRemoteControl::TryReconnect() {
    Disconnect(FALSE);
    WriteCaptureLog(kLogReconnect, static_cast<int>(sizeof(kLogReconnect) - 1));
    if (m_pEvents != nullptr) {
        if (m_session.IsWaiting()) {
            // A try after a pause; should it fail, the next pause is longer.
            m_session.WaitBeforeNextTry();
            StartAttempt();
            return;
        }
        m_pEvents->OnLinkStatus(CLinkEvents::kStatusReconnecting);
        if (m_session.TakeReconnectTry(m_settings.byReconnectCount)) {
            StartAttempt();
            return;
        }
        // The site's attempts are used up: a recorder that reboots takes longer than they
        // last, so the link goes on trying unless the site wants it to give up.
        if (m_settings.bKeepTrying) {
            m_session.WaitBeforeNextTry();
            m_pEvents->OnLinkStatus(CLinkEvents::kStatusWaitingForRecorder);
            return;
        }
    }
    SetReconnectTimer(FALSE, FALSE);
    if (m_pEvents != nullptr) {
        m_pEvents->OnLinkLost();
    }
}

void CRemoteControl::StartAttempt() {
    if (OpenSocket()) {
        m_pEvents->OnLinkState(CLinkEvents::kStateConnecting);
        m_pEvents->OnLinkStatus(CLinkEvents::kStatusConnecting);
    }
}

LRESULT CRemoteControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LINK_CONNECT_FAILED) {
        m_lastFailure = FailureOf(static_cast<int>(lParam));
        if (wParam == 1 && m_pEvents != nullptr) {
            if (!m_session.IsReconnecting()) {
                m_pEvents->OnLinkLost();
            } else if (m_session.IsWaiting()) {
                m_pEvents->OnLinkStatus(CLinkEvents::kStatusWaitingForRecorder);
            } else {
                m_pEvents->OnLinkStatus(CLinkEvents::kStatusFailed);
            }
        }
        return 0;
    }
    if (message == WM_LINK_PICTURE_DECODED) {
        ShowDecodedPictures();
        return 0;
    }
    return CWnd::OnMessage(message, wParam, lParam);
}
