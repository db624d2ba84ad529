/*
 * Exercises CAviRecorder, which takes pictures stamped with capture times through QueueFrame or
 * QueueDrawn and, on each StartSave, writes the pictures handed over so far into an AVI file in
 * the capture folder. Each test calls StartCapture first, queues pictures, then calls StopCapture
 * and WaitIdle before reading the files back with ReadAvi and ReadAviSample. The fixture's
 * notification callback records every note and can block a save at its start, which lets a test
 * make the recorder fall behind on purpose. Each small picture carries a serial number in its
 * top-left pixel, so every stored frame shows which picture it came from.
 */
#include "archive/AviRecorder.h"

#include "platform/DibBits.h"
#include "support/AviReader.h"
#include "support/FfmpegProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Pictures handed over a tenth of a second apart sit three stream positions apart.
constexpr int kPictureMs = 100;
// At 30 positions a second, the rate the ffmpeg probe confirms below, 100 ms spans 3 positions, so
// the fifth picture of a segment sits at position 15.
constexpr std::size_t kPositionsApart = 3;

// Times are absolute, but positions count from a segment's first picture: serial 150 is at 15000
// ms, yet it opens segment 1 at position 0.
std::int64_t AtMs(int serial) {
    return std::int64_t{serial} * kPictureMs;
}

// 16 pixels at 3 bytes each make 48-byte rows, already a multiple of 4, so these frames carry no
// row padding.
constexpr int kSmallWidth = 16;
constexpr int kSmallHeight = 8;

// A small picture whose top-left pixels carry a serial number.
std::unique_ptr<CBitmap> NumberedPicture(int serial, int width = kSmallWidth,
                                         int height = kSmallHeight) {
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->CreateBitmap(width, height, 24);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(bitmap.get());
    dc.FillSolidRect(CRect(0, 0, width, height), RGB(40, 80, 120));
    // The serial is split low byte first into red, green and blue: serial 300 becomes RGB(44, 1,
    // 0). Serials up to 2^24 - 1 fit.
    dc.SetPixel(0, 0,
                RGB(static_cast<BYTE>(serial), static_cast<BYTE>(serial >> 8),
                    static_cast<BYTE>(serial >> 16)));
    return bitmap;
}

// The serial of a stored frame: the top row is the last of the bottom-up rows.
int SerialOf(const std::vector<BYTE>& rows, int width, int height) {
    // With 8 rows of 48 bytes, the top row starts at byte 7 * 48 = 336.
    const std::size_t top = static_cast<std::size_t>(height - 1) * DibRowBytes(width);
    // DIB pixels are stored blue, green, red, so the red byte at offset 2 holds the serial's low
    // byte.
    return rows[top + 2] | (rows[top + 1] << 8) | (rows[top] << 16);
}

class AviRecorderTest : public ::testing::Test {
protected:
    // The callback appends each note before it waits, so a held save's start is already visible in
    // m_notes. On kNoteSaveStarted it blocks until m_bHoldSaves is false; the wait predicate
    // covers a release that comes before the wait.
    AviRecorderTest()
        : m_recorder([this](UINT note, WPARAM wParam, LPARAM lParam) {
              {
                  const std::lock_guard<std::mutex> hold(m_notesLock);
                  m_notes.push_back({note, wParam, lParam});
              }
              if (note == CAviRecorder::kNoteSaveStarted) {
                  std::unique_lock<std::mutex> gate(m_gateLock);
                  m_gateOpened.wait(gate, [this] { return !m_bHoldSaves; });
              }
          }) {
        std::random_device random;
        // A random suffix keeps concurrent or leftover runs apart in the shared temp folder.
        m_dir = fs::temp_directory_path() / ("tavorin-rec-" + std::to_string(random()));
        fs::create_directories(m_dir);
        // A 4 GiB bound refuses no picture in these tests; only the bound test lowers it.
        m_recorder.SetMemoryLimit(std::uint64_t{1} << 32);
    }
    ~AviRecorderTest() override {
        // Releasing held saves comes first: a save still waiting in the callback would otherwise
        // keep WaitIdle from ever returning.
        HoldSaves(false);
        m_recorder.StopCapture();
        m_recorder.WaitIdle();
        fs::remove_all(m_dir);
    }

