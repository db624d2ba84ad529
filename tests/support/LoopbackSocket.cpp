/*
 * Opens plain TCP sockets on the IPv4 loopback address for a test's own ends of a connection.
 * ListenOnLoopback binds, listens and then reads the bound address back, so a requested port of 0
 * returns as the port the system chose. ConnectToLoopback connects a client to such a port, and
 * WaitReadable polls one descriptor with a timeout.
 */
#include "support/LoopbackSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fixtures {
namespace {

// Up to four connections may wait in the queue before the other end accepts them.
constexpr int kBacklog = 4;

sockaddr_in Loopback(unsigned port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<in_port_t>(port));
    return address;
}

} // namespace

int ListenOnLoopback(unsigned& port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    const int one = 1;
    // Lets a listener reopened on the same port bind at once, even while an earlier socket on it
    // lingers.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address = Loopback(port);
    socklen_t length = sizeof(address);
    // getsockname fills address with the port actually bound, which is what makes port 0 usable.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(fd, kBacklog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    port = ntohs(address.sin_port);
    return fd;
}

int ConnectToLoopback(unsigned port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) {
        return -1;
    }
    const sockaddr_in address = Loopback(port);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) > 0;
}

} // namespace fixtures
