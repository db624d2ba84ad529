#pragma once
// What the benchmarks that run the client against the simulator share: the bare decoder's rate
// on pictures like the simulator's, and the thread's CPU time and the process's memory.

#include "platform/Types.h"

#include <cstdint>
#include <vector>

// 16 simulator scenes of that size as the recorder encodes them: four channels, both fields.
std::vector<std::vector<BYTE>> SimulatorPictures(int width, int height, int quality);
// Pictures per second of tjDecompress2 on those pictures, best of three rounds.
double RawDecodeRate(const std::vector<std::vector<BYTE>>& jpegs, int width, int height);
// The same on 16 simulator scenes of that size.
double RawDecodeRate(int width, int height, int quality);
// CPU seconds of the calling thread.
double CpuSeconds();
// Resident memory of the process.
long ResidentKiB();
// A fixed noon as the simulator's "now", so the first recorded moment never falls into one of
// its archive's gaps, whatever the time of day the benchmark runs at.
std::int64_t ArchiveNoon();
// The same moment as the simulator program's --now takes it.
constexpr const char kArchiveNoonText[] = "2026-12-10 12:00:00";
