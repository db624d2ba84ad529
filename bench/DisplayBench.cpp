// The live monitor at full speed: the recorder simulator streams 704x240 pictures of four
// channels as fast as the connection takes them, and the client receives, decodes and draws
// all four panes under the real event loop. Compared with tjDecompress2 of the same pictures
// in the same run, before and after: "ratio display-vs-raw <value>" is the best two-second
// window of the display over the best round of the decoder. It prints CPU time per displayed
// picture and
// the resident memory before and after the run (TAVORIN_BENCH_SECONDS sets its length).
// Then "ratio display-vs-ffmpeg <value>": ffmpeg's CPU per picture to decode the same pictures
// and shrink them to a quad pane (area filter, one thread) over the client's CPU per displayed
// picture. Last, at the recorder's real rate of 4 x 30 pictures/s, the time from the read that
// completes a picture to the presentation of the pane: "latency median <ms> p99 <ms>", beside
// how late a bare sleeping thread wakes in the same seconds.
#include "link/RemoteControl.h"
#include "monitor/TavorinView.h"
#include "platform/AppEnvironment.h"
#include "platform/MessageLoop.h"
#include "res/SkinResources.h"
#include "support/RateWindows.h"
#include "support/SimulatorProcess.h"
#include "support/StreamBench.h"
#include "support/ViewProbe.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The reads that completed a picture, oldest first: the link hands pictures over in the order
// they came, so each picture drawn takes the oldest. A read completes a picture when it brings
// the rest of the data block being collected (pictures span several reads).
const std::thread::id g_uiThread = std::this_thread::get_id();
const CRemoteControl* g_link = nullptr;
std::deque<Clock::time_point> g_completingReads;

} // namespace

// The client's socket reads pass through here on their way to the C library.
extern "C" ssize_t recv(int fd, void* buf, size_t len, int flags) {
    using RecvFn = ssize_t (*)(int, void*, size_t, int);
    static const auto real = reinterpret_cast<RecvFn>(dlsym(RTLD_NEXT, "recv"));
    const ssize_t got = real(fd, buf, len, flags);
    if (got > 0 && std::this_thread::get_id() == g_uiThread && g_link != nullptr &&
        g_link->Assembler().BlockSize() > 0 &&
        g_link->Assembler().BlockReceived() + got >= g_link->Assembler().BlockSize()) {
        g_completingReads.push_back(Clock::now());
    }
    return got;
}

namespace {

constexpr int kWidth = 704;
constexpr int kHeight = 240;
constexpr int kQuality = 80; // the simulator's default
constexpr int kWarmUpMs = 1000;
constexpr UINT kTimerWarmUp = 1;
constexpr UINT kTimerEnd = 2;
constexpr UINT kTimerWindow = 3;
constexpr int kLiveFps = 30; // per channel, the recorder's real rate
constexpr int kLatencySeconds = 12;
constexpr int kPaneWidth = 298;
constexpr int kPaneHeight = 225;
constexpr int kFfmpegPictures = 2400;
constexpr int kFfmpegStartPictures = 240; // run alone to take ffmpeg's start-up cost out

double ChildCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ffmpeg's CPU seconds to decode `count` of the pictures, as one motion-JPEG stream, and shrink
// each to a quad pane; negative when it cannot run.
double FfmpegCpu(const std::vector<std::vector<BYTE>>& jpegs, int count, const std::string& dir) {
    const std::string path = dir + "/display-bench.mjpeg";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < count; ++i) {
            const std::vector<BYTE>& jpeg = jpegs[static_cast<std::size_t>(i) % jpegs.size()];
            out.write(reinterpret_cast<const char*>(jpeg.data()),
                      static_cast<std::streamsize>(jpeg.size()));
        }
    }
    const std::string command = "ffmpeg -nostdin -v error -threads 1 -filter_threads 1 -f mjpeg "
                                "-i '" +
                                path + "' -vf scale=" + std::to_string(kPaneWidth) + ":" +
                                std::to_string(kPaneHeight) + ":flags=area -f null -";
    const double before = ChildCpuSeconds();
    const int status = std::system(command.c_str());
    const double used = ChildCpuSeconds() - before;
    std::remove(path.c_str());
    return status == 0 ? used : -1.0;
}