    struct NoteSeen {
        UINT note;
        WPARAM wParam;
        LPARAM lParam;
    };

    // While held, a save that starts waits before it takes its list.
    void HoldSaves(bool hold) {
        {
            const std::lock_guard<std::mutex> gate(m_gateLock);
            m_bHoldSaves = hold;
        }
        // Notifying after the lock is released is enough, because the waiter rechecks m_bHoldSaves
        // under m_gateLock.
        m_gateOpened.notify_all();
    }

    std::vector<NoteSeen> Notes(UINT which) {
        // The callback can append at any moment, so the copy is made under the same lock.
        const std::lock_guard<std::mutex> hold(m_notesLock);
        std::vector<NoteSeen> seen;
        std::copy_if(m_notes.begin(), m_notes.end(), std::back_inserter(seen),
                     [&](const NoteSeen& n) { return n.note == which; });
        return seen;
    }

    std::vector<fs::path> AviFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            files.push_back(entry.path());
        }
        // Sorting is by plain character order, so "segment 10.avi" comes before "segment 2.avi".
        // The tests therefore take the segment number from the name instead of relying on
        // position.
        std::sort(files.begin(), files.end());
        return files;
    }

    std::vector<std::size_t> FrameCountsOf(const std::vector<std::string>& names) const {
        std::vector<std::size_t> counts;
        for (const std::string& name : names) {
            // The counts come back in the order of names, one per file.
            counts.push_back(ReadAvi((m_dir / name).string()).Frames().size());
        }
        return counts;
    }

    std::mutex m_notesLock;
    // Guarded by m_notesLock.
    std::vector<NoteSeen> m_notes;
    std::mutex m_gateLock;
    std::condition_variable m_gateOpened;
    // Guarded by m_gateLock and read by the callback's wait.
    bool m_bHoldSaves = false;
    // Declared after the locks and condition variable the callback uses, so it is destroyed before
    // them.
    CAviRecorder m_recorder;
    fs::path m_dir;
};

TEST_F(AviRecorderTest, EveryCaptureRacingSwapsAndSavesLandsInExactlyOneFile) {
    constexpr int kCaptures = 3000;
    constexpr int kCapturesPerSave = 150;
    m_recorder.StartCapture(m_dir.string());
    int saves = 0;
    for (int serial = 0; serial < kCaptures; ++serial) {
        ASSERT_TRUE(m_recorder.QueueFrame(NumberedPicture(serial), AtMs(serial)));
        // The save requests come after serials 149, 299 and so on, so each of the 20 saves should
        // take exactly 150 pictures and the last leaves nothing.
        if (serial % kCapturesPerSave == kCapturesPerSave - 1) {
            m_recorder.StartSave("segment " + std::to_string(saves++) + ".avi");
            m_recorder.ReapWorkers();
        }
    }
    m_recorder.StopCapture();
    m_recorder.WaitIdle();

    // A save takes exactly the pictures handed over before it was asked for.
    std::map<int, int> seen;
    int frames = 0;
    for (const fs::path& file : AviFiles()) {
        const AviInfo avi = ReadAvi(file.string());
        ASSERT_TRUE(avi.ok) << file << ": " << avi.error;
        // "segment " is 8 characters long, so the stem "segment 12" yields 12.
        const int segment = std::stoi(file.stem().string().substr(8));
        const std::vector<AviSample> samples = avi.Frames();
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(kCapturesPerSave)) << file;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Positions run 0, 3, 6, and so on.
            EXPECT_EQ(samples[i].position, kPositionsApart * i) << file;
            const int serial =
                SerialOf(ReadAviSample(file.string(), samples[i]), kSmallWidth, kSmallHeight);
            // Frame 5 of segment 2 must show serial 2 * 150 + 5 = 305.
            EXPECT_EQ(serial, segment * kCapturesPerSave + static_cast<int>(i)) << file;
            ++seen[serial];
            ++frames;
        }
    }
    EXPECT_EQ(frames, kCaptures);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kCaptures));
    // Together with the counts above, every serial appears once: none is lost or duplicated.
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](const auto& s) { return s.second == 1; }));
    EXPECT_EQ(m_recorder.GetLostFrames(), 0);
    // Saves run in the order asked for, each reporting its end.
    EXPECT_EQ(Notes(CAviRecorder::kNoteSaveStarted).size(), static_cast<std::size_t>(saves));
    EXPECT_EQ(Notes(CAviRecorder::kNoteSaveFinished).size(), static_cast<std::size_t>(saves));
}

