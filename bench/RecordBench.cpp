// AVI recording must not hold up the display: the recorder simulator plays its archive forward
// at full speed, four channels of 704x240 pictures, and the archive window draws them; phases
// with recording off and on alternate (3-second segments, so a file is written in the
// background during each recording phase) and each waits until the saves of the last one are
// over. Prints "ratio record-vs-playback <value>", the pictures drawn per second of each kind,
// the frames captured, and the peak memory the frames took; then 30 s of recording with 60-second
// segments at full playback speed and the most resident memory above the size before it. Then
// the memory of a 60-second segment at 30 pictures/s: 1800 frames handed to the recorder and
// written as they come.
// TAVORIN_BENCH_SECONDS sets the length of each phase; files go to /dev/shm when it exists.
#include "archive/ArchiveDlg.h"
#include "archive/AviRecorder.h"
#include "dvrsim/DvrSimulator.h"
#include "link/RemoteControl.h"
#include "monitor/TavorinView.h"
#include "platform/AppEnvironment.h"
#include "res/SkinResources.h"
#include "support/ArchiveProbe.h"
#include "support/CountingView.h"
#include "support/StreamBench.h"
#include "support/ViewProbe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLoginMs = 1000;
constexpr int kWarmUpMs = 1000;
constexpr int kRounds = 2;
constexpr int kSettleCheckMs = 100;
constexpr BYTE kThreeSecondSegments = 1;
constexpr BYTE kSixtySecondSegments = 13;
// The last phase records at full playback speed this long, sampling the resident size.
constexpr int kLongRecordMs = 30000;
constexpr int kSampleMs = 100;
constexpr UINT kTimerPlay = 1;
constexpr UINT kTimerPhase = 2;
constexpr UINT kTimerSettle = 3;
constexpr UINT kTimerSample = 4;
constexpr UINT kTimerLongEnd = 5;
constexpr int kRate = 30;
constexpr std::int64_t kMsPerSecond = 1000;
constexpr int kSegmentFrames = 60 * kRate;
constexpr double kMiB = 1024.0 * 1024.0;
// A recorded frame on disk: its rows, its chunk header and its entries in the two indexes.
constexpr std::uintmax_t kFileBytesPerFrame = 1229800 + 8 + 8 + 16;

using Clock = std::chrono::steady_clock;

// Starts playback, then runs the phases: off, on, off, on ..., each after the saves of the
// one before are over.
class Phases : public CWnd {
public:
    Phases(CountingView& view, int phaseMs) : m_view(view), m_phaseMs(phaseMs) {}
    double rate[2] = {0, 0}; // pictures drawn per second with recording off and on
    double seconds[2] = {0, 0};
    long pictures[2] = {0, 0};
    double cpu[2] = {0, 0}; // of the user-interface thread
    // The long recording: resident size before it and at most while it ran, pictures drawn.
    long residentBeforeKiB = 0;
    long residentPeakKiB = 0;
    long longPictures = 0;
    double longSeconds = 0;

protected:
    void OnTimer(UINT id) override {
        CountingArchive& archive = *m_view.archive;
        if (id == kTimerPlay) {
            KillTimer(id);
            m_view.ShowArchive(TRUE);
            archive.SendMessage(WM_COMMAND, MAKEWPARAM(CArchiveDlg::IDC_JUMP_BEGIN, BN_CLICKED));
            archive.OnImagePlay(CArchiveDlg::IDC_FORWARD);
            SetTimer(kTimerSettle, kWarmUpMs);
        } else if (id == kTimerSettle) {
            if (archive.Session().IsSaving()) {
                SetTimer(kTimerSettle, kSettleCheckMs);
                return;
            }
            KillTimer(id);
            if (m_phase == 2 * kRounds + 1) {
                platform::AppEnvironment::Quit(0);
                return;
            }
            if (m_phase == 2 * kRounds) {
                StartLongRecording();
                return;
            }
            if (m_phase % 2 == 1) {
                archive.PressRecord();
            }
            m_startCount = archive.drawn;
            m_startTime = Clock::now();
            m_startCpu = CpuSeconds();
            SetTimer(kTimerPhase, static_cast<UINT>(m_phaseMs));
        } else if (id == kTimerPhase) {
            KillTimer(id);
            const int kind = m_phase % 2;
            seconds[kind] += std::chrono::duration<double>(Clock::now() - m_startTime).count();
            pictures[kind] += archive.drawn - m_startCount;
            cpu[kind] += CpuSeconds() - m_startCpu;
            rate[kind] = static_cast<double>(pictures[kind]) / seconds[kind];
            if (kind == 1) {
                archive.PressRecord();
            }
            ++m_phase;
            SetTimer(kTimerSettle, kSettleCheckMs);
        } else if (id == kTimerSample) {
            residentPeakKiB = std::max(residentPeakKiB, ResidentKiB());
        } else if (id == kTimerLongEnd) {
            KillTimer(kTimerSample);
            KillTimer(id);
            residentPeakKiB = std::max(residentPeakKiB, ResidentKiB());
            longSeconds = std::chrono::duration<double>(Clock::now() - m_startTime).count();
            longPictures = archive.drawn - m_startCount;
            archive.PressRecord();
            ++m_phase;
            SetTimer(kTimerSettle, kSettleCheckMs);
        }
    }

