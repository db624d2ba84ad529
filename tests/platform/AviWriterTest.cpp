/*
 * Tests platform::AviWriter end to end, from the calls that build a file to how other readers see
 * the result. Each test opens a writer in a fresh temporary folder and uses Begin to declare one
 * video stream of 745x550 24-bit frames at 30 positions per second. It then writes samples at
 * rising positions and commits, recovers or abandons the file. The support AviReader reads the
 * files back: main header, legacy index, RIFF list, super index and standard indexes. Where asked,
 * ffmpeg and GStreamer probes read them too. The only shared state is the fixture folder, which is
 * made for each test and removed with its contents afterwards.
 */
#include "platform/AviWriter.h"

#include "support/AviReader.h"
#include "support/FfmpegProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;
using platform::AviWriter;

namespace {

constexpr LONG kWidth = 745;
constexpr LONG kHeight = 550;
// Bytes in one 24-bit row padded to a multiple of four: 745 * 3 = 2235, rounded up to 2236.
constexpr DWORD kRowBytes = 2236;
// 2236 * 550 = 1229800 bytes per frame, the figure the header and index checks below expect.
constexpr DWORD kImageBytes = kRowBytes * kHeight;
// Distance in positions between frames that WriteClip writes; the tests expect the nine positions
// in between to appear as empty samples.
constexpr DWORD kStep = 10;

// Header of an uncompressed 24-bit frame; a positive biHeight means bottom-up rows.
BITMAPINFOHEADER FrameHeader() {
    BITMAPINFOHEADER bih;
    bih.biSize = sizeof(BITMAPINFOHEADER);
    bih.biWidth = kWidth;
    bih.biHeight = kHeight;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    bih.biSizeImage = kImageBytes;
    return bih;
}

// Byte i is (7 * i + 31 * seed) mod 256, so pixels differ from seed to seed and each frame read
// back can be matched to the frame written.
std::vector<BYTE> FramePixels(int seed) {
    std::vector<BYTE> pixels(kImageBytes);
    for (DWORD i = 0; i < kImageBytes; ++i) {
        pixels[i] = static_cast<BYTE>((i * 7 + static_cast<DWORD>(seed) * 31) & 0xFF);
    }
    return pixels;
}

class AviWriterTest : public ::testing::Test {
protected:
    AviWriterTest() {
        std::random_device random;
        // A random suffix keeps test runs that happen at the same time out of each other's
        // folders.
        m_dir = fs::temp_directory_path() / ("tavorin-avi-" + std::to_string(random()));
        fs::create_directories(m_dir);
    }
    // Deletes the folder and everything in it, including any temporary or half-written file a
    // failing test leaves.
    ~AviWriterTest() override { fs::remove_all(m_dir); }

    // Opens a writer in the folder with the stream of the archive's recordings.
    static bool Begin(AviWriter& writer, const fs::path& dir) {
        platform::AviStreamInfo info;
        info.fccType = platform::streamtypeVIDEO;
        info.dwScale = 1;
        // dwRate / dwScale = 30 positions per second; the reader reports this as 1000000 / 30 =
        // 33333 microseconds per frame.
        info.dwRate = 30;
        info.dwSuggestedBufferSize = kImageBytes;
        info.rcFrame = CRect(0, 0, kWidth, kHeight);
        const BITMAPINFOHEADER bih = FrameHeader();
        // Write is only accepted after Open, CreateStream and SetFormat have all succeeded in this
        // order; the && chain stops at the first failure.
        return writer.Open(dir.string()) && writer.CreateStream(info) &&
               writer.SetFormat(&bih, sizeof(bih));
    }

    // Frames 0 to count - 1, kStep positions apart, into a file of the test's folder.
    static void WriteClip(AviWriter& writer, const fs::path& path, int count) {
        for (int i = 0; i < count; ++i) {
            const std::vector<BYTE> pixels = FramePixels(i);
            // Every frame is flagged as a key frame, at positions 0, 10, 20 and so on.
            ASSERT_TRUE(writer.Write(kStep * static_cast<DWORD>(i), pixels.data(), pixels.size(),
                                     platform::AVIIF_KEYFRAME));
        }
        // Commit gets only the file name; the finished file lands in the folder given to Open.
        ASSERT_EQ(writer.Commit(path.filename().string()), AviWriter::CommitResult::kDone);
    }

