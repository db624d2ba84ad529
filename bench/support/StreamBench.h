#pragma once
// What the benchmarks that run the client against the simulator share: the bare decoder's rate
// on pictures like the simulator's, and the thread's CPU time and the process's memory.

#include "platform/Types.h"

// Pictures per second of tjDecompress2 on 16 simulator scenes of that size, best of three
// rounds.
double RawDecodeRate(int width, int height, int quality);
// CPU seconds of the calling thread.
double CpuSeconds();
// Resident memory of the process.
long ResidentKiB();
