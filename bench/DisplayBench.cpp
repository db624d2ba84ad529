// The live monitor at full speed: the recorder simulator streams 704x240 pictures of four
// channels as fast as the connection takes them, and the client receives, decodes and draws
// all four panes under the real event loop. Compared with tjDecompress2 of the same pictures
// in the same run. Prints "ratio display-vs-raw <value>", CPU time per displayed picture and
// the resident memory before and after the run (TAVORIN_BENCH_SECONDS sets its length).
#include "dvrsim/DvrSimulator.h"
#include "link/RemoteControl.h"
#include "monitor/TavorinView.h"
#include "platform/AppEnvironment.h"
#include "platform/MessageLoop.h"
#include "res/SkinResources.h"
#include "support/StreamBench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 704;
constexpr int kHeight = 240;
constexpr int kQuality = 80; // the simulator's default
constexpr int kWarmUpMs = 1000;
constexpr UINT kTimerWarmUp = 1;
constexpr UINT kTimerEnd = 2;

using Clock = std::chrono::steady_clock;

class CountingView : public CTavorinView {
public:
    long drawn = 0;
    void DrawChannel(int channel, CDC* pDC) override {
        if (pDC == nullptr) {
            ++drawn;
        }
        CTavorinView::DrawChannel(channel, pDC);
    }
};

// Ends the warm-up and then the run.
class Stopwatch : public CWnd {
public:
    explicit Stopwatch(CountingView& view) : m_view(view) {}
    long startCount = 0;
    double startCpu = 0;
    long startRss = 0;
    Clock::time_point startTime;

protected:
    void OnTimer(UINT id) override {
        KillTimer(id);
        if (id == kTimerWarmUp) {
            startCount = m_view.drawn;
            startCpu = CpuSeconds();
            startRss = ResidentKiB();
            startTime = Clock::now();
        } else {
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
    const double raw = RawDecodeRate(kWidth, kHeight, kQuality);

    DvrSimOptions options;
    options.nPort = 0;
    options.nFps = 0;
    options.bQuiet = true;
    DvrSimulator simulator(options);
    if (!simulator.Start()) {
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
        std::strcpy(view.m_szHostIP, "127.0.0.1");
        std::strcpy(view.m_szUserID, "admin");
        std::strcpy(view.m_szPassword, "1");
        view.m_nHostPort = simulator.Port();
        view.m_pRemoteControl->Connect(view.m_szHostIP, view.m_nHostPort);
        Stopwatch stopwatch(view);
        stopwatch.Create(WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
        stopwatch.SetTimer(kTimerWarmUp, kWarmUpMs);
        stopwatch.SetTimer(kTimerEnd, static_cast<UINT>(kWarmUpMs + seconds * 1000));
        environment.Exec();

        const double elapsed =
            std::chrono::duration<double>(Clock::now() - stopwatch.startTime).count();
        const long pictures = view.drawn - stopwatch.startCount;
        const double rate = elapsed > 0 ? static_cast<double>(pictures) / elapsed : 0;
        const double cpu = CpuSeconds() - stopwatch.startCpu;
        std::printf("raw pictures/s %.0f\n", raw);
        std::printf("displayed pictures/s %.0f over %.1f s (%ld pictures, four panes)\n", rate,
                    elapsed, pictures);
        std::printf("client CPU per displayed picture %.3f ms\n",
                    pictures > 0 ? cpu * 1000.0 / static_cast<double>(pictures) : 0.0);
        std::printf("resident memory %ld KiB after warm-up, %ld KiB at the end\n",
                    stopwatch.startRss, ResidentKiB());
        std::printf("ratio display-vs-raw %.3f\n", raw > 0 ? rate / raw : 0.0);
        view.m_pRemoteControl->Disconnect(TRUE);
    }
    simulator.Stop();
    return 0;
}