class CountingView : public CTavorinView {
public:
    long drawn = 0;
    bool timing = false;
    std::vector<Clock::time_point> waiting; // reads of pictures drawn but not yet presented
    std::vector<double> latencyMs;

    void DrawChannel(int channel, CDC* pDC) override {
        if (pDC == nullptr) {
            ++drawn;
            if (!g_completingReads.empty()) {
                if (timing) {
                    waiting.push_back(g_completingReads.front());
                }
                g_completingReads.pop_front();
            }
        }
        CTavorinView::DrawChannel(channel, pDC);
    }

protected:
    void OnPresented() override {
        const Clock::time_point now = Clock::now();
        for (const Clock::time_point read : waiting) {
            latencyMs.push_back(std::chrono::duration<double, std::milli>(now - read).count());
        }
        waiting.clear();
    }
};

// Ends the warm-up and then the run.
class Stopwatch : public CWnd {
public:
    explicit Stopwatch(CountingView& view) : m_view(view) {}
    long startCount = 0;
    double startCpu = 0;
    double startUiCpu = 0;
    long startRss = 0;
    Clock::time_point startTime;
    RateWindows windows;

protected:
    void OnTimer(UINT id) override {
        if (id == kTimerWindow) {
            windows.Tick(m_view.drawn);
            return;
        }
        KillTimer(id);
        if (id == kTimerWarmUp) {
            m_view.timing = true;
            startCount = m_view.drawn;
            windows.Start(m_view.drawn);
            SetTimer(kTimerWindow, RateWindows::kWindowMs);
            startCpu = ProcessCpuSeconds();
            startUiCpu = CpuSeconds();
            startRss = ResidentKiB();
            startTime = Clock::now();
        } else {
            windows.Tick(m_view.drawn); // the last window, when long enough to count
            platform::AppEnvironment::Quit(0);
        }
    }

private:
    CountingView& m_view;
};

struct Session {
    double seconds = 0;
    long pictures = 0;
    double bestRate = 0; // pictures per second in the best window
    double cpu = 0;
    double uiCpu = 0;
    long startRss = 0;
    std::vector<double> latencyMs;
};

// Connects a view to a simulator sending at `fps` per channel (0: as fast as it can) and runs
// the loop for a warm-up second and then `seconds`.
bool RunSession(platform::AppEnvironment& environment, int fps, int seconds, Session& session) {
    SimulatorProcess simulator;
    if (!simulator.Start({"--fps", std::to_string(fps)})) {
        std::fprintf(stderr, "simulator: %s\n", simulator.Error().c_str());
        return false;
    }
    {
        CWnd frame;
        frame.Create(WS_POPUP | WS_VISIBLE, CRect(0, 0, 802, 602), nullptr, 0, "Tavorin");
        CountingView view;
        view.CreateView(&frame, 1);
        // Decoding as the program does it.
        view.Link()->SetDecodeWorkers(CRemoteControl::DefaultDecodeWorkers());
        g_link = view.Link();
        g_completingReads.clear();
        EditSettings(view, [&](MonitorSettings& s) {
            std::strcpy(s.szHostIP, "127.0.0.1");
            std::strcpy(s.szUserID, "admin");
            std::strcpy(s.szPassword, "1");
            s.nHostPort = simulator.Port();
        });
        view.Link()->Connect(view.LinkSettings());
        Stopwatch stopwatch(view);
        stopwatch.Create(WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
        stopwatch.SetTimer(kTimerWarmUp, kWarmUpMs);
        stopwatch.SetTimer(kTimerEnd, static_cast<UINT>(kWarmUpMs + seconds * 1000));
        environment.Exec();

        session.seconds = std::chrono::duration<double>(Clock::now() - stopwatch.startTime).count();
        session.pictures = view.drawn - stopwatch.startCount;
        session.bestRate = stopwatch.windows.Best();
        session.cpu = ProcessCpuSeconds() - stopwatch.startCpu;
        session.uiCpu = CpuSeconds() - stopwatch.startUiCpu;
        session.startRss = stopwatch.startRss;
        session.latencyMs = view.latencyMs;
        view.Link()->Disconnect(TRUE);
        g_link = nullptr;
    }
    simulator.Stop();
    return true;
}

// How late a bare thread that sleeps 8 ms at a time wakes up, while `running` holds: the
// machine's own scheduling delays, against which the picture latency is to be read.
std::vector<double> WakeLateness(const std::atomic<bool>& running) {
    constexpr auto kNap = std::chrono::milliseconds(8);
    std::vector<double> late;
    while (running.load()) {
        const Clock::time_point before = Clock::now();
        std::this_thread::sleep_for(kNap);
        late.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - before - kNap).count());
    }
    return late;
}

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

} // namespace