TEST_F(AviRecorderTest, AWorkerThatFallsBehindSaysSoAndWhenItHasCaughtUp) {
    m_recorder.StartCapture(m_dir.string());
    ASSERT_TRUE(m_recorder.QueueFrame(NumberedPicture(0), AtMs(0)));
    // Pictures handed over after the save was asked for wait until it has taken its list.
    HoldSaves(true);
    m_recorder.StartSave("first.avi");
    for (int serial = 1; serial <= 8; ++serial) {
        ASSERT_TRUE(m_recorder.QueueFrame(NumberedPicture(serial), AtMs(serial)));
    }
    // The held save still has pictures waiting behind it, so the recorder reports that it is
    // behind, and no catch-up note has been sent yet.
    EXPECT_TRUE(m_recorder.IsBehind());
    EXPECT_TRUE(Notes(CAviRecorder::kNoteCaughtUp).empty());

    HoldSaves(false);
    m_recorder.StopCapture();
    // A save asked for after StopCapture still receives the eight pictures queued while the first
    // save was held.
    m_recorder.StartSave("second.avi");
    m_recorder.WaitIdle();
    EXPECT_FALSE(m_recorder.IsBehind());
    // Exactly one catch-up note is sent for the single spell of falling behind.
    EXPECT_EQ(Notes(CAviRecorder::kNoteCaughtUp).size(), 1u);
    // Holding back delayed pictures; none was lost.
    const std::vector<fs::path> files = AviFiles();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(ReadAvi(files[0].string()).Frames().size(), 1u);
    EXPECT_EQ(ReadAvi(files[1].string()).Frames().size(), 8u);
    EXPECT_EQ(m_recorder.GetLostFrames(), 0);
}

TEST_F(AviRecorderTest, RecordingsStartedAgainAtOnceLoseNothing) {
    constexpr int kRecordings = 40;
    constexpr int kFramesEach = 3;
    int serial = 0;
    for (int r = 0; r < kRecordings; ++r) {
        m_recorder.StartCapture(m_dir.string());
        for (int i = 0; i < kFramesEach; ++i) {
            ASSERT_TRUE(m_recorder.QueueFrame(NumberedPicture(serial), AtMs(serial)));
            ++serial;
        }
        m_recorder.StopCapture();
        m_recorder.StartSave("take " + std::to_string(r) + ".avi");
        m_recorder.ReapWorkers();
    }
    m_recorder.WaitIdle();
    std::map<int, int> seen;
    for (const fs::path& file : AviFiles()) {
        const AviInfo avi = ReadAvi(file.string());
        // "take " is 5 characters long, so "take 12" yields 12.
        const int take = std::stoi(file.stem().string().substr(5));
        const std::vector<AviSample> samples = avi.Frames();
        ASSERT_EQ(samples.size(), static_cast<std::size_t>(kFramesEach)) << file;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const int s =
                SerialOf(ReadAviSample(file.string(), samples[i]), kSmallWidth, kSmallHeight);
            EXPECT_EQ(s, take * kFramesEach + static_cast<int>(i));
            ++seen[s];
        }
    }
    // 40 takes of 3 pictures give 120 distinct serials.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kRecordings * kFramesEach));
}

