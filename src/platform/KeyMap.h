#pragma once
// Platform-internal: the program's virtual key code of a toolkit key.

#include "platform/Types.h"

namespace platform {

// 0 for a key the program has no code for.
UINT VirtualKeyFromToolkit(int toolkitKey);

} // namespace platform