    // Directory order is unspecified, so callers compare this list only when it holds one file, or
    // compare its size.
    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            files.push_back(entry.path());
        }
        return files;
    }

    fs::path m_dir;
};

TEST_F(AviWriterTest, FramesSitTenPositionsApartAndEveryReaderAgrees) {
    // With one frame there are no gaps; with three frames, positions 1 to 9 and 11 to 19 are gaps.
    for (const int count : {1, 3}) {
        SCOPED_TRACE(count);
        const fs::path path = m_dir / ("clip" + std::to_string(count) + ".avi");
        AviWriter writer;
        ASSERT_TRUE(Begin(writer, m_dir));
        ASSERT_NO_FATAL_FAILURE(WriteClip(writer, path, count));

        const AviInfo avi = ReadAvi(path.string());
        ASSERT_TRUE(avi.ok) << avi.error;
        // Gaps count as samples: 10 * (count - 1) + 1 gives 1 position for one frame and 21 for
        // three.
        const DWORD positions = kStep * static_cast<DWORD>(count - 1) + 1;
        EXPECT_EQ(avi.microSecPerFrame, 33333u);
        EXPECT_EQ(avi.flags, platform::AVIF_HASINDEX);
        EXPECT_EQ(avi.streams, 1u);
        EXPECT_EQ(avi.totalFrames, positions);
        EXPECT_EQ(avi.width, 745u);
        EXPECT_EQ(avi.height, 550u);
        EXPECT_EQ(avi.fccType, "vids");
        EXPECT_EQ(avi.fccHandler, 0u);
        EXPECT_EQ(avi.streamFlags, 0u);
        EXPECT_EQ(avi.scale, 1u);
        EXPECT_EQ(avi.rate, 30u);
        EXPECT_EQ(avi.start, 0u);
        EXPECT_EQ(avi.length, positions);
        EXPECT_EQ(avi.suggestedBuffer, 1229800u);
        EXPECT_EQ(avi.quality, 0u);
        EXPECT_EQ(avi.sampleSize, 0u);
        EXPECT_EQ(std::vector<short>(avi.frame, avi.frame + 4),
                  (std::vector<short>{0, 0, 745, 550}));
        EXPECT_EQ(avi.formatSize, 40u);
        EXPECT_EQ(avi.format.biWidth, 745);
        EXPECT_EQ(avi.format.biHeight, 550);
        EXPECT_EQ(avi.format.biBitCount, 24);
        EXPECT_EQ(avi.format.biSizeImage, 1229800u);

        // Every position, empty ones included, has both a sample chunk and a legacy index entry.
        ASSERT_EQ(avi.samples.size(), positions);
        ASSERT_EQ(avi.index.size(), positions);
        // The test expects Frames() to give one entry per written frame, at that frame's position.
        const std::vector<AviSample> frames = avi.Frames();
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(frames[static_cast<std::size_t>(i)].position, kStep * static_cast<DWORD>(i));
            EXPECT_EQ(ReadAviSample(path.string(), frames[static_cast<std::size_t>(i)]),
                      FramePixels(i));
        }
        for (std::size_t p = 0; p < avi.index.size(); ++p) {
            const AviIndexEntry& e = avi.index[p];
            // Written frames sit at positions divisible by kStep; every other entry must be an
            // empty, unflagged filler.
            const bool isFrame = p % kStep == 0;
            // All chunks, empty ones too, carry the id of stream 0's uncompressed frames.
            EXPECT_EQ(e.ckid, "00db");
            EXPECT_EQ(e.flags, isFrame ? platform::AVIIF_KEYFRAME : 0u) << p;
            EXPECT_EQ(e.length, isFrame ? kImageBytes : 0u) << p;
            // Offsets count from the sample list's type and land on the chunk header.
            EXPECT_EQ(avi.moviTypeOffset + e.offset + 8, avi.samples[p].fileOffset) << p;
        }

        // ffmpeg must read and decode exactly count frames, although the file holds 21 samples for
        // three frames.
        const FfmpegProbe probe = ProbeVideo(path.string());
        EXPECT_TRUE(probe.ran);
        EXPECT_EQ(probe.streams, 1);
        EXPECT_EQ(probe.codec, "rawvideo");
        EXPECT_EQ(probe.pixelFormat, "bgr24");
        EXPECT_EQ(probe.width, 745);
        EXPECT_EQ(probe.height, 550);
        EXPECT_EQ(probe.frameRate, "30/1");
        EXPECT_EQ(probe.framesRead, count);
        EXPECT_TRUE(probe.decodesClean);
        EXPECT_EQ(probe.framesDecoded, count);
    }
}

