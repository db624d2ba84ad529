#pragma once
// The guard that keeps tests, demos and tools on this machine: while TAVORIN_LOOPBACK_ONLY is
// set, a connection may only go to 127.0.0.0/8 or ::1, and host names are looked up in the
// hosts file only, so not even a name query leaves the machine.

#include <string>
#include <vector>

namespace platform {

bool IsLoopbackOnly();

// True for a numeric address inside 127.0.0.0/8 or equal to ::1.
bool IsLoopbackAddressText(const std::string& address);

// The numeric addresses a host text stands for: the text itself when numeric, else the hosts
// file's entries (guarded) or the system resolver's (unguarded).
std::vector<std::string> ResolveHost(const std::string& host, bool loopbackOnly,
                                     const std::string& hostsFile = "/etc/hosts");

// The numeric address a connection to host would go to, or empty when it must not be made:
// under the guard, a host with any address outside loopback is refused.
std::string ConnectTarget(const std::string& host, bool loopbackOnly,
                          const std::string& hostsFile = "/etc/hosts");

} // namespace platform
