// AVI recording from the archive window on virtual time: segments by the "Record Duration",
// the frames of each file and their positions, every stop path, the 20-minute end, saves that
// the window waits for, a disk that refuses files, and the record folder.
#include "support/ArchiveFixture.h"
#include "support/AviReader.h"
#include "support/DibPicture.h"
#include "support/FfmpegProbe.h"

#include "platform/AviWriter.h"
#include "platform/MessageBox.h"

#include <sys/resource.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr CRect kRecordStatus{860, 380, 935, 400};
constexpr int kPictureStepMs = 500;
constexpr int kDrawStepMs = 50;

// A 352 x 240 picture of one colour.
struct FlatPicture {
    explicit FlatPicture(BYTE shade) {
        bih.biSize = 40;
        bih.biWidth = 352;
        bih.biHeight = 240;
        bih.biPlanes = 1;
        bih.biBitCount = 24;
        bih.biSizeImage = DibRowBytes(352) * 240;
        bits.assign(bih.biSizeImage, shade);
    }
    BITMAPINFOHEADER bih{};
    std::vector<BYTE> bits;
};

class ArchiveRecordTest : public ArchiveFixture {
protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        platform::SetMessageBoxHandler([this](const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        });
        recordDir = fs::path(tempDir) / "avi";
        fs::create_directories(recordDir);
        SetRecordPath(recordDir.string());
        EditSettings(view, [&](MonitorSettings& s) { s.byRecordDuration = 1; });
        // Archive mode without a recorder: no link timer interrupts the recording.
        ArchiveProbe(*archive).ArchiveActive() = TRUE;
        archive->ShowWindow(SW_SHOW);
        loop.ProcessPending();
    }
    void TearDown() override {
        ArchiveProbe(*archive).Recorder().StopCapture();
        ArchiveProbe(*archive).Recorder().WaitIdle();
        platform::SetMessageBoxHandler(nullptr);
        ArchiveFixture::TearDown();
        fs::remove_all(tempDir);
    }

    void SetRecordPath(const std::string& path) {
        EditSettings(view, [&](MonitorSettings& s) {
            std::strncpy(s.szRecordPath, path.c_str(), sizeof(s.szRecordPath) - 1);
        });
    }

    // A playback picture of channel 0 at the given second of 2026-12-10 09:00, drawn as the link
    // draws it, and what that posted handled.
    void DrawPicture(int second) {
        pictures.emplace_back(static_cast<BYTE>(40 + second % 200));
        ArchiveProbe(*archive).Time().m_stPicture = SYSTEMTIME{
            2026, 12, 4, 10, 9, static_cast<WORD>(second / 60), static_cast<WORD>(second % 60), 0};
        std::unique_ptr<CJpegFrame> holder = MakeHolder(pictures.back());
        archive->ShowPicture(0, holder.get(), 1);
        shownHolder = std::move(holder);
        loop.ProcessPending();
    }

    // Lets the saves that were started end and their reports reach the window.
    void FinishSaves() {
        ASSERT_TRUE(loop.RunUntil([&] { return !archive->Session().IsSaving(); }, 20000));
    }

    // Every picture handed over is in its file and the recorder's notes have been handled.
    void Settle() {
        ArchiveProbe(*archive).Recorder().WaitIdle();
        loop.ProcessPending();
        FinishSaves();
    }

    // Virtual time in steps of kPictureStepMs, a picture drawn after each step when pictures
    // are playing, saves finished whenever one starts.
    void Play(int ms, bool drawing = true) {
        for (int t = 0; t < ms; t += kPictureStepMs) {
            loop.Advance(kPictureStepMs);
            if (archive->Session().IsSaving()) {
                FinishSaves();
            }
            if (drawing) {
                DrawPicture(++pictureSecond);
            }
        }
    }

    // The finished files: the one a segment under way grows in is hidden.
    std::vector<fs::path> Files(const fs::path& dir) const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().filename().string().front() != '.') {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
            return fs::last_write_time(a) < fs::last_write_time(b) ||
                   (fs::last_write_time(a) == fs::last_write_time(b) && a < b);
        });
        return files;
    }

    std::vector<std::size_t> FrameCounts(const fs::path& dir) const {
        std::vector<std::size_t> counts;
        for (const fs::path& file : Files(dir)) {
            counts.push_back(ReadAvi(file.string()).Frames().size());
        }
        return counts;
    }

    // True when the record status shows what ShowRecordStatus draws for the text.
    bool RecordStatusIs(const std::string& text) {
        const std::vector<COLORREF> shown = StatusPixels();
        archive->ShowRecordStatus(text);
        return StatusPixels() == shown;
    }

    std::vector<COLORREF> StatusPixels() const {
        std::vector<COLORREF> pixels;
        for (int y = kRecordStatus.top; y < kRecordStatus.bottom; ++y) {
            for (int x = kRecordStatus.left; x < kRecordStatus.right; ++x) {
                pixels.push_back(archive->GetStorePixel(x, y));
            }
        }
        return pixels;
    }

    fs::path recordDir;
    std::vector<std::string> boxes;
    std::vector<FlatPicture> pictures;
    // The holder the window borrows the last picture from.
    std::unique_ptr<CJpegFrame> shownHolder;
    int pictureSecond = 0;
};

