// What the picture decoder costs over the bare library: the same recorder-sized pictures decoded
// (a) by tjDecompress2 into a fixed buffer with one handle made up front, and (b) by
// CJpegFrame::Decode with its marker repair, header check, bottom-up rows, channel mark and
// field index. Each measurement runs three times, the two sides interleaved; the best of each
// counts. Prints "ratio decode-vs-raw <b/a throughput>" per picture size.
#include "codec/Imagecodec.h"
#include "support/BestTimeReporter.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRounds = 3;

struct Picture {
    int width;
    int height;
    std::vector<unsigned char> jpeg;
    BYTE channel = 255; // what the decoder makes of the marks
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

// A camera-like scene (sky, ground with texture, houses with windows, a road, noise) with the
// recorder's marks painted eight rows high: channel 2 (field c) and the odd-field index. (In a
// picture narrower than 632 pixels field c is read partly from the top row, so there the mark
// spells another channel; the work is the same.)
std::vector<unsigned char> MakeScene(int width, int height) {
    std::vector<unsigned char> bgr(static_cast<std::size_t>(width) * height * 3);
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 24;
    };
    auto set = [&](int x, int y, int b, int g, int r) {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return;
        }
        unsigned char* p = &bgr[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = static_cast<unsigned char>(std::clamp(b, 0, 255));
        p[1] = static_cast<unsigned char>(std::clamp(g, 0, 255));
        p[2] = static_cast<unsigned char>(std::clamp(r, 0, 255));
    };
    auto fill = [&](int x0, int y0, int w, int h, int b, int g, int r) {
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                set(x, y, b, g, r);
            }
        }
    };
    const int horizon = height * 2 / 5;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(next() % 17) - 8;
            if (y < horizon) {
                set(x, y, 230 - y / 3 + noise / 4, 170 + y / 2 + noise / 4,
                    120 + y / 2 + noise / 4);
            } else {
                const int t = ((x / 7 + y / 5) % 3) * 6;
                set(x, y, 70 + t + noise, 95 + t + noise, 80 + t + noise);
            }
        }
    }
    for (int i = 0, x = 8; x < width - 40; ++i) {
        const int w = 40 + static_cast<int>(next() % 60);
        const int h = horizon / 2 + static_cast<int>(next() % (horizon / 2 + 1));
        const int top = horizon + height / 8 - h;
        fill(x, top, w, h, 90 + next() % 120, 90 + next() % 100, 100 + next() % 120);
        for (int wy = top + 6; wy < top + h - 10; wy += 14) {
            for (int wx = x + 5; wx < x + w - 10; wx += 13) {
                if ((i + wx + wy) % 3) {
                    fill(wx, wy, 7, 8, 40, 50, 60);
                } else {
                    fill(wx, wy, 7, 8, 150, 220, 250);
                }
            }
        }
        x += w + 6 + static_cast<int>(next() % 20);
    }
    fill(0, height * 3 / 4, width, height / 10, 60, 60, 64);
    fill(width / 3, height * 3 / 4 - 6, 48, 18, 30, 30, 200);

    fill(0, 0, width, 8, 0, 0, 0);
    fill(346, 0, 30, 8, 255, 255, 255); // channel field c
    fill(16, 0, 31, 8, 255, 255, 255);  // index: the bright run
    return bgr;
}

Picture MakePicture(int width, int height) {
    const std::vector<unsigned char> bgr = MakeScene(width, height);
    tjhandle handle = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    Picture picture{width, height, {}, 255};
    if (handle != nullptr && tjCompress2(handle, bgr.data(), width, 0, height, TJPF_BGR, &jpeg,
                                         &size, TJSAMP_420, 75, 0) == 0) {
        picture.jpeg.assign(jpeg, jpeg + size);
    }
    tjFree(jpeg);
    if (handle != nullptr) {
        tjDestroy(handle);
    }
    CJpegFrame frame;
    picture.channel =
        frame.Decode(picture.jpeg.data(), static_cast<int>(picture.jpeg.size()), FALSE);
    return picture;
}

void DecodeRaw(benchmark::State& state, const Picture* picture) {
    tjhandle handle = tjInitDecompress();
    std::vector<unsigned char> pixels(static_cast<std::size_t>(picture->width) * picture->height *
                                      3);
    for (auto _ : state) {
        if (tjDecompress2(handle, picture->jpeg.data(), picture->jpeg.size(), pixels.data(),
                          picture->width, 0, picture->height, TJPF_BGR, 0) != 0) {
            state.SkipWithError("tjDecompress2 failed");
            break;
        }
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    tjDestroy(handle);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(picture->jpeg.size()));
}

void DecodeFrame(benchmark::State& state, const Picture* picture) {
    CJpegFrame frame;
    const int length = static_cast<int>(picture->jpeg.size());
    for (auto _ : state) {
        const BYTE channel = frame.Decode(picture->jpeg.data(), length, FALSE);
        if (channel != picture->channel) {
            state.SkipWithError("the picture did not decode to its channel");
            break;
        }
        benchmark::DoNotOptimize(frame.m_pBits);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(picture->jpeg.size()));
}

// A picture and whether the bare library (true) or the frame decoded it.
using Measurement = std::pair<std::size_t, bool>;

} // namespace

int main(int argc, char** argv) {
    // Where the output buffer lies moves the library's decode time by up to 15 % here (the same
    // 352x288 picture: 250 or 290 us by the buffer's offset within its page), and glibc places
    // large buffers by the history of earlier frees. Pin its threshold: every buffer of a
    // picture's size is then mapped on its own, so both sides decode into memory placed alike.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    const std::vector<Picture> pictures = {MakePicture(704, 240), MakePicture(352, 288)};
    for (const Picture& picture : pictures) {
        if (picture.jpeg.size() <= 3072 || picture.channel > 3) {
            std::fprintf(stderr, "%s: bad fixture (%zu bytes, channel %d)\n",
                         picture.Name().c_str(), picture.jpeg.size(), picture.channel);
            return 1;
        }
    }

    std::map<std::string, Measurement> names;
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            char suffix[64];
            std::snprintf(suffix, sizeof suffix, "/%dx%d/round:%d", pictures[i].width,
                          pictures[i].height, round + 1);
            const std::string raw = std::string("raw") + suffix;
            const std::string decode = std::string("decode") + suffix;
            benchmark::RegisterBenchmark(raw.c_str(), DecodeRaw, &pictures[i])
                ->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark(decode.c_str(), DecodeFrame, &pictures[i])
                ->Unit(benchmark::kMicrosecond);
            names[raw] = {i, true};
            names[decode] = {i, false};
        }
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    BestTimeReporter<Measurement> reporter(names);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::fflush(stdout);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const double raw = reporter.BestSeconds({i, true});
        const double frame = reporter.BestSeconds({i, false});
        if (raw < 0 || frame < 0) {
            continue;
        }
        std::printf("%s (%zu bytes): raw %.1f us (%.0f pictures/s), decode %.1f us (%.0f "
                    "pictures/s)\n",
                    pictures[i].Name().c_str(), pictures[i].jpeg.size(), raw * 1e6, 1.0 / raw,
                    frame * 1e6, 1.0 / frame);
        std::printf("ratio decode-vs-raw %.3f\n", raw / frame);
    }
    return 0;
}
