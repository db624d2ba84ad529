#pragma once
// The per-user settings store: integer and text values addressed by section and value name, kept
// in the INI file Tavorin4.ini of the per-user config folder. Integers are stored as unsigned
// 32-bit decimal text. Every call reads or writes the file afresh.

#include "platform/ProfileFile.h"
#include "platform/Types.h"

#include <string>

namespace platform {

class SettingsStore {
public:
    static constexpr const char* kFileName = "Tavorin4.ini";

    SettingsStore();

    const std::string& GetPath() const { return m_file.GetPath(); }

    // The stored number, or nDefault when the value is missing or is not a 32-bit number.
    UINT GetProfileInt(const std::string& section, const std::string& entry, int nDefault) const;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& def = std::string()) const;
    BOOL WriteProfileInt(const std::string& section, const std::string& entry, int nValue);
    BOOL WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value);

private:
    ProfileFile m_file;
};

} // namespace platform