TEST_F(ArchiveRecordTest, SteadyPicturesMakeAFileEveryThreeSecondsWithFramesAtTheirTimes) {
    Click(Item(*archive, CArchiveDlg::IDC_RECORD));
    ASSERT_TRUE(archive->Session().IsRecording());
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_RECORD).GetCheck());
    Play(9000);
    FinishSaves();

    const std::vector<fs::path> files = Files(recordDir);
    ASSERT_EQ(files.size(), 3u);
    // Each file is named after the last picture before its end and holds the frame taken when
    // its segment began and the 5 pictures after it; what is captured in the same thirtieth of
    // a second as the segment's first frame (the picture drawn then, the capture after the
    // save) joins that frame.
    EXPECT_EQ(files[0].filename(), "2026-12-10 09-00-05.avi");
    EXPECT_EQ(files[1].filename(), "2026-12-10 09-00-11.avi");
    EXPECT_EQ(files[2].filename(), "2026-12-10 09-00-17.avi");
    EXPECT_EQ(FrameCounts(recordDir), (std::vector<std::size_t>{6, 6, 6}));
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const AviInfo avi = ReadAvi(file.string());
        ASSERT_TRUE(avi.ok) << avi.error;
        // Half a second apart: 15 positions at 30 a second, so the file plays in real time.
        const std::vector<AviSample> frames = avi.Frames();
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].position, 15 * i);
        }
        const FfmpegProbe probe = ProbeVideo(file.string());
        EXPECT_EQ(probe.streams, 1);
        EXPECT_EQ(probe.codec, "rawvideo");
        EXPECT_EQ(probe.pixelFormat, "bgr24");
        EXPECT_EQ(probe.width, 745);
        EXPECT_EQ(probe.height, 550);
        EXPECT_EQ(probe.frameRate, "30/1");
        EXPECT_TRUE(probe.decodesClean);
        EXPECT_EQ(probe.framesDecoded, static_cast<long>(frames.size()));
    }
    EXPECT_TRUE(RecordStatusIs("Recording"));
    EXPECT_EQ(fs::current_path(), fs::path(tempDir));
}

TEST_F(ArchiveRecordTest, AFrameIsThePictureAreaOfTheWindow) {
    Click(Item(*archive, CArchiveDlg::IDC_RECORD));
    loop.Advance(kPictureStepMs);
    DrawPicture(7);
    // The picture area as drawn, bottom row first, blue-green-red.
    std::vector<BYTE> expected(DibRowBytes(745) * 550, 0);
    for (int y = 0; y < 550; ++y) {
        BYTE* row = expected.data() + static_cast<std::size_t>(549 - y) * DibRowBytes(745);
        for (int x = 0; x < 745; ++x) {
            const COLORREF c = archive->GetStorePixel(8 + x, 19 + y);
            row[3 * x] = GetBValue(c);
            row[3 * x + 1] = GetGValue(c);
            row[3 * x + 2] = GetRValue(c);
        }
    }
    Click(Item(*archive, CArchiveDlg::IDC_STOP));
    FinishSaves();
    const std::vector<fs::path> files = Files(recordDir);
    ASSERT_EQ(files.size(), 1u);
    const AviInfo avi = ReadAvi(files[0].string());
    ASSERT_EQ(avi.Frames().size(), 2u);
    EXPECT_EQ(ReadAviSample(files[0].string(), avi.Frames()[1]), expected);
}