// Past the RIFF limit (lowered here to about three frames) the samples go on in further RIFFs,
// each closed by a standard index the super index points at; the first keeps its legacy index.
TEST_F(AviWriterTest, FilesPastTheRiffLimitGoOnInFurtherRiffsThatEveryReaderFollows) {
    // 4 MiB holds about three 1229800-byte frames, so 11 frames spill into four RIFFs.
    constexpr std::uint64_t kLimit = 4 * 1024 * 1024;
    constexpr int kFrames = 11;
    const fs::path path = m_dir / "long.avi";
    AviWriter writer;
    // The limit is set before the file is opened.
    writer.SetRiffLimit(kLimit);
    ASSERT_TRUE(Begin(writer, m_dir));
    ASSERT_NO_FATAL_FAILURE(WriteClip(writer, path, kFrames));

    const AviInfo avi = ReadAvi(path.string());
    ASSERT_TRUE(avi.ok) << avi.error;
    // 10 * 10 + 1 = 101 positions.
    const DWORD positions = kStep * (kFrames - 1) + 1;
    ASSERT_EQ(avi.riffs.size(), 4u);
    for (const AviRiff& riff : avi.riffs) {
        // riff.size leaves out the 8-byte chunk header, so size + 8 is the RIFF's full length on
        // disk.
        EXPECT_LE(riff.size + 8u, kLimit) << riff.offset;
    }
    EXPECT_EQ(avi.length, positions);
    EXPECT_TRUE(avi.hasDmlh);
    EXPECT_EQ(avi.dmlhTotalFrames, positions);
    ASSERT_EQ(avi.samples.size(), positions);
    const std::vector<AviSample> frames = avi.Frames();
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(kFrames));
    for (int i = 0; i < kFrames; ++i) {
        const AviSample& frame = frames[static_cast<std::size_t>(i)];
        EXPECT_EQ(frame.position, kStep * static_cast<DWORD>(i));
        EXPECT_EQ(ReadAviSample(path.string(), frame), FramePixels(i)) << i;
    }

    // The legacy index and the main header's frame count cover the first RIFF alone.
    const std::uint64_t firstEnd = avi.riffs[0].offset + 8 + avi.riffs[0].size;
    // Counts the samples whose data starts inside the first RIFF; the legacy index and
    // dwTotalFrames must list exactly these.
    const auto inFirst = static_cast<std::size_t>(
        std::count_if(avi.samples.begin(), avi.samples.end(),
                      [&](const AviSample& sample) { return sample.fileOffset < firstEnd; }));
    EXPECT_EQ(avi.index.size(), inFirst);
    EXPECT_EQ(avi.totalFrames, inFirst);
    for (std::size_t p = 0; p < avi.index.size(); ++p) {
        EXPECT_EQ(avi.moviTypeOffset + avi.index[p].offset + 8, avi.samples[p].fileOffset) << p;
    }

    // One standard index per RIFF; together they list every sample where it is.
    ASSERT_EQ(avi.superIndex.size(), avi.riffs.size());
    ASSERT_EQ(avi.standardIndexOffsets.size(), avi.riffs.size());
    // The per-RIFF durations must add up to 101, so that no position is lost or counted in two
    // RIFFs.
    DWORD covered = 0;
    for (std::size_t r = 0; r < avi.superIndex.size(); ++r) {
        EXPECT_EQ(avi.superIndex[r].offset, avi.standardIndexOffsets[r]) << r;
        covered += avi.superIndex[r].duration;
    }
    EXPECT_EQ(covered, positions);
    ASSERT_EQ(avi.standardIndex.size(), avi.samples.size());
    for (std::size_t p = 0; p < avi.samples.size(); ++p) {
        EXPECT_EQ(avi.standardIndex[p].dataOffset, avi.samples[p].fileOffset) << p;
        EXPECT_EQ(avi.standardIndex[p].size, avi.samples[p].size) << p;
        // The key flag must be set exactly on the non-empty samples, which are the written frames.
        EXPECT_EQ(avi.standardIndex[p].key, avi.samples[p].size > 0) << p;
    }

    const FfmpegProbe probe = ProbeVideo(path.string());
    EXPECT_TRUE(probe.decodesClean);
    EXPECT_EQ(probe.framesRead, kFrames);
    EXPECT_EQ(probe.framesDecoded, kFrames);
    // GStreamer is optional: without it the test ends as skipped, after the ffmpeg checks have
    // already run.
    const GstreamerProbe gst = ProbeWithGstreamer(path.string());
    if (!gst.available) {
        GTEST_SKIP() << "gst-launch-1.0 with avidemux is not installed: GStreamer not asked";
    }
    EXPECT_TRUE(gst.clean);
    EXPECT_EQ(gst.buffers, kFrames);
}

