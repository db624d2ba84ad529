#pragma once
// The worker side of the archive's AVI recording: the two frame lists and the threads that fill
// and write them. The capture worker packs every picture the window hands over into a 24-bit
// frame and appends it to the list that collects; a save worker swaps the lists and writes the
// collected frames into one AVI file while the other list goes on collecting. One lock guards
// the append and the swap, so every captured frame lands in exactly one file; saves run one
// after the other, in the order they were asked for. No worker touches a window: what the
// window must learn is handed to the notifier, which posts it to the user-interface thread.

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

class CAviRecorder {
public:
    static constexpr int kMaxFrames = 9999;
    static constexpr int kFrameWidth = 745;
    static constexpr int kFrameHeight = 550;
    // One sample every ten stream positions: a third of a second at 30 per second.
    static constexpr DWORD kPositionStep = 10;
    static constexpr DWORD kStreamRate = 30;
    static constexpr DWORD kStreamScale = 1;

    // What the workers report, with the notifier's first argument.
    static constexpr UINT kNoteSaveStarted = 1;
    static constexpr UINT kNoteSaveFinished = 2; // wParam: SaveResult, lParam: frames lost
    static constexpr UINT kNoteFrameRefused = 3; // a list or the memory bound is full
    static constexpr UINT kNoteCaughtUp = 4;     // after IsBehind: a picture was stored
    static constexpr UINT kNoteLast = kNoteCaughtUp;
    enum SaveResult : WPARAM { kSaved = 0, kNothingToSave = 1, kSaveFailed = 2 };

    // Called on worker threads; must only hand the note over.
    using Notifier = std::function<void(UINT note, WPARAM wParam, LPARAM lParam)>;

    // A packed frame: the 40-byte header, the colour table and the rows, in one block.
    using FrameBlock = std::unique_ptr<BYTE[]>;
    using FrameList = std::vector<FrameBlock>;

    explicit CAviRecorder(Notifier notifier);
    ~CAviRecorder();
    CAviRecorder(const CAviRecorder&) = delete;
    CAviRecorder& operator=(const CAviRecorder&) = delete;

    // Most bytes of frames held at once, in the lists and on their way into them; a quarter
    // of the machine's memory unless set.
    void SetMemoryLimit(std::uint64_t bytes);
    std::uint64_t GetMemoryLimit() const;

    // User-interface thread. Starts the capture worker of a recording.
    void StartCapture();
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
    // Hands a picture of the window to the capture worker. FALSE when no capture worker runs
    // or the memory bound leaves no room (the picture is dropped and counted).
    BOOL QueueFrame(std::unique_ptr<CBitmap> bitmap);
    // The same for a picture of which only `drawn` holds new pixels: the frame is the one
    // before with those rectangles taken from this picture.
    BOOL QueueDrawn(std::unique_ptr<CBitmap> bitmap, std::vector<CRect> drawn);
    // The capture worker stores what it was handed, then ends.
    void StopCapture();
    // Starts a save worker for the frames collected so far, to be written into folder/name,
    // or under a numbered variant of the name when that is taken.
    void StartSave(const std::string& folder, const std::string& fileName);
    // Joins the workers that have ended.
    void ReapWorkers();
    // Waits until every picture handed over is stored and every save has ended; a capture
    // worker that was told to end is joined.
    void WaitIdle();

    // Frames counted as lost since the last reset: dropped on capture or in a failed save.
    long GetLostFrames() const;
    void ResetLostFrames();
    // Frames held now and at most, and the most bytes held (frames and pictures handed over).
    int GetHeldFrames() const;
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
    };
    struct SaveJob {
        std::uint64_t ticket = 0;
        std::string folder;
        std::string fileName;
        std::thread thread;
        bool done = false;
    };

    BOOL QueuePicture(Picture picture);
    void CaptureThreadProc();
    void SaveThreadProc(SaveJob* job);
    void StoreFrame(const Picture& picture);
    // Capture worker: the frame built last with this picture on it; false when there is none.
    bool BuildFrame(const Picture& picture);
    // Bitmaps for the first captures, made off the user-interface thread.
    void PrepareSparePictures();
    // Under m_lock: a written frame's block for the next frame, when there is one.
    FrameBlock TakeSpareBlock();
    // Under m_lock: the list that collected becomes the one to write; returns its count.
    int SwapFrameLists();
    void FreeFrameList(int count);
    BOOL SaveAvi(const std::string& folder, const std::string& fileName, int* pLost);
    BOOL WriteAvi(FrameList& list, int count, const std::string& folder,
                  const std::string& fileName);
    void Note(UINT note, WPARAM wParam = 0, LPARAM lParam = 0);
    // Under m_lock: bytes held in the lists and in the queue.
    std::uint64_t HeldBytes() const;
    bool HasRoom(std::uint64_t bytes) const;
    void NotePeak();
    void CountLost(long frames);

    Notifier m_notifier;

    mutable std::mutex m_lock; // the lists, their counters, m_bFirstListSaving and the queue
    std::condition_variable m_signal;
    FrameList m_frameList1;
    FrameList m_frameList2;
    int m_nFrameCount1 = 0;
    int m_nFrameCount2 = 0;
    // The first list is being saved and captures go into the second; else the other way.
    BOOL m_bFirstListSaving = FALSE;
    FrameList* m_pSaveList = nullptr;
    std::deque<Picture> m_queue;                   // pictures handed over, not yet stored
    std::vector<std::unique_ptr<CBitmap>> m_spare; // pictures stored, for the next captures
    // Blocks of frames written while capturing, for the next frames: no allocation and no
    // fresh pages per frame. Never more than the lists held before, and let go when capture ends.
    std::vector<FrameBlock> m_spareBlocks;
    std::uint64_t m_nQueued = 0;      // serial of the last picture handed over
    std::uint64_t m_nStored = 0;      // serial of the last picture the capture worker took
    std::deque<std::uint64_t> m_cuts; // per save asked for: the last serial of its file
    std::uint64_t m_heldBytes = 0;    // frames in the lists
    std::uint64_t m_queuedBytes = 0;  // pictures handed over, until stored
    int m_heldFrames = 0;
    std::uint64_t m_peakHeldBytes = 0;
    int m_peakHeldFrames = 0;
    std::uint64_t m_memoryLimit = 0;
    long m_lostFrames = 0;
    bool m_bWantWhole = true;
    bool m_bCatchUpWanted = false; // IsBehind said so: kNoteCaughtUp is due

    // The capture worker's own: the frame built last, the base of the next.
    FrameBlock m_frame;
    std::size_t m_frameBytes = 0;

    // The capture worker of the running recording, and those told to end.
    bool m_bCapturing = false;
    bool m_bWorkerRunning = false; // set when started, cleared by the worker as it ends
    bool m_bPacking = false;       // the capture worker holds a picture outside the queue
    std::thread m_captureThread;
    std::vector<std::thread> m_endedCaptureThreads;

    // Saves take turns by ticket.
    std::mutex m_saveLock;
    std::condition_variable m_saveTurn;
    std::uint64_t m_nextTicket = 0;
    std::uint64_t m_servingTicket = 0;
    std::vector<std::unique_ptr<SaveJob>> m_saveJobs;
};