TEST_F(ArchiveRecordTest, SegmentsWithoutPicturesHoldTheFrameTakenWhenTheyBegan) {
    Click(Item(*archive, CArchiveDlg::IDC_RECORD));
    Play(6000, false);
    FinishSaves();
    // No picture came: every segment still has its first frame (the capture after the save
    // joins it); the names repeat the one picture time and are numbered instead of replacing
    // each other.
    const std::vector<fs::path> files = Files(recordDir);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(FrameCounts(recordDir), (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(files[0].filename(), archive->GetPictureTimeText() + ".avi");
    EXPECT_EQ(files[1].filename(), archive->GetPictureTimeText() + " (2).avi");
}

TEST_F(ArchiveRecordTest, RecordingEndsByItselfAfterTwentyMinutes) {
    EditSettings(view, [&](MonitorSettings& s) { s.byRecordDuration = 4; });
    ASSERT_EQ(archive->GetSegmentLength(), 15000);
    Click(Item(*archive, CArchiveDlg::IDC_RECORD));
    int segments = 0;
    while (archive->Session().IsRecording() && segments < 100) {
        loop.Advance(15000);
        FinishSaves();
        ++segments;
    }
    EXPECT_EQ(segments, 80);
    EXPECT_EQ(loop.Now() >= 1200000, true);
    EXPECT_FALSE(archive->Session().IsRecording());
    EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_RECORD).GetCheck());
    EXPECT_FALSE(loop.HasTimer(archive, CArchiveDlg::kTimerSegment));
    EXPECT_EQ(Files(recordDir).size(), 80u);
    loop.Advance(60000);
    FinishSaves();
    EXPECT_EQ(Files(recordDir).size(), 80u);
}

// While held, a save waits at its start before it finishes its file; the capture worker,
// which saves it, falls behind.
class ArchiveCatchUpTest : public ArchiveRecordTest {
protected:
    void SetUp() override {
        view.recorderWatch = [this](UINT note, WPARAM, LPARAM) {
            std::unique_lock<std::mutex> gate(m_gateLock);
            if (note == CAviRecorder::kNoteSaveStarted) {
                m_gateOpened.wait(gate, [this] { return !m_bHoldStart; });
            }
        };
        ArchiveRecordTest::SetUp();
    }
    void TearDown() override {
        Hold(false);
        ArchiveRecordTest::TearDown();
    }
    void Hold(bool start) {
        {
            const std::lock_guard<std::mutex> gate(m_gateLock);
            m_bHoldStart = start;
        }
        m_gateOpened.notify_all();
    }
    // The shade of channel 0's pane in a frame of the file.
    BYTE PaneShade(const fs::path& file, const AviSample& sample) {
        const CRect pane = ArchiveProbe(*archive).Cells()[0];
        const int x = (pane.left + pane.right) / 2 - 8;
        const int y = (pane.top + pane.bottom) / 2 - 19;
        const std::vector<BYTE> rows = ReadAviSample(file.string(), sample);
        return rows.at(static_cast<std::size_t>(549 - y) * DibRowBytes(745) +
                       3 * static_cast<std::size_t>(x));
    }

private:
    std::mutex m_gateLock;
    std::condition_variable m_gateOpened;
    bool m_bHoldStart = false;
};

TEST_F(ArchiveCatchUpTest, PicturesDrawnWhileTheRecorderIsBehindMakeOneCaptureOnceItCatchesUp) {
    Click(Item(*archive, CArchiveDlg::IDC_RECORD));
    Hold(true);
    loop.Advance(3000); // the first segment ends; its save, and the capture worker, wait
    ASSERT_TRUE(archive->Session().IsSaving());
    constexpr int kDrawn = 20;
    for (int i = 0; i < kDrawn; ++i) {
        loop.Advance(kDrawStepMs); // each picture in a thirtieth of a second of its own
        DrawPicture(++pictureSecond);
    }
    const BYTE lastShade = pictures.back().bits[0];
    // The last pictures wait for the worker.
    EXPECT_TRUE(archive->Session().HasNewPicture());

    // Once the file is saved the next segment begins with a frame holding what waited; the
    // worker then catches up with nothing more drawn.
    Hold(false);
    ASSERT_TRUE(loop.RunUntil([&] { return !archive->Session().HasNewPicture(); }));
    FinishSaves();
    Click(Item(*archive, CArchiveDlg::IDC_STOP));
    FinishSaves();

    const std::vector<fs::path> files = Files(recordDir);
    ASSERT_EQ(files.size(), 2u);
    const std::vector<AviSample> frames = ReadAvi(files[1].string()).Frames();
    // Fewer frames than pictures: the ones drawn while the worker was behind joined one.
    EXPECT_LT(frames.size(), static_cast<std::size_t>(kDrawn));
    std::vector<BYTE> shades;
    for (const AviSample& sample : frames) {
        shades.push_back(PaneShade(files[1], sample));
    }
    ASSERT_GE(shades.size(), 2u);
    EXPECT_NE(shades[shades.size() - 2], lastShade) << "captured while behind";
    EXPECT_EQ(shades.back(), lastShade);
    EXPECT_EQ(std::count(shades.begin(), shades.end(), lastShade), 1) << "one capture";
}

