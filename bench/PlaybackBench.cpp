// Archive playback at full speed: the recorder simulator plays its archive forward, four
// channels of 704x240 pictures as fast as the connection takes them, and the archive window
// receives, decodes and draws all four cells under the real event loop, the picture time with
// every picture. Compared with tjDecompress2 of the same pictures in the same run, before and
// after: "ratio playback-vs-raw <value>" is the best two-second window of playback over the best
// round of the decoder (TAVORIN_BENCH_SECONDS sets the run's length).
#include "archive/ArchiveDlg.h"
#include "link/RemoteControl.h"
#include "monitor/TavorinView.h"
#include "platform/AppEnvironment.h"
#include "res/SkinResources.h"
#include "support/CountingView.h"
#include "support/RateWindows.h"
#include "support/SimulatorProcess.h"
#include "support/StreamBench.h"
#include "support/ViewProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 704;
constexpr int kHeight = 240;
constexpr int kQuality = 80; // the simulator's default
constexpr int kLoginMs = 1000;
constexpr int kWarmUpMs = 1000;
constexpr UINT kTimerPlay = 1;
constexpr UINT kTimerWarmUp = 2;
constexpr UINT kTimerEnd = 3;
constexpr UINT kTimerWindow = 4;

using Clock = std::chrono::steady_clock;

// Opens the archive and starts playback from the first recorded moment, then ends the warm-up
// and the run.
class Stopwatch : public CWnd {
public:
    explicit Stopwatch(CountingView& view) : m_view(view) {}
    long startCount = 0;
    double startCpu = 0;
    double startUiCpu = 0;
    Clock::time_point startTime;
    RateWindows windows;

protected:
    void OnTimer(UINT id) override {
        CountingArchive& archive = *m_view.archive;
        if (id == kTimerWindow) {
            windows.Tick(archive.drawn);
            return;
        }
        KillTimer(id);
        if (id == kTimerPlay) {
            m_view.ShowArchive(TRUE);
            archive.SendMessage(WM_COMMAND, MAKEWPARAM(CArchiveDlg::IDC_JUMP_BEGIN, BN_CLICKED));
            archive.OnImagePlay(CArchiveDlg::IDC_FORWARD);
        } else if (id == kTimerWarmUp) {
            startCount = archive.drawn;
            windows.Start(archive.drawn);
            SetTimer(kTimerWindow, RateWindows::kWindowMs);
            startCpu = ProcessCpuSeconds();
            startUiCpu = CpuSeconds();
            startTime = Clock::now();
        } else {
            windows.Tick(archive.drawn); // the last window, when long enough to count
            platform::AppEnvironment::Quit(0);
        }
    }

private:
    CountingView& m_view;
};

} // namespace

int main(int argc, char** argv) {
    const char* secondsText = std::getenv("TAVORIN_BENCH_SECONDS");
    const int seconds = secondsText != nullptr ? std::max(1, std::atoi(secondsText)) : 6;
    const double rawBefore = RawDecodeRate(kWidth, kHeight, kQuality);

    SimulatorProcess simulator;
    if (!simulator.Start({"--fps", "0", "--now", kArchiveNoonText})) {
        std::fprintf(stderr, "simulator: %s\n", simulator.Error().c_str());
        return 1;
    }

    platform::AppEnvironment environment(argc, argv);
    RegisterSkinResources();
    {
        CWnd frame;
        frame.Create(WS_POPUP | WS_VISIBLE, CRect(0, 0, 802, 602), nullptr, 0, "Tavorin");
        CountingView view;
        view.CreateView(&frame, 1);
        EditSettings(view, [&](MonitorSettings& s) {
            std::strcpy(s.szHostIP, "127.0.0.1");
            std::strcpy(s.szUserID, "admin");
            std::strcpy(s.szPassword, "1");
            s.nHostPort = simulator.Port();
        });
        ViewProbe(view).ConnectState() = CTavorinView::kStateConnecting;
        view.Link()->Connect(view.LinkSettings());
        Stopwatch stopwatch(view);
        stopwatch.Create(WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
        stopwatch.SetTimer(kTimerPlay, kLoginMs);
        stopwatch.SetTimer(kTimerWarmUp, kLoginMs + kWarmUpMs);
        stopwatch.SetTimer(kTimerEnd, static_cast<UINT>(kLoginMs + kWarmUpMs + seconds * 1000));
        environment.Exec();

        const double elapsed =
            std::chrono::duration<double>(Clock::now() - stopwatch.startTime).count();
        const long pictures = view.archive->drawn - stopwatch.startCount;
        const double rate = elapsed > 0 ? static_cast<double>(pictures) / elapsed : 0;
        const double cpu = ProcessCpuSeconds() - stopwatch.startCpu;
        const double uiCpu = CpuSeconds() - stopwatch.startUiCpu;
        view.Link()->Disconnect(TRUE);
        const double raw = std::max(rawBefore, RawDecodeRate(kWidth, kHeight, kQuality));
        const double best = stopwatch.windows.Best();
        std::printf("raw pictures/s %.0f\n", raw);
        std::printf("playback pictures/s %.0f over %.1f s (%ld pictures, four cells), best %.0f\n",
                    rate, elapsed, pictures, best);
        std::printf("client CPU per playback picture (all its threads) %.3f ms\n",
                    pictures > 0 ? cpu * 1000.0 / static_cast<double>(pictures) : 0.0);
        std::printf("user-interface thread CPU per playback picture %.3f ms\n",
                    pictures > 0 ? uiCpu * 1000.0 / static_cast<double>(pictures) : 0.0);
        std::printf("ratio playback-vs-raw %.3f\n", raw > 0 ? best / raw : 0.0);
    }
    simulator.Stop();
    return 0;
}
