#pragma once
// A non-blocking TCP client socket whose notifications (connected, connect failed, data
// available, closed) arrive through the message loop on the user-interface thread. Data
// available is notified again as long as unread bytes remain. A socket may be deleted from
// inside its own notification.

#include "platform/MessageLoop.h"
#include "platform/Types.h"

#include <string>

// Error codes, as the program knows them.
constexpr int WSAEINVAL = 10022;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int SOCKET_ERROR = -1;

// Notification interest.
constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_OOB = 0x04;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;

// Socket option levels and names, as the program passes them.
constexpr int IPPROTO_TCP_LEVEL = 6;
constexpr int TCP_NODELAY_OPTION = 1;

class CAsyncSocket : private platform::SocketWatch {
public:
    CAsyncSocket();
    ~CAsyncSocket() override;
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // Prepares a stream socket with the given notifications. The descriptor itself is opened
    // by Connect, once the target has passed the loopback guard.
    BOOL Create(UINT nSocketPort = 0,
                long lEvent = FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE);
    // Starts connecting; FALSE with GetLastError() == WSAEWOULDBLOCK means the attempt runs and
    // OnConnect reports its end. Any other error fails at once.
    BOOL Connect(const std::string& host, UINT nHostPort);
    int Send(const void* pBuf, int nBufLen);
    int Receive(void* pBuf, int nBufLen);
    BOOL ShutDown();
    void Close();
    BOOL SetSockOpt(int nOptionName, const void* pOptionValue, int nOptionLen, int nLevel);

    static int GetLastError();
    // Where the last Connect went (numeric address), for diagnostics and tests.
    const std::string& ConnectedAddress() const { return m_address; }

protected:
    virtual void OnConnect(int nErrorCode);
    virtual void OnReceive(int nErrorCode);
    virtual void OnClose(int nErrorCode);
    virtual void OnAccept(int nErrorCode);

private:
    enum class State { Idle, Created, Connecting, Connected, Closed };

    int Descriptor() const override { return m_fd; }
    bool WantsRead() const override;
    bool WantsWrite() const override;
    void OnReady(bool readable, bool writable) override;

    int m_fd = -1;
    long m_events = 0;
    State m_state = State::Idle;
    bool m_registered = false;
    // What the last reads found: the peer's end of the stream, or an error.
    bool m_bEndOfStream = false;
    int m_nReadError = 0;
    std::string m_address;
};