// A crash leaves the unfinished file under its hidden name, its headers as last brought up to
// date. Recovery finishes it with every whole sample and names it after its intended name;
// files of processes still running are left alone.
TEST_F(AviWriterTest, UnfinishedFilesOfEndedProcessesAreRecoveredWithEveryWholeSample) {
    // A process id no system hands out: the file's maker has ended.
    const std::string ended = ".avi-2147483646-0-0";
    // One crash scenario: the RIFF limit, the frames written, when Flush last ran, a torn trailing
    // chunk, and how many frames recovery must yield.
    struct Crash {
        const char* what;
        std::uint64_t riffLimit;
        int frames;
        std::size_t flushedAfter; // frames written when the headers were last brought up to date
        std::vector<BYTE> tail;   // bytes of a sample cut short
        int recovered;            // frames in the recovered file; -1: no file
    };
    // In the first case a chunk id with two bytes of its size is appended, and recovery must drop
    // it. The second case flushes after all eight frames with a 4 MiB limit, so the headers
    // already span three RIFFs. The third never flushes, so recovery must rebuild everything from
    // the data. The fourth holds only an empty sample and must yield no file.
    const std::vector<Crash> crashes = {
        {"first RIFF, a sample cut short",
         AviWriter::kRiffLimit,
         3,
         2,
         {'0', '0', 'd', 'b', 9, 9},
         3},
        {"past two RIFF boundaries", 4 * 1024 * 1024, 8, 8, {}, 8},
        {"headers never brought up to date", AviWriter::kRiffLimit, 2, 0, {}, 2},
        {"no picture", AviWriter::kRiffLimit, 0, 0, {}, -1},
    };
    for (const Crash& crash : crashes) {
        SCOPED_TRACE(crash.what);
        // Each case gets its own subfolder, so recovery there sees only that case's files.
        const fs::path dir = m_dir / crash.what;
        fs::create_directories(dir);
        {
            AviWriter writer;
            writer.SetRiffLimit(crash.riffLimit);
            ASSERT_TRUE(Begin(writer, dir));
            // Recovery names the file after this intended name, with the suffix put before the
            // extension.
            writer.SetIntendedName("2026-12-10 09-00-29.avi");
            for (int i = 0; i < crash.frames; ++i) {
                const std::vector<BYTE> pixels = FramePixels(i);
                ASSERT_TRUE(writer.Write(kStep * static_cast<DWORD>(i), pixels.data(),
                                         pixels.size(), platform::AVIIF_KEYFRAME));
                if (static_cast<std::size_t>(i + 1) == crash.flushedAfter) {
                    ASSERT_TRUE(writer.Flush());
                }
            }
            if (crash.frames == 0) {
                // Zero-frame case: one empty sample at position 0, so the file exists but holds no
                // picture.
                ASSERT_TRUE(writer.Write(0, nullptr, 0, 0));
            }
            // What the crashed process left: this file as it is now, under that process's name.
            fs::copy_file(writer.TemporaryPath(), dir / ended);
            // Appends the torn chunk, as a write cut short by the crash would leave it; nothing is
            // appended when tail is empty.
            std::ofstream(dir / ended, std::ios::binary | std::ios::app)
                .write(reinterpret_cast<const char*>(crash.tail.data()),
                       static_cast<std::streamsize>(crash.tail.size()));
            // A file of this process, still being written, is left alone.
            const std::vector<std::string> names =
                AviWriter::RecoverUnfinished(dir.string(), " (recovered)");
            ASSERT_TRUE(fs::exists(writer.TemporaryPath()));
            if (crash.recovered < 0) {
                EXPECT_TRUE(names.empty());
            } else {
                EXPECT_EQ(names, std::vector<std::string>{"2026-12-10 09-00-29 (recovered).avi"});
            }
        }
        // The hidden file is gone in every case, whether or not it yielded a recovered file.
        EXPECT_FALSE(fs::exists(dir / ended));
        const fs::path path = dir / "2026-12-10 09-00-29 (recovered).avi";
        if (crash.recovered < 0) {
            // A file without pictures leaves nothing behind, not even an empty AVI.
            EXPECT_TRUE(fs::is_empty(dir));
            continue;
        }
        // Only the recovered file remains: the writer's temporary file went when the writer left
        // scope without a Commit.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
        const AviInfo avi = ReadAvi(path.string());
        ASSERT_TRUE(avi.ok) << avi.error;
        const std::vector<AviSample> frames = avi.Frames();
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(crash.recovered));
        for (std::size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].position, kStep * i);
            EXPECT_EQ(ReadAviSample(path.string(), frames[i]), FramePixels(static_cast<int>(i)));
        }
        // The recovered headers must match the samples actually present, whatever the headers said
        // at the last Flush.
        EXPECT_EQ(avi.length, avi.samples.size());
        EXPECT_EQ(avi.dmlhTotalFrames, avi.samples.size());
        EXPECT_EQ(avi.standardIndex.size(), avi.samples.size());
        EXPECT_EQ(avi.superIndex.size(), avi.riffs.size());
        const FfmpegProbe probe = ProbeVideo(path.string());
        EXPECT_TRUE(probe.decodesClean);
        EXPECT_EQ(probe.framesDecoded, crash.recovered);
    }
}