TEST_F(ArchiveRecordTest, SegmentTableOfTheRecordDuration) {
    const std::vector<std::pair<int, int>> table = {
        {1, 3000},   {2, 5000},   {3, 10000},  {4, 15000}, {5, 20000},
        {6, 25000},  {7, 30000},  {8, 35000},  {9, 40000}, {10, 45000},
        {11, 50000}, {12, 55000}, {13, 60000}, {0, 15000}, {14, 15000}};
    for (const auto& [choice, ms] : table) {
        EditSettings(view,
                     [&](MonitorSettings& s) { s.byRecordDuration = static_cast<BYTE>(choice); });
        EXPECT_EQ(archive->GetSegmentLength(), ms) << choice;
    }
}

TEST_F(ArchiveRecordTest, EveryStopPathSavesWhatWasCollected) {
    struct StopPath {
        const char* what;
        std::function<void()> stop;
    };
    const std::vector<StopPath> paths = {
        {"record key", [&] { Click(Item(*archive, CArchiveDlg::IDC_RECORD)); }},
        {"Stop", [&] { Click(Item(*archive, CArchiveDlg::IDC_STOP)); }},
        {"TRY REQUEST IMAGE", [&] { archive->ShowLinkStatus(CTavorinView::kStatusRetrying); }},
    };
    for (const StopPath& path : paths) {
        SCOPED_TRACE(path.what);
        const fs::path dir = recordDir / path.what;
        fs::create_directories(dir);
        SetRecordPath(dir.string());
        Click(Item(*archive, CArchiveDlg::IDC_RECORD));
        ASSERT_TRUE(archive->Session().IsRecording());
        Play(1000);
        path.stop();
        EXPECT_FALSE(archive->Session().IsRecording());
        EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_RECORD).GetCheck());
        EXPECT_FALSE(loop.HasTimer(archive, CArchiveDlg::kTimerSegment));
        FinishSaves();
        EXPECT_EQ(FrameCounts(dir), std::vector<std::size_t>{3});
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
            << "nothing hidden is left";
        EXPECT_TRUE(RecordStatusIs("Saving OK"));
        // Pictures after the stop are not recorded.
        Play(5000);
        FinishSaves();
        EXPECT_EQ(FrameCounts(dir), std::vector<std::size_t>{3});
    }
}

TEST_F(ArchiveRecordTest, LeavingArchiveModeSavesAtThePendingTimerAndStartsNoSegment) {
    Click(Item(*archive, CArchiveDlg::IDC_RECORD));
    Play(1000);
    view.ShowArchive(FALSE);
    EXPECT_FALSE(archive->Session().IsRecording());
    EXPECT_TRUE(Files(recordDir).empty());
    loop.Advance(2000);
    FinishSaves();
    EXPECT_EQ(FrameCounts(recordDir), std::vector<std::size_t>{3});
    EXPECT_FALSE(loop.HasTimer(archive, CArchiveDlg::kTimerSegment));
    EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_RECORD).GetCheck());
    loop.Advance(10000);
    FinishSaves();
    EXPECT_EQ(Files(recordDir).size(), 1u);
}