TEST_F(AviRecorderTest, ARecordedFileIsTheArchiveFrameFormatAndDecodes) {
    m_recorder.StartCapture(m_dir.string());
    for (int serial = 1; serial <= 3; ++serial) {
        ASSERT_TRUE(m_recorder.QueueFrame(
            NumberedPicture(serial, CAviRecorder::kFrameWidth, CAviRecorder::kFrameHeight),
            AtMs(serial)));
    }
    m_recorder.StopCapture();
    m_recorder.StartSave("2005-03-07 14-05-09.avi");
    m_recorder.WaitIdle();

    const fs::path file = m_dir / "2005-03-07 14-05-09.avi";
    const AviInfo avi = ReadAvi(file.string());
    ASSERT_TRUE(avi.ok) << avi.error;
    EXPECT_EQ(avi.format.biSize, 40u);
    // The frame is 745 pixels wide, so each row holds 2235 bytes, padded to 2236; 2236 * 550 =
    // 1229800 is biSizeImage.
    EXPECT_EQ(avi.format.biWidth, 745);
    EXPECT_EQ(avi.format.biHeight, 550);
    EXPECT_EQ(avi.format.biPlanes, 1);
    EXPECT_EQ(avi.format.biBitCount, 24);
    EXPECT_EQ(avi.format.biSizeImage, 1229800u);
    EXPECT_EQ(avi.format.biClrUsed, 0u);
    EXPECT_EQ(avi.suggestedBuffer, 1229800u);
    ASSERT_EQ(avi.Frames().size(), 3u);
    const std::vector<BYTE> rows = ReadAviSample(file.string(), avi.Frames()[2]);
    // The serial is read from the top row, which starts at byte 549 * 2236.
    EXPECT_EQ(SerialOf(rows, 745, 550), 3);
    // Byte 0 is the bottom-left pixel of the fill RGB(40, 80, 120); DIBs store blue first.
    EXPECT_EQ(rows[0], 120);  // blue first
    EXPECT_EQ(rows[2235], 0); // the row's padding byte

    const FfmpegProbe probe = ProbeVideo(file.string());
    EXPECT_EQ(probe.streams, 1);
    EXPECT_EQ(probe.codec, "rawvideo");
    EXPECT_EQ(probe.pixelFormat, "bgr24");
    EXPECT_EQ(probe.frameRate, "30/1");
    EXPECT_TRUE(probe.decodesClean);
    EXPECT_EQ(probe.framesDecoded, 3);
}

// A frame sits at its capture time since its segment began, 30 positions a second; pictures
// of one position make one frame, the last of them.
TEST_F(AviRecorderTest, FramesSitAtTheirCaptureTimeAndPicturesOfOnePositionMerge) {
    struct Segment {
        std::vector<std::int64_t> ms; // capture times of its pictures
        std::vector<DWORD> positions; // of its frames
        std::vector<int> pictures;    // the picture (index into ms) each frame shows
    };
    // A picture's position is its offset from the segment's first picture, times 30, divided by
    // 1000 and rounded down. In segment 0, 5010 ms gives 0.3, so position 0, and merges with the
    // picture at 5000. Then 6010 and 6033 (30.99) join 6000 at 30, while 6034 (31.02) starts
    // position 31. In segment 1, 9500 and 9501 both fall on 15.
    const std::vector<Segment> segments = {
        {{5000, 5010, 5040, 5100, 5101, 6000, 6010, 6033, 6034},
         {0, 1, 3, 30, 31},
         {1, 2, 4, 7, 8}},
        // The next segment counts from its own first picture.
        {{9000, 9500, 9501}, {0, 15}, {0, 2}},
    };
    m_recorder.StartCapture(m_dir.string());
    int serial = 0;
    std::vector<int> firstSerial;
    for (std::size_t s = 0; s < segments.size(); ++s) {
        // Frame pictures are indexed within their segment, so each segment's first serial is kept
        // for the comparison.
        firstSerial.push_back(serial);
        for (const std::int64_t ms : segments[s].ms) {
            ASSERT_TRUE(m_recorder.QueueFrame(NumberedPicture(serial++), ms));
        }
        // The next segment's pictures follow at once, with no wait for this save.
        m_recorder.StartSave("segment " + std::to_string(s) + ".avi");
    }
    m_recorder.StopCapture();
    m_recorder.WaitIdle();
    for (std::size_t s = 0; s < segments.size(); ++s) {
        SCOPED_TRACE(s);
        const fs::path file = m_dir / ("segment " + std::to_string(s) + ".avi");
        const std::vector<AviSample> frames = ReadAvi(file.string()).Frames();
        ASSERT_EQ(frames.size(), segments[s].positions.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].position, segments[s].positions[i]) << i;
            EXPECT_EQ(SerialOf(ReadAviSample(file.string(), frames[i]), kSmallWidth, kSmallHeight),
                      firstSerial[s] + segments[s].pictures[i])
                << i;
        }
    }
    EXPECT_EQ(m_recorder.GetLostFrames(), 0);
}

