// The socket on loopback under the virtual-time loop: connected, refused, data available
// repeated while bytes remain, the peer's close, and deletion inside its own notification.
#include "platform/AsyncSocket.h"
#include "platform/MessageLoop.h"
#include "support/LoopbackSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

namespace {

using platform::MessageLoop;

// A loopback listener the test controls byte by byte.
class Listener {
public:
    Listener() { m_fd = fixtures::ListenOnLoopback(m_port); }
    ~Listener() {
        if (m_peer >= 0) {
            close(m_peer);
        }
        close(m_fd);
    }
    UINT Port() const { return m_port; }
    void Accept() { m_peer = accept(m_fd, nullptr, nullptr); }
    void Send(const std::string& bytes) {
        ASSERT_EQ(send(m_peer, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }
    void ClosePeer() {
        close(m_peer);
        m_peer = -1;
    }

private:
    int m_fd = -1;
    int m_peer = -1;
    UINT m_port = 0;
};

class ProbeSocket : public CAsyncSocket {
public:
    int connects = 0;
    int connectError = -1;
    int receives = 0;
    int closes = 0;
    std::string received;
    int chunk = 10;
    std::function<void()> onReceive;

protected:
    void OnConnect(int err) override {
        ++connects;
        connectError = err;
    }
    void OnReceive(int) override {
        ++receives;
        if (onReceive) {
            onReceive(); // may delete this
            return;
        }
        char buf[64];
        const int n = Receive(buf, chunk);
        if (n > 0) {
            received.append(buf, static_cast<std::size_t>(n));
        }
    }
    void OnClose(int) override { ++closes; }
};

int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr) {
            ++count;
        }
        closedir(dir);
    }
    return count;
}

class AsyncSocketTest : public testing::Test {
protected:
    void SetUp() override { MessageLoop::Instance().UseVirtualTime(); }
    MessageLoop& loop = MessageLoop::Instance();
};

TEST_F(AsyncSocketTest, ConnectsAndReceivesInChunksUntilDrainedThenSeesClose) {
    Listener server;
    ProbeSocket sock;
    ASSERT_TRUE(sock.Create());
    EXPECT_FALSE(sock.Connect("127.0.0.1", server.Port()));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEWOULDBLOCK);
    server.Accept();
    ASSERT_TRUE(loop.RunUntil([&] { return sock.connects == 1; }));
    EXPECT_EQ(sock.connectError, 0);

    const std::string payload(95, 'x');
    server.Send(payload);
    ASSERT_TRUE(loop.RunUntil([&] { return sock.received.size() == payload.size(); }));
    EXPECT_EQ(sock.receives, 10); // nine reads of 10 bytes and one of 5

    // The close is announced as data whose read finds the end, then reported once.
    server.ClosePeer();
    ASSERT_TRUE(loop.RunUntil([&] { return sock.closes == 1; }));
    loop.RunUntil([] { return false; }, 50);
    EXPECT_EQ(sock.closes, 1);
    EXPECT_EQ(sock.receives, 11);
}

TEST_F(AsyncSocketTest, RefusedConnectionIsReportedThroughOnConnect) {
    UINT closedPort = 0;
    {
        Listener gone;
        closedPort = gone.Port();
    }
    ProbeSocket sock;
    ASSERT_TRUE(sock.Create());
    sock.Connect("127.0.0.1", closedPort);
    ASSERT_TRUE(loop.RunUntil([&] { return sock.connects == 1; }));
    EXPECT_EQ(sock.connectError, WSAECONNREFUSED);
}

TEST_F(AsyncSocketTest, SocketDeletedInsideItsOwnReceiveNotification) {
    Listener server;
    auto* sock = new ProbeSocket;
    bool deleted = false;
    sock->onReceive = [&] {
        deleted = true;
        delete sock; // destroys this closure too: nothing may follow
    };
    ASSERT_TRUE(sock->Create());
    sock->Connect("127.0.0.1", server.Port());
    server.Accept();
    ASSERT_TRUE(loop.RunUntil([&] { return sock->connects == 1; }));
    server.Send("data that stays unread");
    ASSERT_TRUE(loop.RunUntil([&] { return deleted; }));
    // The loop must not touch the deleted socket again while the bytes stay unread.
    loop.RunUntil([] { return false; }, 50);
    loop.Advance(1000);
}

TEST_F(AsyncSocketTest, GuardRefusesBeforeAnyDescriptorIsOpened) {
    setenv("TAVORIN_LOOPBACK_ONLY", "1", 1);
    ProbeSocket sock;
    ASSERT_TRUE(sock.Create());
    const int before = OpenDescriptors();
    EXPECT_FALSE(sock.Connect("192.168.1.150", 8000));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAECONNREFUSED);
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_TRUE(sock.ConnectedAddress().empty());
    // A port the protocol cannot carry is refused rather than cut to 16 bits.
    EXPECT_FALSE(sock.Connect("127.0.0.1", 70000));
    EXPECT_EQ(CAsyncSocket::GetLastError(), WSAEADDRNOTAVAIL);
    EXPECT_EQ(OpenDescriptors(), before);
}

} // namespace
