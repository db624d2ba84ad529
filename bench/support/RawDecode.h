#pragma once
// The reference the ratios are taken against: the bare library decoding the pictures, one
// after the other, into one bottom-up buffer with one handle made up front.

#include "platform/Types.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstddef>
#include <vector>

inline void DecodeRaw(benchmark::State& state, const std::vector<std::vector<BYTE>>& jpegs,
                      int width, int height) {
    tjhandle handle = tjInitDecompress();
    std::vector<BYTE> bits(DibRowBytes(width) * static_cast<std::size_t>(height));
    std::size_t n = 0;
    for (auto _ : state) {
        const std::vector<BYTE>& jpeg = jpegs[n++ % jpegs.size()];
        if (tjDecompress2(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), bits.data(),
                          width, static_cast<int>(DibRowBytes(width)), height, TJPF_BGR,
                          TJFLAG_BOTTOMUP) != 0) {
            state.SkipWithError("tjDecompress2 failed");
            break;
        }
        benchmark::DoNotOptimize(bits.data());
        benchmark::ClobberMemory();
    }
    tjDestroy(handle);
}