// The window ends capture, then the segment: the worker may end in between, and the frame
// still waiting for a later picture must go into the file all the same.
TEST_F(AviRecorderTest, ASegmentEndedAfterTheWorkerHasEndedKeepsItsLastFrame) {
    m_recorder.StartCapture(m_dir.string());
    for (int serial = 0; serial < 2; ++serial) {
        ASSERT_TRUE(m_recorder.QueueFrame(NumberedPicture(serial), AtMs(serial)));
    }
    m_recorder.StopCapture();
    m_recorder.WaitIdle(); // the worker has ended
    m_recorder.StartSave("late.avi");
    m_recorder.WaitIdle();
    const fs::path file = m_dir / "late.avi";
    const std::vector<AviSample> frames = ReadAvi(file.string()).Frames();
    ASSERT_EQ(frames.size(), 2u);
    // The second frame was the one still waiting for a later picture when the worker ended.
    EXPECT_EQ(SerialOf(ReadAviSample(file.string(), frames[1]), kSmallWidth, kSmallHeight), 1);
    EXPECT_EQ(m_recorder.GetLostFrames(), 0);
}

TEST_F(AviRecorderTest, SameNameFilesAreNumberedAndAnEmptySegmentLeavesNoFile) {
    m_recorder.StartCapture(m_dir.string());
    for (int segment = 0; segment < 3; ++segment) {
        ASSERT_TRUE(m_recorder.QueueFrame(NumberedPicture(segment), AtMs(segment)));
        // Each of the three saves asks for the same name, so the recorder must number the
        // duplicates.
        m_recorder.StartSave("2005-03-07 14-05-09.avi");
    }
    m_recorder.StopCapture();
    m_recorder.WaitIdle();
    // Every picture is already saved, so this save has nothing to write.
    m_recorder.StartSave("2005-03-07 14-05-10.avi");
    m_recorder.WaitIdle();

    std::vector<std::string> names;
    int frames = 0;
    for (const fs::path& file : AviFiles()) {
        names.push_back(file.filename().string());
        frames += static_cast<int>(ReadAvi(file.string()).Frames().size());
    }
    EXPECT_EQ(frames, 3);
    // A space sorts before '.', so the numbered names come before the plain one. That the plain
    // name is also last shows no file was written under the second name.
    EXPECT_EQ(names.front(), "2005-03-07 14-05-09 (2).avi");
    EXPECT_EQ(names.back(), "2005-03-07 14-05-09.avi");
    const auto finished = Notes(CAviRecorder::kNoteSaveFinished);
    // Four finish notes are expected: three for the written files and one for the empty save.
    ASSERT_EQ(finished.size(), 4u);
    EXPECT_EQ(finished.back().wParam, CAviRecorder::kNothingToSave);
}