TEST_F(ArchiveRecordTest, ViewerIsRefusedWhileAFileIsWrittenAndAcceptedAfterIt) {
    Click(Item(*archive, CArchiveDlg::IDC_RECORD));
    Play(1000);
    Click(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_VIEWER));
    EXPECT_EQ(boxes, std::vector<std::string>{"Saving AVI File Now.So Can Not Close This Window!"});
    EXPECT_TRUE(archive->IsShowing());
    FinishSaves();
    Click(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_VIEWER));
    EXPECT_FALSE(archive->IsShowing());
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(FrameCounts(recordDir), std::vector<std::size_t>{3});
}

TEST_F(ArchiveRecordTest, ADiskThatRefusesFilesEndsTheRecordingAndKeepsEarlierFiles) {
    struct Refusal {
        const char* what;
        std::function<void()> refuse; // once the first file is written
        std::function<void()> restore;
        const char* keptIn;            // where the files written stay
        std::vector<std::size_t> kept; // their frames
        long lost;
    };
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const std::vector<Refusal> refusals = {
        // A second frame no longer fits: the file keeps its first; the next file takes one.
        {"full disk",
         [&] {
             rlimit small = old;
             small.rlim_cur = 2 * 1024 * 1024;
             setrlimit(RLIMIT_FSIZE, &small);
         },
         [&] { setrlimit(RLIMIT_FSIZE, &old); },
         "full disk",
         {1, 1, 1},
         1},
        // The folder moves away: the file under way is finished where it went; the next one
        // cannot be made.
        {"folder gone",
         [&] { fs::rename(recordDir / "folder gone", recordDir / "moved"); },
         [] {},
         "moved",
         {1, 2},
         1},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        boxes.clear();
        const fs::path dir = recordDir / refusal.what;
        fs::create_directories(dir);
        SetRecordPath(dir.string());
        Click(Item(*archive, CArchiveDlg::IDC_RECORD));
        Play(3000, false);
        FinishSaves();
        // The second segment has a frame on disk and one more to write when it refuses.
        loop.Advance(kPictureStepMs);
        DrawPicture(++pictureSecond);
        Settle();
        refusal.refuse();
        Play(3000, false);
        Settle();
        refusal.restore();
        EXPECT_FALSE(archive->Session().IsRecording());
        EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_RECORD).GetCheck());
        EXPECT_FALSE(loop.HasTimer(archive, CArchiveDlg::kTimerSegment));
        const fs::path kept = recordDir / refusal.keptIn;
        EXPECT_EQ(FrameCounts(kept), refusal.kept);
        for (const fs::path& file : Files(kept)) {
            EXPECT_TRUE(ProbeVideo(file.string()).decodesClean) << file;
        }
        const std::string lost = std::to_string(refusal.lost);
        EXPECT_EQ(boxes,
                  std::vector<std::string>{"Can Not Save AVI File! " + lost + " Frames Lost."});
        EXPECT_TRUE(RecordStatusIs("Lost " + lost));
    }
}

TEST_F(ArchiveRecordTest, TheRecordFolderIsResolvedOnceAndTheWorkingFolderNeverChanges) {
    const fs::path here = fs::current_path();
    const fs::path home = (fs::path(tempDir) / "home").lexically_normal();
    fs::create_directories("named");
    fs::create_directories(home);
    const char* oldHome = std::getenv("HOME");
    const std::string keptHome = oldHome != nullptr ? oldHome : "";
    setenv("HOME", home.c_str(), 1);
    struct Case {
        const char* folder;
        bool withRecord; // a "RECORD" folder in the working folder
        fs::path expected;
        BOOL fellBack;
    };
    const Case cases[] = {
        {"named", false, here / "named", FALSE},
        {"", false, home, FALSE}, // none set: the home folder
        {"missing", false, here, TRUE},
        {"missing", true, here / "RECORD", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.folder + "'");
        if (c.withRecord) {
            fs::create_directories("RECORD");
        }
        BOOL fellBack = !c.fellBack;
        EXPECT_EQ(CRecordSession::EnterRecordFolder(c.folder, &fellBack), c.expected.string());
        EXPECT_EQ(fellBack, c.fellBack);
    }
    setenv("HOME", keptHome.c_str(), 1);

    // Recordings and snapshots fall back alike, and the operator is told where, once.
    SetRecordPath("missing");
    Click(Item(*archive, CArchiveDlg::IDC_RECORD));
    Play(1000);
    archive->OnSave();
    Click(Item(*archive, CArchiveDlg::IDC_RECORD));
    FinishSaves();
    EXPECT_EQ(Files(here / "RECORD").size(), 2u) << "a recording and a snapshot";
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("\"missing\""), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find((here / "RECORD").string()), std::string::npos) << boxes[0];
    fs::remove_all("RECORD");

    SetRecordPath("named");
    Click(Item(*archive, CArchiveDlg::IDC_RECORD));
    Play(3000);
    fs::create_directories("elsewhere");
    fs::current_path("elsewhere");
    Click(Item(*archive, CArchiveDlg::IDC_RECORD));
    FinishSaves();
    fs::current_path(here);
    EXPECT_EQ(FrameCounts(here / "named").size(), 2u);
    EXPECT_TRUE(fs::is_empty("elsewhere"));
}

