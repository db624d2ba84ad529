#pragma once
// The worker side of the archive's AVI recording. The window hands pictures of its picture area
// over a short queue to the capture worker, which packs each into a 24-bit frame and writes it
// at once into the file of the segment under way. When the window ends a segment, the worker
// finishes that file under the segment's name once every picture handed over before has gone
// into it; later pictures go into the next file. A recording thus holds a few pictures in
// memory, never a segment. No worker touches a window: what the window must learn is handed to
// the notifier, which posts it to the user-interface thread.

#include "platform/Gdi.h"
#include "platform/Types.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {
class AviWriter;
}

class CAviRecorder {
public:
    static constexpr int kFrameWidth = 745;
    static constexpr int kFrameHeight = 550;
    // 30 stream positions a second; a frame sits at the position of its capture time since
    // its segment began.
    static constexpr DWORD kStreamRate = 30;
    static constexpr DWORD kStreamScale = 1;
    static constexpr std::int64_t kMsPerSecond = 1000;
    // The headers of a file being written are brought up to date this often.
    static constexpr std::int64_t kFlushMs = 1000;
    // Pictures on their way to the capture worker may hold this much memory.
    static constexpr std::uint64_t kDefaultMemoryLimit = std::uint64_t{48} << 20;

    // What the workers report, with the notifier's first argument.
    static constexpr UINT kNoteSaveStarted = 1;
    static constexpr UINT kNoteSaveFinished = 2; // wParam: SaveResult, lParam: frames lost
    static constexpr UINT kNoteFrameRefused = 3; // the queue's memory bound is full
    static constexpr UINT kNoteCaughtUp = 4;     // after IsBehind: a picture was stored
    static constexpr UINT kNoteWriteFailed = 5;  // the segment's file takes no more frames
    static constexpr UINT kNoteLast = kNoteWriteFailed;
    enum SaveResult : WPARAM { kSaved = 0, kNothingToSave = 1, kSaveFailed = 2 };

    // Called on worker threads; must only hand the note over.
    using Notifier = std::function<void(UINT note, WPARAM wParam, LPARAM lParam)>;

    // A packed frame: the 40-byte header, the colour table and the rows, in one block.
    using FrameBlock = std::unique_ptr<BYTE[]>;

    explicit CAviRecorder(Notifier notifier);
    ~CAviRecorder();
    CAviRecorder(const CAviRecorder&) = delete;
    CAviRecorder& operator=(const CAviRecorder&) = delete;

    // Most bytes of pictures on their way to the capture worker.
    void SetMemoryLimit(std::uint64_t bytes);
    std::uint64_t GetMemoryLimit() const;

    // User-interface thread. Starts the capture worker of a recording whose files go to folder.
    void StartCapture(const std::string& folder);
    // A bitmap of the frame size to capture into: one the capture worker is done with when
    // there is one, so that capturing allocates nothing; null when memory is short.
    std::unique_ptr<CBitmap> TakePicture();
    // TRUE while the capture worker holds as many pictures as are kept for reuse: a capture
    // that can wait should, rather than make the worker's backlog longer. The worker then
    // sends kNoteCaughtUp once it has stored one.
    BOOL IsBehind();
    // TRUE when the next picture handed over must hold the whole frame: the capture worker has
    // no frame of this recording to build on, or a picture was dropped since.
    BOOL WantsWholePicture() const;
    // Hands a picture of the window, captured at msCaptured (milliseconds of a steady clock), to
    // the capture worker. FALSE when no capture worker runs or the memory bound leaves no room
    // (the picture is dropped and counted). Pictures within one stream position of their
    // segment make one frame.
    BOOL QueueFrame(std::unique_ptr<CBitmap> bitmap, std::int64_t msCaptured);
    // The same for a picture of which only `drawn` holds new pixels: the frame is the one
    // before with those rectangles taken from this picture.
    BOOL QueueDrawn(std::unique_ptr<CBitmap> bitmap, std::vector<CRect> drawn,
                    std::int64_t msCaptured);
    // The name the file of the segment under way would get now; it goes with the pictures
    // handed over from here on, so that an unfinished file is recovered under it.
    void NameFiles(const std::string& fileName);
    // The capture worker stores what it was handed, then ends.
    void StopCapture();
    // Ends the segment: the pictures handed over so far make a file named fileName in the
    // recording's folder, or a numbered variant of the name when that is taken.
    void StartSave(const std::string& fileName);
    // Joins the worker once it has ended.
    void ReapWorkers();
    // Waits until every picture handed over is stored and every segment ended is saved; a
    // capture worker that was told to end is joined.
    void WaitIdle();

    // Frames counted as lost since the last reset: dropped on capture or not written.
    long GetLostFrames() const;
    void ResetLostFrames();
    // The most bytes held at once by pictures on their way and the frame being built on.
    std::uint64_t GetPeakHeldBytes() const;