TEST_F(AviWriterTest, GapsOfAnyLengthBecomeEmptySamplesAndOddSamplesArePadded) {
    // No gap, the usual one, and gaps around and beyond what one write call takes.
    const std::vector<DWORD> positions = {0, 1, 11, 266, 267, 524, 1300};
    // Five bytes is an odd length, so each chunk needs a pad byte; the offset checks below would
    // fail if padding were missing or miscounted.
    const std::vector<BYTE> odd = {1, 2, 3, 4, 5};
    const fs::path path = m_dir / "gaps.avi";
    AviWriter writer;
    ASSERT_TRUE(Begin(writer, m_dir));
    for (const DWORD position : positions) {
        ASSERT_TRUE(writer.Write(position, odd.data(), odd.size(), platform::AVIIF_KEYFRAME));
    }
    ASSERT_EQ(writer.Commit(path.filename().string()), AviWriter::CommitResult::kDone);

    const AviInfo avi = ReadAvi(path.string());
    ASSERT_TRUE(avi.ok) << avi.error;
    // 1300 + 1 = 1301 samples, the last written position included.
    EXPECT_EQ(avi.length, positions.back() + 1);
    ASSERT_EQ(avi.samples.size(), positions.back() + 1);
    ASSERT_EQ(avi.index.size(), avi.samples.size());
    const std::vector<AviSample> frames = avi.Frames();
    ASSERT_EQ(frames.size(), positions.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].position, positions[i]);
        EXPECT_EQ(ReadAviSample(path.string(), frames[i]), odd);
    }
    for (std::size_t p = 0; p < avi.index.size(); ++p) {
        EXPECT_EQ(avi.moviTypeOffset + avi.index[p].offset + 8, avi.samples[p].fileOffset) << p;
    }
}

