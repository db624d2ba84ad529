/*
 * Picks the address the program connects to for a host, with a mode that allows only loopback
 * addresses. Numeric host text is used as it stands. Otherwise, in that mode, names are looked up
 * only in a hosts file; without it they go to the system resolver for IPv4 addresses.
 * ConnectTarget gives the first address found. It gives an empty string when nothing is found, or
 * in that mode when any address is not loopback.
 */
#include "platform/LoopbackGuard.h"

#include <arpa/inet.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <netdb.h>
#include <sstream>
#include <strings.h>

namespace platform {
namespace {

// True for IPv4 dotted text or IPv6 text, the forms inet_pton accepts.
bool IsNumeric(const std::string& host) {
    in_addr v4{};
    in6_addr v6{};
    return inet_pton(AF_INET, host.c_str(), &v4) == 1 ||
           inet_pton(AF_INET6, host.c_str(), &v6) == 1;
}

std::vector<std::string> FromHostsFile(const std::string& host, const std::string& hostsFile) {
    std::vector<std::string> found;
    std::ifstream in(hostsFile);
    std::string line;
    while (std::getline(in, line)) {
        // Text from '#' on is dropped, and the first word must be a numeric address. Names compare
        // without regard to case, and a line adds its address at most once.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string address;
        std::string name;
        if (!(words >> address) || !IsNumeric(address)) {
            continue;
        }
        while (words >> name) {
            if (strcasecmp(name.c_str(), host.c_str()) == 0) {
                found.push_back(address);
                break;
            }
        }
    }
    return found;
}

std::vector<std::string> FromResolver(const std::string& host) {
    std::vector<std::string> found;
    addrinfo hints{};
    // IPv4 only, so each ai_addr is a sockaddr_in. A single socket type keeps one entry per
    // address.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* result = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &result) != 0) {
        return found;
    }
    for (const addrinfo* ai = result; ai != nullptr; ai = ai->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const auto* sin = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
        if (inet_ntop(AF_INET, &sin->sin_addr, text, sizeof(text)) != nullptr) {
            found.emplace_back(text);
        }
    }
    freeaddrinfo(result);
    return found;
}

} // namespace

bool IsLoopbackOnly() {
    const char* value = std::getenv("TAVORIN_LOOPBACK_ONLY");
    // Unset, empty or "0" turn the mode off; any other value, even "false", turns it on.
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

bool IsLoopbackAddressText(const std::string& address) {
    in_addr v4{};
    if (inet_pton(AF_INET, address.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, address.c_str(), &v6) == 1) {
        return IN6_IS_ADDR_LOOPBACK(&v6) != 0;
    }
    return false;
}

std::vector<std::string> ResolveHost(const std::string& host, bool loopbackOnly,
                                     const std::string& hostsFile) {
    if (host.empty()) {
        return {};
    }
    if (IsNumeric(host)) {
        return {host};
    }
    // In loopback mode the system resolver is never asked.
    return loopbackOnly ? FromHostsFile(host, hostsFile) : FromResolver(host);
}

std::string ConnectTarget(const std::string& host, bool loopbackOnly,
                          const std::string& hostsFile) {
    const std::vector<std::string> addresses = ResolveHost(host, loopbackOnly, hostsFile);
    if (addresses.empty()) {
        return {};
    }
    if (loopbackOnly) {
        // One address outside loopback rejects the whole host rather than being skipped.
        for (const std::string& address : addresses) {
            if (!IsLoopbackAddressText(address)) {
                return {};
            }
        }
    }
    return addresses.front();
}

} // namespace platform