    // The packed frame of a bitmap (bit count 24): header, colour table and rows, every byte
    // written. Packs into `reuse` when that block has the size needed, else into a new one.
    static FrameBlock MakeDib(const CBitmap& bitmap, WORD bitCount, std::size_t* pBlockBytes,
                              FrameBlock reuse = nullptr);

private:
    // A packed frame's parts.
    static constexpr std::size_t kHeaderBytes = sizeof(BITMAPINFOHEADER);
    static constexpr std::size_t kColourBytes = 4;
    static const BITMAPINFOHEADER& HeaderOf(const FrameBlock& block);
    static std::size_t ColourTableBytes(const BITMAPINFOHEADER& bih);
    static std::size_t BlockBytes(const FrameBlock& block);

    struct Picture {
        std::uint64_t serial = 0;
        std::uint64_t bytes = 0;
        std::unique_ptr<CBitmap> bitmap;
        bool whole = true;
        std::vector<CRect> drawn; // when not whole: the rectangles that are new
        std::string folder;       // of the recording it belongs to
        std::int64_t ms = 0;      // captured at
        std::string fileName;     // the segment's file would get, as it was captured
    };
    // A segment ended by the window: the last picture of its file and the file's name.
    struct Cut {
        std::uint64_t lastSerial = 0;
        std::string fileName;
    };
    // The file of the segment under way, on the capture worker. The frame built last waits
    // at its position until a picture of a later position comes or the segment ends.
    struct Segment {
        std::unique_ptr<platform::AviWriter> writer;
        std::string folder;
        bool begun = false;
        std::int64_t msBegun = 0; // capture time of its first picture
        bool pending = false;     // the frame built last is not written yet
        DWORD pendingPosition = 0;
        std::int64_t msLast = 0;    // capture time of the last picture stored
        std::int64_t msFlushed = 0; // of the last frame the headers describe
        std::string fileName;       // of the last picture stored
        bool failed = false;        // the file takes no more frames
        int frames = 0;             // written
        long lost = 0;              // not written
    };

    BOOL QueuePicture(Picture picture);
    // Starts the capture worker unless it runs; under m_lock.
    void EnsureWorker();
    void CaptureThreadProc();
    void StoreFrame(const Picture& picture);
    // Capture worker: the frame built last with this picture on it; false when there is none.
    bool BuildFrame(const Picture& picture);
    // Capture worker: the frame built last goes into the segment's file at its position.
    void WriteFrame();
    // The segment's file takes no more frames; the window is told at once.
    void SegmentFailed();
    bool OpenSegment();
    // Capture worker: the segment's file is finished under the cut's name.
    void SaveSegment(const Cut& cut);
    bool CommitSegment(const std::string& fileName);
    // Bitmaps for the first captures, made off the user-interface thread.
    void PrepareSparePictures();
    void Note(UINT note, WPARAM wParam = 0, LPARAM lParam = 0);
    // Under m_lock: bytes held by pictures handed over and the frame built on.
    std::uint64_t HeldBytes() const;
    bool HasRoom(std::uint64_t bytes) const;
    void NotePeak();
    void CountLost(long frames);

    Notifier m_notifier;

    mutable std::mutex m_lock; // everything below but the capture worker's own
    std::condition_variable m_signal;
    std::string m_strFolder;                       // of the recording under way
    std::string m_strFileName;                     // for the pictures handed over next
    std::deque<Picture> m_queue;                   // pictures handed over, not yet stored
    std::vector<std::unique_ptr<CBitmap>> m_spare; // pictures stored, for the next captures
    std::uint64_t m_nQueued = 0;                   // serial of the last picture handed over
    std::uint64_t m_nStored = 0;                   // serial of the last picture stored
    std::deque<Cut> m_cuts;                        // segments ended, not yet saved
    std::uint64_t m_queuedBytes = 0;               // pictures handed over, until stored
    std::uint64_t m_frameHeldBytes = 0;            // the frame built on
    std::uint64_t m_peakHeldBytes = 0;
    std::uint64_t m_memoryLimit = kDefaultMemoryLimit;
    long m_lostFrames = 0;
    bool m_bWantWhole = true;
    bool m_bCatchUpWanted = false; // IsBehind said so: kNoteCaughtUp is due

    // The capture worker's own: the frame built last, the base of the next, and the file.
    FrameBlock m_frame;
    std::size_t m_frameBytes = 0;
    Segment m_segment;

    bool m_bCapturing = false;
    bool m_bWorkerRunning = false; // set when started, cleared by the worker as it ends
    bool m_bPacking = false;       // the capture worker holds a picture outside the queue
    std::thread m_captureThread;
};
