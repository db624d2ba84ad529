#include "link/MySocket.h"

#include "link/RemoteControl.h"

namespace {

constexpr int kNoDelayOn = 1;

} // namespace

void CMySocket::OnReceive(int nErrorCode) {
    if (nErrorCode == 0) {
        m_pOwner->OnSocketReceive(); // may retire this socket: nothing may follow
    }
}

void CMySocket::OnAccept(int nErrorCode) {
    CAsyncSocket::OnAccept(nErrorCode);
}

void CMySocket::OnConnect(int nErrorCode) {
    if (nErrorCode == 0) {
        SetSockOpt(TCP_NODELAY_OPTION, &kNoDelayOn, sizeof(kNoDelayOn), IPPROTO_TCP_LEVEL);
        m_pOwner->OnConnected();
    } else {
        m_pOwner->PostMessage(CRemoteControl::WM_LINK_CONNECT_FAILED, 1, nErrorCode);
    }
}

// A close by the recorder is noticed through the response timer.
void CMySocket::OnClose(int nErrorCode) {
    CAsyncSocket::OnClose(nErrorCode);
}
