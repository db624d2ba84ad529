#pragma once
// The link's socket: turns the socket's notifications into calls on the link.

#include "platform/AsyncSocket.h"

class CRemoteControl;

class CMySocket : public CAsyncSocket {
public:
    explicit CMySocket(CRemoteControl* pOwner) : m_pOwner(pOwner) {}
    ~CMySocket() override = default;

    CRemoteControl* m_pOwner;

protected:
    void OnReceive(int nErrorCode) override;
    void OnAccept(int nErrorCode) override;
    void OnConnect(int nErrorCode) override;
    void OnClose(int nErrorCode) override;
};
