/*
 * Gives a Windows-style asynchronous socket interface, with WSA error codes and a per-thread last
 * error, on top of non-blocking POSIX TCP sockets. A socket moves from Idle through Created and
 * Connecting to Connected, and to Closed when the connect fails, the peer ends the stream or a
 * read fails; Close returns it to Idle. Connect registers the socket with the message loop, and
 * each state change is reported to the loop so it sees what WantsRead and WantsWrite now ask for.
 * OnReady turns readiness into one OnConnect, OnReceive or OnClose call, filtered by the event
 * mask given to Create.
 */
#include "platform/AsyncSocket.h"

#include "platform/LoopbackGuard.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Kept per thread, so GetLastError reports the failure of the calling thread's last call.
thread_local int t_lastError = 0;
constexpr UINT kMaxPort = 65535;

// Errno values without an entry all come back as WSAEINVAL; EINPROGRESS and EAGAIN both mean the
// call would block.
int MapErrno(int err) {
    switch (err) {
    case 0:
        return 0;
    case EINPROGRESS:
    case EAGAIN:
        return WSAEWOULDBLOCK;
    case ECONNREFUSED:
        return WSAECONNREFUSED;
    case ECONNRESET:
    case EPIPE:
        return WSAECONNRESET;
    case ETIMEDOUT:
        return WSAETIMEDOUT;
    case ENETUNREACH:
        return WSAENETUNREACH;
    case EHOSTUNREACH:
        return WSAEHOSTUNREACH;
    case ENOTCONN:
        return WSAENOTCONN;
    case EADDRNOTAVAIL:
        return WSAEADDRNOTAVAIL;
    default:
        return WSAEINVAL;
    }
}

BOOL Fail(int code) {
    t_lastError = code;
    return FALSE;
}

} // namespace

CAsyncSocket::CAsyncSocket() = default;

CAsyncSocket::~CAsyncSocket() {
    Close();
}

int CAsyncSocket::GetLastError() {
    return t_lastError;
}

// Allowed only from Idle or Closed. The first argument is ignored, and the stream flags are reset
// so a reused socket does not report an old close.
BOOL CAsyncSocket::Create(UINT, long lEvent) {
    if (m_state != State::Idle && m_state != State::Closed) {
        return Fail(WSAEINVAL);
    }
    m_events = lEvent;
    m_state = State::Created;
    m_bEndOfStream = false;
    m_nReadError = 0;
    return TRUE;
}

BOOL CAsyncSocket::Connect(const std::string& host, UINT nHostPort) {
    if (m_state != State::Created) {
        return Fail(WSAEINVAL);
    }
    if (nHostPort == 0 || nHostPort > kMaxPort) {
        return Fail(WSAEADDRNOTAVAIL);
    }
    // The guard decides before any descriptor exists.
    const std::string target = platform::ConnectTarget(host, platform::IsLoopbackOnly());
    // With no target, the error separates a host that did not resolve (WSAHOST_NOT_FOUND) from one
    // that resolved but was not given as a target (WSAECONNREFUSED).
    if (target.empty()) {
        return Fail(platform::ResolveHost(host, platform::IsLoopbackOnly()).empty()
                        ? WSAHOST_NOT_FOUND
                        : WSAECONNREFUSED);
    }
    sockaddr_storage addr{};
    socklen_t addrLen = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&addr);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&addr);
    // The target must be a numeric address; IPv4 is tried before IPv6.
    if (inet_pton(AF_INET, target.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(nHostPort));
        addrLen = sizeof(sockaddr_in);
    } else if (inet_pton(AF_INET6, target.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(nHostPort));
        addrLen = sizeof(sockaddr_in6);
    } else {
        return Fail(WSAHOST_NOT_FOUND);
    }
    m_fd = socket(addr.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        return Fail(MapErrno(errno));
    }
    m_address = target;
    // An immediate failure closes the descriptor and leaves the state Created, so Connect can be
    // called again.
    if (connect(m_fd, reinterpret_cast<sockaddr*>(&addr), addrLen) != 0 && errno != EINPROGRESS) {
        const int err = MapErrno(errno);
        ::close(m_fd);
        m_fd = -1;
        m_state = State::Created;
        return Fail(err);
    }
    // Even a connect that finished at once returns FALSE with WSAEWOULDBLOCK; the outcome arrives
    // later through OnReady and OnConnect.
    m_state = State::Connecting;
    m_registered = true;
    platform::MessageLoop::Instance().AddSocket(this);
    return Fail(WSAEWOULDBLOCK);
}

