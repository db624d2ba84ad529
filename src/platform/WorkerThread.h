#pragma once
// What a worker thread may ask of the system about itself.

namespace platform {

// The calling thread yields to the user-interface thread whenever both want the processor:
// work in the background must never hold up the display.
void LowerThreadPriority();

} // namespace platform
