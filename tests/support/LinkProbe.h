#pragma once
// The link's exchange state, which the recorder's earlier replies and the client's earlier
// requests would have left: tests set it up and read it without a recorder on the other end.

#include "link/RemoteControl.h"

class LinkProbe {
public:
    explicit LinkProbe(CRemoteControl& link) : m_link(link) {}

    BYTE& LastCommand() { return m_link.m_byLastCommand; }
    BYTE& PrevCommand() { return m_link.m_byPrevCommand; }
    BOOL& StopPending() { return m_link.m_bStopPending; }
    BOOL& NoCheckJpeg() { return m_link.m_bNoCheckJpeg; }
    BOOL& EventLogRequested() { return m_link.m_bEventLogRequested; }
    WORD& StopCount() { return m_link.m_wStopCount; }
    BYTE& PlaySkip() { return m_link.m_byPlaySkip; }
    BYTE& Version() { return m_link.m_nVerifyVersionInfo; }
    BYTE& RetryCount() { return m_link.m_session.m_byRetryCount; }
    DWORD& AlarmStatus() { return m_link.m_dwAlarmStatus; }
    BYTE CurrentChannel() const { return m_link.m_nCurrentChannel; }
    BYTE DecodeChannel() const { return m_link.m_nDecodeChannel; }
    WORD PtzTarget() const { return m_link.m_wPtzTarget; }
    bool HasSocket() const { return m_link.m_pSocket != nullptr; }
    bool HasSendBuffer() const { return m_link.m_pSendBuf != nullptr; }

private:
    CRemoteControl& m_link;
};
