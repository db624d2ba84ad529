#pragma once
// A text console for diagnostic lines: the process's standard error, titled when it is a terminal.

#include <cstddef>
#include <cstdint>

namespace platform {

class Console {
public:
    void Open(const char* title, std::uint16_t columns, std::uint16_t rows);
    void Write(const char* text, std::size_t length);

private:
    bool m_open = false;
};

} // namespace platform
