/*
 * Puts integer and string settings on a ProfileFile: integers are written as unsigned 32-bit
 * decimal text and read back through ParseStoredInt, and strings pass through whole.
 */
#include "platform/SettingsStore.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

namespace platform {
namespace {

constexpr char kMinus = '-';

// Unsigned 32-bit decimal as written by WriteProfileInt; a hand-written negative number is taken
// as its 32-bit two's complement.
bool ParseStoredInt(std::string_view text, UINT* pValue) {
    // The minus is taken off here and handled by the range check below, since from_chars on an
    // unsigned type would refuse it.
    const bool bNegative = !text.empty() && text.front() == kMinus;
    if (bNegative) {
        text.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    // No digits, a sign other than minus or trailing text is rejected, so "+5" or "12x" fall back
    // to the default.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    // A negative may reach 2^31 so that "-2147483648" parses; "-1" gives magnitude 1, then ~1 + 1
    // cut to 32 bits is 4294967295.
    const std::uint64_t limit =
        bNegative ? std::uint64_t{1} << 31 : std::numeric_limits<std::uint32_t>::max();
    if (magnitude > limit) {
        return false;
    }
    *pValue = static_cast<UINT>(bNegative ? (~magnitude + 1) : magnitude);
    return true;
}

} // namespace

SettingsStore::SettingsStore() : m_file(kFileName) {}

UINT SettingsStore::GetProfileInt(const std::string& section, const std::string& entry,
                                  int nDefault) const {
    const std::string text = m_file.GetString(section, entry, std::string(), std::string::npos);
    UINT value = 0;
    return ParseStoredInt(text, &value) ? value : static_cast<UINT>(nDefault);
}

std::string SettingsStore::GetProfileString(const std::string& section, const std::string& entry,
                                            const std::string& def) const {
    return m_file.GetString(section, entry, def, std::string::npos);
}

BOOL SettingsStore::WriteProfileInt(const std::string& section, const std::string& entry,
                                    int nValue) {
    // The cast to DWORD stores -1 as 4294967295, which GetProfileInt returns as the same UINT.
    return WriteProfileString(section, entry, std::to_string(static_cast<DWORD>(nValue)));
}

BOOL SettingsStore::WriteProfileString(const std::string& section, const std::string& entry,
                                       const std::string& value) {
    return m_file.WriteString(section, entry, value) ? TRUE : FALSE;
}

} // namespace platform
