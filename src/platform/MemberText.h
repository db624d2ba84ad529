#pragma once
// Text in the fixed-size character members the program keeps its settings in.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

// Cut to the member's width less one, so that it always ends with a zero byte.
template <std::size_t N> void CopyToMember(char (&szMember)[N], const std::string& strValue) {
    const std::size_t nLength = std::min(strValue.size(), N - 1);
    std::memcpy(szMember, strValue.data(), nLength);
    std::fill(szMember + nLength, szMember + N, '\0');
}

// Never reads past the member, even when something filled it without a zero byte.
template <std::size_t N> std::string MemberText(const char (&szMember)[N]) {
    return std::string(szMember, std::find(szMember, szMember + N, '\0'));
}