TEST_F(AviRecorderTest, FramesGoToDiskAndTheQueueBoundRefusesPicturesBeyondIt) {
    std::size_t blockBytes = 0;
    const auto block = CAviRecorder::MakeDib(
        *NumberedPicture(0, CAviRecorder::kFrameWidth, CAviRecorder::kFrameHeight), 24,
        &blockBytes);
    // 40 header bytes plus 1229800 pixel bytes.
    ASSERT_EQ(blockBytes, 1229840u);
    // Room for one picture on its way and the frame built on: a stored frame holds nothing.
    const std::uint64_t pictureBytes =
        std::uint64_t{CAviRecorder::kFrameWidth} * CAviRecorder::kFrameHeight * 4;
    // 745 * 550 * 4 = 1639000 bytes for a picture, plus 1229840 for the frame block, gives a bound
    // of 2868840 bytes. A second picture in flight would exceed it.
    m_recorder.SetMemoryLimit(pictureBytes + blockBytes);
    m_recorder.StartCapture(m_dir.string());
    for (int serial = 0; serial < 6; ++serial) {
        ASSERT_TRUE(m_recorder.QueueFrame(
            NumberedPicture(serial, CAviRecorder::kFrameWidth, CAviRecorder::kFrameHeight),
            AtMs(serial)));
        // Waiting after each picture lets every one be stored before the next arrives, so the
        // first six never meet the bound.
        m_recorder.WaitIdle();
    }
    // Handed over faster than they are stored, the pictures beyond the bound are refused.
    HoldSaves(true);
    m_recorder.StartSave("held.avi");
    int refused = 0;
    for (int serial = 6; serial < 9; ++serial) {
        // With the save held, picture 6 fits beside the frame being built on; pictures 7 and 8
        // exceed the bound and are refused.
        refused += m_recorder.QueueFrame(NumberedPicture(serial, CAviRecorder::kFrameWidth,
                                                         CAviRecorder::kFrameHeight),
                                         AtMs(serial))
                       ? 0
                       : 1;
    }
    HoldSaves(false);
    m_recorder.StopCapture();
    m_recorder.StartSave("next.avi");
    m_recorder.WaitIdle();
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(m_recorder.GetLostFrames(), 2);
    EXPECT_EQ(Notes(CAviRecorder::kNoteFrameRefused).size(), 2u);
    EXPECT_LE(m_recorder.GetPeakHeldBytes(), m_recorder.GetMemoryLimit());
    // held.avi gets serials 0 to 5; next.avi gets only serial 6, the one accepted while the save
    // was held.
    EXPECT_EQ(FrameCountsOf({"held.avi", "next.avi"}), (std::vector<std::size_t>{6, 1}));
}

TEST_F(AviRecorderTest, AFolderThatTakesNoFileLosesTheSegmentAndSaysSo) {
    // The "gone" subfolder is never created, so no file can be made in it.
    m_recorder.StartCapture((m_dir / "gone").string());
    for (int serial = 0; serial < 4; ++serial) {
        ASSERT_TRUE(m_recorder.QueueFrame(NumberedPicture(serial), AtMs(serial)));
    }
    m_recorder.StopCapture();
    m_recorder.StartSave("a.avi");
    m_recorder.WaitIdle();
    const auto finished = Notes(CAviRecorder::kNoteSaveFinished);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].wParam, CAviRecorder::kSaveFailed);
    // lParam carries the number of frames lost with the segment: all four.
    EXPECT_EQ(finished[0].lParam, 4);
    EXPECT_EQ(m_recorder.GetLostFrames(), 4);
    EXPECT_TRUE(AviFiles().empty());
}

} // namespace