// A file a crash left unfinished in the record folder is completed when the folder is first
// seen, under its intended name with " (recovered)", and the operator is told once.
TEST_F(ArchiveRecordTest, AFileACrashCutShortIsRecoveredAndTheOperatorToldOnce) {
    const fs::path dir = recordDir / "crashed";
    fs::create_directories(dir);
    {
        const FlatPicture picture(90);
        platform::AviWriter writer;
        platform::AviStreamInfo info;
        info.fccType = platform::streamtypeVIDEO;
        info.dwScale = 1;
        info.dwRate = 30;
        info.rcFrame = CRect(0, 0, picture.bih.biWidth, picture.bih.biHeight);
        ASSERT_TRUE(writer.Open(dir.string()) && writer.CreateStream(info) &&
                    writer.SetFormat(&picture.bih, sizeof(picture.bih)));
        writer.SetIntendedName("2026-12-10 09-00-29.avi");
        for (DWORD position : {0u, 15u}) {
            ASSERT_TRUE(writer.Write(position, picture.bits.data(), picture.bits.size(),
                                     platform::AVIIF_KEYFRAME));
        }
        ASSERT_TRUE(writer.Flush());
        // As a process that has ended left it.
        fs::copy_file(writer.TemporaryPath(), dir / ".avi-2147483646-0-0");
    }
    SetRecordPath(dir.string());
    const fs::path recovered = dir / "2026-12-10 09-00-29 (recovered).avi";
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(FrameCounts(dir), std::vector<std::size_t>{2});
    EXPECT_TRUE(ProbeVideo(recovered.string()).decodesClean);
    EXPECT_TRUE(boxes.empty()) << "told on entering archive mode";
    for (int entered = 0; entered < 2; ++entered) {
        archive->SetActive(TRUE);
        loop.ProcessPending();
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(recovered.filename().string()), std::string::npos) << boxes[0];
    EXPECT_NE(boxes[0].find(fs::absolute(dir).lexically_normal().string()), std::string::npos)
        << boxes[0];
}

// Pictures coming faster than the recorder takes them are refused: the operator is told once
// per recording, and the keys act at once.
TEST_F(ArchiveRecordTest, FramesBeyondTheMemoryBoundAreToldOncePerRecording) {
    // Room for the first picture only: the frame it makes is held to build the next ones on.
    const std::uint64_t limit = std::uint64_t{745} * 550 * 4;
    ArchiveProbe(*archive).Recorder().SetMemoryLimit(limit);
    const std::string refusal = "Can Not Record Images Any More!";
    for (std::size_t recording = 1; recording <= 2; ++recording) {
        SCOPED_TRACE(recording);
        Click(Item(*archive, CArchiveDlg::IDC_RECORD));
        ASSERT_TRUE(archive->Session().IsRecording());
        Play(4000); // past a segment's end, a refusal for nearly every picture
        EXPECT_GT(ArchiveProbe(*archive).Recorder().GetLostFrames(), 4);
        Click(Item(*archive, CArchiveDlg::IDC_STOP));
        EXPECT_FALSE(archive->Session().IsRecording());
        EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_RECORD).GetCheck());
        FinishSaves();
        EXPECT_EQ(boxes, std::vector<std::string>(recording, refusal));
    }
    // Each recording kept its first frame; the segments after it got none.
    EXPECT_EQ(FrameCounts(recordDir), (std::vector<std::size_t>{1, 1}));
    EXPECT_LE(ArchiveProbe(*archive).Recorder().GetPeakHeldBytes(), limit);
}

} // namespace
