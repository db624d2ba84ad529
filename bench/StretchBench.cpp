// What drawing a decoded picture into its pane costs: simulator pictures of 704x240, decoded
// bottom-up as the view holds them, cropped as the view crops a field and stretched into the
// live quad pane, an archive quad cell and the single pane. Compared with tjDecompress2 of the
// same pictures in the same run. Each measurement runs three times, interleaved; the best
// counts. Prints the microseconds per stretch of each pane and
// "ratio stretch-vs-decode <decode us / quad pane stretch us>".
#include "platform/PictureStretch.h"
#include "support/BestTimeReporter.h"
#include "support/RawDecode.h"
#include "support/StreamBench.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 704;
constexpr int kHeight = 240;
constexpr int kQuality = 80; // the simulator's default
constexpr int kRounds = 3;
// The view's crop of a field: marks and blanking at the top and left edges, the last line.
constexpr int kCropX = 9;
constexpr int kCropY = 8;
constexpr int kCropRows = kHeight - 9;
constexpr int kSurfaceWidth = 1024;
constexpr int kSurfaceHeight = 768;

struct Pane {
    const char* name;
    int width;
    int height;
};

const Pane kPanes[] = {
    {"quad pane", 298, 225}, {"archive quad cell", 363, 275}, {"single pane", 745, 550}};

struct Decoded {
    std::vector<std::vector<BYTE>> jpegs;
    std::vector<std::vector<BYTE>> bits; // bottom-up blue-green-red rows
    // The window surface, made once: a fresh one per run would count its first page faults.
    std::vector<std::uint32_t> surface =
        std::vector<std::uint32_t>(static_cast<std::size_t>(kSurfaceWidth) * kSurfaceHeight, 0);
};

Decoded DecodeAll() {
    Decoded d;
    d.jpegs = SimulatorPictures(kWidth, kHeight, kQuality);
    tjhandle handle = tjInitDecompress();
    for (const std::vector<BYTE>& jpeg : d.jpegs) {
        std::vector<BYTE> bits(DibRowBytes(kWidth) * kHeight);
        if (tjDecompress2(handle, jpeg.data(), static_cast<unsigned long>(jpeg.size()), bits.data(),
                          kWidth, static_cast<int>(DibRowBytes(kWidth)), kHeight, TJPF_BGR,
                          TJFLAG_BOTTOMUP) != 0) {
            d.bits.clear();
            break;
        }
        d.bits.push_back(std::move(bits));
    }
    tjDestroy(handle);
    return d;
}

void Decode(benchmark::State& state, const Decoded* d) {
    DecodeRaw(state, d->jpegs, kWidth, kHeight);
}

void Stretch(benchmark::State& state, Decoded* d, const Pane* pane) {
    const platform::PixelTarget target{d->surface.data(), kSurfaceWidth};
    const CRect dest(20, 20, 20 + pane->width, 20 + pane->height);
    platform::PictureRegion region;
    region.stride = DibRowBytes(kWidth);
    region.bytesPerPixel = 3;
    region.height = kHeight;
    region.bottomUp = true;
    region.x = kCropX;
    region.y = kCropY;
    region.width = kWidth - kCropX;
    region.rows = kCropRows;
    // One picture over and over: in the client the picture is stretched straight after its
    // decode, while it is still in the cache.
    region.bits = d->bits.front().data();
    for (auto _ : state) {
        platform::StretchPicture(region, target, dest, dest);
        benchmark::DoNotOptimize(d->surface.data());
        benchmark::ClobberMemory();
    }
}

constexpr int kDecodeId = -1; // the panes count from 0

} // namespace

int main(int argc, char** argv) {
    Decoded decoded = DecodeAll();
    if (decoded.bits.size() != decoded.jpegs.size() || decoded.bits.empty()) {
        std::fprintf(stderr, "the simulator pictures do not decode\n");
        return 1;
    }
    std::map<std::string, int> names;
    for (int round = 0; round < kRounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round + 1);
        const std::string decode = "decode/704x240" + suffix;
        benchmark::RegisterBenchmark(decode.c_str(), Decode, &decoded)
            ->Unit(benchmark::kMicrosecond);
        names[decode] = kDecodeId;
        for (int i = 0; i < static_cast<int>(std::size(kPanes)); ++i) {
            const Pane& pane = kPanes[i];
            const std::string name = "stretch/" + std::to_string(pane.width) + "x" +
                                     std::to_string(pane.height) + suffix;
            benchmark::RegisterBenchmark(name.c_str(), Stretch, &decoded, &pane)
                ->Unit(benchmark::kMicrosecond);
            names[name] = i;
        }
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    BestTimeReporter<int> reporter(names);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::fflush(stdout);
    const double decode = reporter.BestSeconds(kDecodeId) * 1e6;
    if (decode > 0) {
        std::printf("decode %dx%d: %.1f us\n", kWidth, kHeight, decode);
    }
    for (int i = 0; i < static_cast<int>(std::size(kPanes)); ++i) {
        const double us = reporter.BestSeconds(i) * 1e6;
        if (us > 0) {
            std::printf("stretch %d x %d into the %s %d x %d: %.1f us\n", kWidth - kCropX,
                        kCropRows, kPanes[i].name, kPanes[i].width, kPanes[i].height, us);
        }
    }
    const double quad = reporter.BestSeconds(0) * 1e6;
    if (decode > 0 && quad > 0) {
        std::printf("ratio stretch-vs-decode %.3f\n", decode / quad);
    }
    return 0;
}