// A picture that carries only the rectangles drawn since the one before makes the frame a
// whole picture would have made; one dropped by the memory bound asks for a whole one next.
TEST_F(AviRecorderTest, PicturesCarryingOnlyTheirDrawnAreasMakeWholeFrames) {
    // 21 pixels at 3 bytes each make 63 bytes, padded to 64 per row.
    constexpr int kWidth = 21; // rows with padding
    constexpr int kHeight = 9;
    CBitmap shown;
    ASSERT_TRUE(shown.CreateBitmap(kWidth, kHeight, 32));
    CDC shownDC;
    shownDC.CreateCompatibleDC(nullptr);
    shownDC.SelectObject(&shown);
    // A fixed seed gives the same colours on every run.
    std::mt19937 random(17);
    const auto colour = [&] { return static_cast<COLORREF>(random() & 0xFFFFFF); };
    shownDC.FillSolidRect(CRect(0, 0, kWidth, kHeight), colour());
    // The shown picture is read back as a bottom-up 24-bit DIB, the same layout as the stored
    // frames.
    BITMAPINFOHEADER bih{};
    bih.biWidth = kWidth;
    bih.biHeight = kHeight;
    bih.biBitCount = 24;
    std::vector<std::vector<BYTE>> expected;
    const auto hand = [&](const std::vector<CRect>* drawn) {
        // Only the drawn areas are copied; the rest of the picture is stale.
        auto picture = std::make_unique<CBitmap>();
        picture->CreateBitmap(kWidth, kHeight, 32);
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        dc.SelectObject(picture.get());
        // Magenta marks the stale area: any stale pixel that leaked into a frame would make it
        // differ from the expected rows.
        dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), RGB(255, 0, 255));
        for (const CRect& r :
             drawn != nullptr ? *drawn : std::vector<CRect>{CRect(0, 0, kWidth, kHeight)}) {
            dc.BitBlt(r.left, r.top, r.Width(), r.Height(), &shownDC, r.left, r.top, SRCCOPY);
        }
        std::vector<BYTE> rows(DibRowBytes(kWidth) * kHeight);
        GetDIBits(shown, 0, kHeight, rows.data(), bih);
        expected.push_back(std::move(rows));
        // Pushing first makes the first picture fall at 100 ms. Pictures lie 3 positions apart, so
        // none merge and each gives its own frame.
        const std::int64_t at = AtMs(static_cast<int>(expected.size()));
        return drawn != nullptr ? m_recorder.QueueDrawn(std::move(picture), *drawn, at)
                                : m_recorder.QueueFrame(std::move(picture), at);
    };
    m_recorder.StartCapture(m_dir.string());
    // Before any picture there is no frame to build on, so the recorder wants a whole one.
    EXPECT_TRUE(m_recorder.WantsWholePicture());
    ASSERT_TRUE(hand(nullptr));
    EXPECT_FALSE(m_recorder.WantsWholePicture());
    const std::vector<std::vector<CRect>> steps = {
        {CRect(0, 0, 1, 1)},
        {},                                                         // nothing drawn since
        {CRect(3, 2, 9, 7), CRect(15, 0, 21, 9)},                   // apart, last column
        {CRect(-4, -4, 5, 3), CRect(18, 6, 40, 20)},                // reaching past the edges
        {CRect(0, 8, 21, 9), CRect(2, 2, 6, 6), CRect(4, 4, 8, 8)}, // overlapping
    };
    for (const std::vector<CRect>& drawn : steps) {
        for (const CRect& r : drawn) {
            shownDC.FillSolidRect(r, colour());
        }
        ASSERT_TRUE(hand(&drawn));
    }
    m_recorder.StartSave("drawn.avi");
    m_recorder.StopCapture();
    m_recorder.WaitIdle();
    const std::vector<fs::path> files = AviFiles();
    ASSERT_EQ(files.size(), 1u);
    const AviInfo avi = ReadAvi(files[0].string());
    ASSERT_TRUE(avi.ok) << avi.error;
    const std::vector<AviSample> samples = avi.Frames();
    // One frame per picture, including the step where nothing was drawn, which must repeat the
    // frame before it.
    ASSERT_EQ(samples.size(), expected.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        EXPECT_EQ(ReadAviSample(files[0].string(), samples[i]), expected[i]) << "frame " << i;
    }

    // A bound of 0 refuses every picture; after a refused drawn picture, the next one must be
    // whole again.
    m_recorder.SetMemoryLimit(0);
    m_recorder.StartCapture(m_dir.string());
    EXPECT_FALSE(m_recorder.QueueDrawn(NumberedPicture(0), {CRect(0, 0, 1, 1)}, AtMs(0)));
    EXPECT_TRUE(m_recorder.WantsWholePicture());
}
