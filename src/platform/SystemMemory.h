#pragma once
// What the machine offers in memory.

#include <cstdint>

namespace platform {

// Bytes of physical memory; 0 when the system does not say.
std::uint64_t PhysicalMemoryBytes();

} // namespace platform