int main(int argc, char** argv) {
    const char* secondsText = std::getenv("TAVORIN_BENCH_SECONDS");
    const int seconds = secondsText != nullptr ? std::max(1, std::atoi(secondsText)) : 6;
    const std::vector<std::vector<BYTE>> jpegs = SimulatorPictures(kWidth, kHeight, kQuality);
    const double rawBefore = RawDecodeRate(jpegs, kWidth, kHeight);

    platform::AppEnvironment environment(argc, argv);
    RegisterSkinResources();
    Session full;
    Session live;
    if (!RunSession(environment, 0, seconds, full)) {
        return 1;
    }
    std::atomic<bool> probing{true};
    std::vector<double> lateness;
    std::thread probe([&] { lateness = WakeLateness(probing); });
    const bool liveRan = RunSession(environment, kLiveFps, kLatencySeconds, live);
    probing = false;
    probe.join();
    if (!liveRan) {
        return 1;
    }
    const double raw = std::max(rawBefore, RawDecodeRate(jpegs, kWidth, kHeight));

    const double rate = full.seconds > 0 ? static_cast<double>(full.pictures) / full.seconds : 0;
    const double cpuPerPicture =
        full.pictures > 0 ? full.cpu / static_cast<double>(full.pictures) : 0.0;
    std::printf("raw pictures/s %.0f\n", raw);
    std::printf("displayed pictures/s %.0f over %.1f s (%ld pictures, four panes), best %.0f\n",
                rate, full.seconds, full.pictures, full.bestRate);
    std::printf("client CPU per displayed picture (all its threads) %.3f ms\n",
                cpuPerPicture * 1000.0);
    std::printf("user-interface thread CPU per displayed picture %.3f ms\n",
                full.pictures > 0 ? full.uiCpu * 1000.0 / static_cast<double>(full.pictures) : 0.0);
    std::printf("resident memory %ld KiB after warm-up, %ld KiB at the end\n", full.startRss,
                ResidentKiB());
    std::printf("ratio display-vs-raw %.3f\n", raw > 0 ? full.bestRate / raw : 0.0);

    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string dir = runtime != nullptr ? runtime : "/tmp";
    const double ffmpegAll = FfmpegCpu(jpegs, kFfmpegPictures, dir);
    const double ffmpegStart = FfmpegCpu(jpegs, kFfmpegStartPictures, dir);
    if (ffmpegAll > 0 && ffmpegStart >= 0 && cpuPerPicture > 0) {
        const double ffmpegPerPicture =
            (ffmpegAll - ffmpegStart) / (kFfmpegPictures - kFfmpegStartPictures);
        std::printf("ffmpeg CPU per picture (decode, area scale to %dx%d) %.3f ms\n", kPaneWidth,
                    kPaneHeight, ffmpegPerPicture * 1000.0);
        std::printf("ratio display-vs-ffmpeg %.3f\n", ffmpegPerPicture / cpuPerPicture);
    } else {
        std::printf("ratio display-vs-ffmpeg unavailable (ffmpeg did not run)\n");
    }

    std::printf("latency (%zu pictures at 4 x %d/s, read to screen) median %.2f ms p99 %.2f ms "
                "(p90 %.2f ms, worst %.2f ms)\n",
                live.latencyMs.size(), kLiveFps, Percentile(live.latencyMs, 0.5),
                Percentile(live.latencyMs, 0.99), Percentile(live.latencyMs, 0.9),
                Percentile(live.latencyMs, 1.0));
    std::printf("a bare thread sleeping 8 ms at a time in the same seconds wakes late by median "
                "%.2f ms p99 %.2f ms (worst %.2f ms)\n",
                Percentile(lateness, 0.5), Percentile(lateness, 0.99), Percentile(lateness, 1.0));
    return 0;
}
