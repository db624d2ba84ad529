// What opening the event list on the largest log the link stores costs: 104857 records read
// from the stored file, listed, and the dialog drawn with its first rows, until the operator
// can use it. Compared with tjDecompress2 of a recorder picture in the same run; each
// measurement runs three times, interleaved, and the best counts. Prints the time to open, the
// heap the open list holds and "ratio eventlist-vs-decode <open time / decode time>".
#include "archive/EventDlg.h"
#include "link/EventFile.h"
#include "link/RemoteControl.h"
#include "platform/AppEnvironment.h"
#include "platform/Dialog.h"
#include "platform/MessageLoop.h"
#include "platform/WindowImage.h"
#include "support/BestTimeReporter.h"
#include "support/RawDecode.h"
#include "support/StreamBench.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 704;
constexpr int kHeight = 240;
constexpr int kQuality = 80; // the simulator's default
constexpr int kRounds = 3;
constexpr int kRecordSize = 10;
constexpr int kRecords = CRemoteControl::kMaxEventLogSize / kRecordSize;

enum Measurement { kDecode, kOpen };

// Channels 1 to 4 in turn, each with another event, a second apart.
void WriteLargestLog() {
    std::vector<char> bytes;
    for (int i = 0; i < kRecords; ++i) {
        const int day = 1 + i / 86400;
        for (const int byte :
             {1 + i % 4, 1 << (i % 8), 30, 12, day, i / 3600 % 24, i / 60 % 60, i % 60, 0, 0}) {
            bytes.push_back(static_cast<char>(byte));
        }
    }
    EnsureEventFileFolder();
    std::ofstream(EventFilePath(), std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::size_t HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Opens the list on the stored log and draws it; returns the heap it holds while open.
std::size_t OpenAndDraw(const std::string& picture) {
    std::size_t held = 0;
    const std::size_t before = HeapBytes();
    platform::SetModalHook([&](CDialog& dialog) {
        platform::SaveWindowImage(&dialog, picture);
        held = HeapBytes() - before;
    });
    CEventDlg dlg;
    dlg.DoModalWithOwner(nullptr, TRUE);
    platform::SetModalHook(nullptr);
    return held;
}

void Decode(benchmark::State& state, const std::vector<std::vector<BYTE>>* jpegs) {
    DecodeRaw(state, *jpegs, kWidth, kHeight);
}

void Open(benchmark::State& state, const std::string* picture) {
    for (auto _ : state) {
        OpenAndDraw(*picture);
    }
}

} // namespace

int main(int argc, char** argv) {
    platform::AppEnvironment environment(argc, argv);
    platform::MessageLoop::Instance().UseVirtualTime();
    namespace fs = std::filesystem;
    char folder[] = "/tmp/tavorin-eventlist.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    setenv("XDG_CACHE_HOME", folder, 1);
    WriteLargestLog();
    const std::string picture = (fs::path(folder) / "list.png").string();
    const std::vector<std::vector<BYTE>> jpegs = SimulatorPictures(kWidth, kHeight, kQuality);
    const std::size_t held = OpenAndDraw(picture);

    std::map<std::string, Measurement> names;
    for (int round = 0; round < kRounds; ++round) {
        const std::string suffix = "/round:" + std::to_string(round + 1);
        const std::string decode = "decode/704x240" + suffix;
        benchmark::RegisterBenchmark(decode.c_str(), Decode, &jpegs)->Unit(benchmark::kMicrosecond);
        names[decode] = kDecode;
        const std::string open = "eventlist/" + std::to_string(kRecords) + suffix;
        benchmark::RegisterBenchmark(open.c_str(), Open, &picture)->Unit(benchmark::kMillisecond);
        names[open] = kOpen;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    BestTimeReporter<Measurement> reporter(names);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    fs::remove_all(folder);

    std::fflush(stdout);
    const double decode = reporter.BestSeconds(kDecode);
    const double open = reporter.BestSeconds(kOpen);
    std::printf("event list of %d records opened and drawn: %.1f ms, %.1f MiB of heap held\n",
                kRecords, open * 1e3, static_cast<double>(held) / (1024.0 * 1024.0));
    if (decode > 0 && open > 0) {
        std::printf("decode %dx%d: %.1f us\n", kWidth, kHeight, decode * 1e6);
        std::printf("ratio eventlist-vs-decode %.0f\n", open / decode);
    }
    return 0;
}