    // 60-second segments at full playback speed: what recording holds is the resident size
    // above the one before it.
    void StartLongRecording() {
        EditSettings(m_view, [](MonitorSettings& s) { s.byRecordDuration = kSixtySecondSegments; });
        residentBeforeKiB = ResidentKiB();
        residentPeakKiB = residentBeforeKiB;
        m_startCount = m_view.archive->drawn;
        m_startTime = Clock::now();
        m_view.archive->PressRecord();
        SetTimer(kTimerSample, kSampleMs);
        SetTimer(kTimerLongEnd, kLongRecordMs);
    }

private:
    CountingView& m_view;
    int m_phaseMs;
    int m_phase = 0;
    long m_startCount = 0;
    Clock::time_point m_startTime;
    double m_startCpu = 0;
};

std::filesystem::path MakeRecordFolder() {
    const std::filesystem::path shm = "/dev/shm";
    const std::filesystem::path base =
        std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    const std::filesystem::path folder =
        base / ("tavorin-record-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

// Peak bytes held while one segment of kSegmentFrames archive-sized frames is written to disk.
std::uint64_t SegmentPeakBytes(long* residentKiB) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("tavorin-segment-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    CAviRecorder recorder([](UINT, WPARAM, LPARAM) {});
    recorder.StartCapture(folder.string());
    for (int i = 0; i < kSegmentFrames; ++i) {
        auto bitmap = std::make_unique<CBitmap>();
        bitmap->CreateBitmap(CAviRecorder::kFrameWidth, CAviRecorder::kFrameHeight, 24);
        // At 30 pictures/s each frame is stored long before the next comes; each has a position
        // of its own.
        recorder.QueueFrame(std::move(bitmap),
                            (std::int64_t{i} * kMsPerSecond + kRate - 1) / kRate);
        recorder.WaitIdle();
    }
    *residentKiB = ResidentKiB();
    recorder.StopCapture();
    recorder.StartSave("segment.avi");
    recorder.WaitIdle();
    std::filesystem::remove_all(folder);
    return recorder.GetPeakHeldBytes();
}

} // namespace

int main(int argc, char** argv) {
    const char* secondsText = std::getenv("TAVORIN_BENCH_SECONDS");
    const int phaseMs = (secondsText != nullptr ? std::max(1, std::atoi(secondsText)) : 4) * 1000;

    DvrSimOptions options;
    options.nPort = 0;
    options.nFps = 0;
    options.bQuiet = true;
    options.tNow = ArchiveNoon();
    DvrSimulator simulator(options);
    if (!simulator.Start()) {
        std::fprintf(stderr, "simulator: %s\n", simulator.Error().c_str());
        return 1;
    }
    const std::filesystem::path folder = MakeRecordFolder();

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
            std::strncpy(s.szRecordPath, folder.c_str(), sizeof(s.szRecordPath) - 1);
            s.byRecordDuration = kThreeSecondSegments;
            s.nHostPort = simulator.Port();
        });
        ViewProbe(view).ConnectState() = CTavorinView::kStateConnecting;
        view.Link()->Connect(view.LinkSettings());
        Phases phases(view, phaseMs);
        phases.Create(WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
        phases.SetTimer(kTimerPlay, kLoginMs);
        environment.Exec();

        long frames = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            frames += static_cast<long>(entry.file_size() / kFileBytesPerFrame);
        }
        std::printf("playback pictures/s %.0f without recording (%ld in %.1f s)\n", phases.rate[0],
                    phases.pictures[0], phases.seconds[0]);
        std::printf("playback pictures/s %.0f while recording (%ld in %.1f s), about %ld frames "
                    "recorded\n",
                    phases.rate[1], phases.pictures[1], phases.seconds[1], frames);
        const auto perPicture = [&](int kind) {
            return phases.pictures[kind] > 0
                       ? phases.cpu[kind] * 1000.0 / static_cast<double>(phases.pictures[kind])
                       : 0.0;
        };
        std::printf("user-interface thread CPU per picture %.3f ms without recording, %.3f ms "
                    "while recording\n",
                    perPicture(0), perPicture(1));
        std::printf("recording costs the user-interface thread %.3f ms per picture\n",
                    perPicture(1) - perPicture(0));
        std::printf("recording held at most %.0f MiB of frames\n",
                    static_cast<double>(ArchiveProbe(*view.archive).Recorder().GetPeakHeldBytes()) /
                        kMiB);
        std::printf("recording 60 s segments at full speed for %.0f s (%.0f pictures/s): resident "
                    "%.0f MiB at most, %.0f MiB above the %.0f MiB before it\n",
                    phases.longSeconds,
                    phases.longSeconds > 0
                        ? static_cast<double>(phases.longPictures) / phases.longSeconds
                        : 0.0,
                    static_cast<double>(phases.residentPeakKiB) / 1024.0,
                    static_cast<double>(phases.residentPeakKiB - phases.residentBeforeKiB) / 1024.0,
                    static_cast<double>(phases.residentBeforeKiB) / 1024.0);
        std::printf("ratio record-vs-playback %.3f\n",
                    phases.rate[0] > 0 ? phases.rate[1] / phases.rate[0] : 0.0);
        view.Link()->Disconnect(TRUE);
    }
    simulator.Stop();
    std::filesystem::remove_all(folder);

    const long baseKiB = ResidentKiB();
    long segmentKiB = 0;
    const std::uint64_t segmentBytes = SegmentPeakBytes(&segmentKiB);
    std::printf("60 s segment at 30 pictures/s: %d frames, %.0f MiB held, resident %.0f MiB "
                "(%.0f MiB before)\n",
                kSegmentFrames, static_cast<double>(segmentBytes) / kMiB,
                static_cast<double>(segmentKiB) / 1024.0, static_cast<double>(baseKiB) / 1024.0);
    return 0;
}