TEST_F(AviWriterTest, TheNameAppearsOnlyWhenTheFileIsCompleteAndIsNeverReplaced) {
    const fs::path path = m_dir / "2005-03-07 14-05-09.avi";
    const std::vector<BYTE> pixels = FramePixels(1);
    {
        AviWriter writer;
        ASSERT_TRUE(Begin(writer, m_dir));
        ASSERT_TRUE(writer.Write(0, pixels.data(), pixels.size(), platform::AVIIF_KEYFRAME));
        // Until Commit, the file exists only under its temporary name, in the same folder as its
        // final name.
        EXPECT_FALSE(fs::exists(path));
        EXPECT_EQ(fs::path(writer.TemporaryPath()).parent_path(), m_dir);
        ASSERT_EQ(writer.Commit(path.filename().string()), AviWriter::CommitResult::kDone);
    }
    EXPECT_EQ(Files(), std::vector<fs::path>{path});
    const auto firstSize = fs::file_size(path);

    // A second file for the same name keeps its temporary name until it is given another.
    AviWriter writer;
    ASSERT_TRUE(Begin(writer, m_dir));
    for (DWORD i = 0; i < 2; ++i) {
        ASSERT_TRUE(
            writer.Write(kStep * i, pixels.data(), pixels.size(), platform::AVIIF_KEYFRAME));
    }
    // Commit refuses a name already taken instead of overwriting it, and the first file keeps its
    // size.
    EXPECT_EQ(writer.Commit(path.filename().string()), AviWriter::CommitResult::kNameTaken);
    EXPECT_EQ(fs::file_size(path), firstSize);
    const fs::path other = m_dir / "2005-03-07 14-05-09 (2).avi";
    // A refused Commit leaves the writer usable; a second Commit with a free name succeeds.
    ASSERT_EQ(writer.Commit(other.filename().string()), AviWriter::CommitResult::kDone);
    EXPECT_EQ(ReadAvi(other.string()).Frames().size(), 2u);
    EXPECT_EQ(Files().size(), 2u);

    // An abandoned file leaves nothing behind.
    {
        AviWriter abandoned;
        ASSERT_TRUE(Begin(abandoned, m_dir));
        ASSERT_TRUE(abandoned.Write(0, pixels.data(), pixels.size(), platform::AVIIF_KEYFRAME));
    }
    // Destroying a writer without Commit removes its temporary file.
    EXPECT_EQ(Files().size(), 2u);
}

TEST_F(AviWriterTest, RefusalsOfTheDiskFailTheFileAndKeepWhatIsThere) {
    const std::vector<BYTE> pixels = FramePixels(2);
    const fs::path kept = m_dir / "kept.avi";
    {
        AviWriter writer;
        ASSERT_TRUE(Begin(writer, m_dir));
        ASSERT_TRUE(writer.Write(0, pixels.data(), pixels.size(), platform::AVIIF_KEYFRAME));
        ASSERT_EQ(writer.Commit(kept.filename().string()), AviWriter::CommitResult::kDone);
    }

    // A file-size limit of 3 MB: the third frame does not fit.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // With a 3 MiB cap, two frames (2459600 bytes plus headers) fit, but the third would reach
    // about 3.69 MB.
    small.rlim_cur = 3 * 1024 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool wrote = true;
    int error = 0;
    {
        AviWriter writer;
        ASSERT_TRUE(Begin(writer, m_dir));
        // The loop stops at the first refused Write.
        for (DWORD i = 0; i < 3 && wrote; ++i) {
            wrote = writer.Write(kStep * i, pixels.data(), pixels.size(), platform::AVIIF_KEYFRAME);
        }
        // LastError keeps the errno of the refused write.
        error = writer.LastError();
    }
    // The old limit is restored before the checks, so later file work in the process is not
    // capped.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(error, EFBIG);
    // The failed file is removed, and the file committed before stays as it was.
    EXPECT_EQ(Files(), std::vector<fs::path>{kept});
    EXPECT_TRUE(ProbeVideo(kept.string()).decodesClean);

    // A folder that takes no files (not even from root), and one that does not exist.
    for (const fs::path& folder : {fs::path("/proc"), m_dir / "missing"}) {
        AviWriter writer;
        // /proc refuses new files for any user, root included; the missing folder fails because it
        // does not exist.
        EXPECT_FALSE(writer.Open(folder.string())) << folder;
        EXPECT_NE(writer.LastError(), 0);
    }
}

TEST_F(AviWriterTest, WritesOutOfOrderOrBeforeTheFormatAreRefused) {
    const std::vector<BYTE> pixels = FramePixels(3);
    AviWriter writer;
    ASSERT_TRUE(writer.Open(m_dir.string()));
    // Write is refused before CreateStream and SetFormat have run.
    EXPECT_FALSE(writer.Write(0, pixels.data(), pixels.size(), platform::AVIIF_KEYFRAME));
    // Discard resets the writer, so Begin can open it again.
    writer.Discard();
    ASSERT_TRUE(Begin(writer, m_dir));
    ASSERT_TRUE(writer.Write(10, pixels.data(), pixels.size(), platform::AVIIF_KEYFRAME));
    // A position below the last written one is refused, and the next line shows the writer still
    // accepts a later position afterwards.
    EXPECT_FALSE(writer.Write(5, pixels.data(), pixels.size(), platform::AVIIF_KEYFRAME));
    EXPECT_TRUE(writer.Write(11, pixels.data(), pixels.size(), platform::AVIIF_KEYFRAME));
}

} // namespace
