#pragma once
// Plain loopback sockets for the tests' own ends of a connection: a listener on a free port of
// 127.0.0.1, a connected client, and a bounded wait for bytes.

namespace fixtures {

// A listening socket on 127.0.0.1 at port, or at a port the system picks (written to port)
// when it is 0; -1 on failure.
int ListenOnLoopback(unsigned& port);
// A socket connected to 127.0.0.1:port; -1 on failure.
int ConnectToLoopback(unsigned port);
// True when fd has bytes (or a connection, or its end) to read within timeoutMs.
bool WaitReadable(int fd, int timeoutMs);

} // namespace fixtures