int CAsyncSocket::Send(const void* pBuf, int nBufLen) {
    if (m_state != State::Connected || m_fd < 0) {
        t_lastError = WSAENOTCONN;
        return SOCKET_ERROR;
    }
    // MSG_NOSIGNAL turns a write to a closed peer into EPIPE, reported as WSAECONNRESET, instead
    // of a signal; the count sent may be less than nBufLen.
    const ssize_t sent = ::send(m_fd, pBuf, static_cast<size_t>(nBufLen), MSG_NOSIGNAL);
    if (sent < 0) {
        t_lastError = MapErrno(errno);
        return SOCKET_ERROR;
    }
    return static_cast<int>(sent);
}

int CAsyncSocket::Receive(void* pBuf, int nBufLen) {
    // Reads are still allowed once Closed, so data left in the buffer can be drained after
    // OnClose.
    if (m_fd < 0 || (m_state != State::Connected && m_state != State::Closed)) {
        t_lastError = WSAENOTCONN;
        return SOCKET_ERROR;
    }
    const ssize_t got = ::recv(m_fd, pBuf, static_cast<size_t>(nBufLen), MSG_DONTWAIT);
    if (got < 0) {
        t_lastError = MapErrno(errno);
        if (t_lastError != WSAEWOULDBLOCK) {
            m_nReadError = t_lastError;
        }
        return SOCKET_ERROR;
    }
    // A zero-byte read of a non-empty buffer marks the end of the stream, and OnReady reports the
    // close on the next readiness.
    if (got == 0 && nBufLen > 0) {
        m_bEndOfStream = true;
    }
    return static_cast<int>(got);
}

BOOL CAsyncSocket::ShutDown() {
    if (m_fd < 0) {
        return Fail(WSAENOTSOCK);
    }
    // Only the sending side is shut, so reads continue.
    return ::shutdown(m_fd, SHUT_WR) == 0 ? TRUE : Fail(MapErrno(errno));
}

void CAsyncSocket::Close() {
    if (m_registered) {
        platform::MessageLoop::Instance().RemoveSocket(this);
        m_registered = false;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    // Close can run twice, and Create can then set the socket up again.
    m_state = State::Idle;
}

BOOL CAsyncSocket::SetSockOpt(int nOptionName, const void* pOptionValue, int nOptionLen,
                              int nLevel) {
    if (m_fd < 0) {
        return Fail(WSAENOTSOCK);
    }
    // TCP_NODELAY is the only option passed through; any other option fails with WSAEINVAL.
    if (nLevel == IPPROTO_TCP_LEVEL && nOptionName == TCP_NODELAY_OPTION) {
        return setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, pOptionValue,
                          static_cast<socklen_t>(nOptionLen)) == 0
                   ? TRUE
                   : Fail(MapErrno(errno));
    }
    return Fail(WSAEINVAL);
}

bool CAsyncSocket::WantsRead() const {
    return m_state == State::Connected && (m_events & (FD_READ | FD_CLOSE)) != 0;
}

bool CAsyncSocket::WantsWrite() const {
    return m_state == State::Connecting;
}

// At most one notification per readiness, and nothing touches the object after it: the
// handler may delete the socket.
void CAsyncSocket::OnReady(bool readable, bool writable) {
    if (m_state == State::Connecting) {
        if (!readable && !writable) {
            return;
        }
        int err = 0;
        socklen_t len = sizeof(err);
        // SO_ERROR holds the outcome of the non-blocking connect, which is 0 on success.
        getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err == 0) {
            m_state = State::Connected;
        } else {
            m_state = State::Closed;
        }
        // The loop hears of the new state before the handler runs, because the handler may delete
        // the socket.
        platform::MessageLoop::Instance().SocketInterestChanged(this);
        if ((m_events & FD_CONNECT) != 0) {
            OnConnect(MapErrno(err));
        }
        return;
    }
    if (m_state != State::Connected || !readable) {
        return;
    }
    // Data is announced without looking at it; the end of the stream shows when a read
    // returns nothing, and the next readiness reports the close.
    if (!m_bEndOfStream && m_nReadError == 0) {
        if ((m_events & FD_READ) != 0) {
            OnReceive(0);
        }
        return;
    }
    // A read error is passed to OnClose, and an orderly end of the stream passes 0.
    const int err = m_nReadError;
    m_state = State::Closed;
    platform::MessageLoop::Instance().SocketInterestChanged(this);
    if ((m_events & FD_CLOSE) != 0) {
        OnClose(err);
    }
}

// These handlers do nothing unless a subclass overrides them.
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnClose(int) {}
void CAsyncSocket::OnAccept(int) {}
