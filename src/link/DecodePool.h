#pragma once
// Pictures decoded on worker threads. Jobs are handed over in the order their pictures came and
// taken back in that same order, each once its decode has finished: only the decode runs on a
// worker, everything that uses the picture stays with the caller's thread.
//
// One consumer: the thread that creates the pool is the only one that hands jobs over, takes
// them back, runs one itself or clears; the order it relies on holds for no other.

#include "codec/Imagecodec.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CDecodePool {
public:
    struct Job {
        std::vector<BYTE> jpeg;
        BOOL bSkipCheck = FALSE;
        CSize largestPane; // the largest pane the picture may be drawn into; none when unknown
        std::unique_ptr<CJpegFrame> pFrame;        // decodes the picture and then holds it
        BYTE nChannel = CJpegFrame::kDecodeFailed; // what Decode returned
        // Runs on the worker right after the decode, with the frame and what Decode returned.
        std::function<void(CJpegFrame&, BYTE)> afterDecode;
    };

    // onFinished runs on a worker after a decode when the caller has not been told since it last
    // found nothing finished (TakeFinished returning null); it must only pass the news on.
    CDecodePool(int nWorkers, std::function<void()> onFinished);
    ~CDecodePool();
    CDecodePool(const CDecodePool&) = delete;
    CDecodePool& operator=(const CDecodePool&) = delete;

    int Workers() const { return static_cast<int>(m_workers.size()); }

    void Submit(std::unique_ptr<Job> job);
    // The oldest job handed over once it is decoded; null while it is still decoding or when
    // none is waiting.
    std::unique_ptr<Job> TakeFinished();
    // The oldest job handed over, after waiting for its decode; null when none is waiting.
    std::unique_ptr<Job> WaitOldest();
    // Decodes the oldest job no worker has started on the calling thread; false when there is
    // none. A caller with nothing else to do spares the job a worker's wake-up.
    bool RunOneHere();
    // Jobs handed over and not taken back yet.
    std::size_t Pending() const;
    // Forgets every job handed over: a decode under way finishes, and its result is dropped.
    void Clear();

private:
    struct Entry {
        std::unique_ptr<Job> job;
        bool finished = false;
    };

    void Run();
    // Stops a debug build when a thread other than the consumer uses the pool.
    void CheckConsumer() const;
    // Whether the caller is to be told.
    bool Decode(Entry& entry, bool onWorker);
    std::unique_ptr<Job> PopFront();

    std::function<void()> m_onFinished;
    const std::thread::id m_consumer = std::this_thread::get_id();
    mutable std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_done;
    // Handed over and not taken back, oldest first; m_nextToStart indexes the first one no
    // worker has started.
    std::deque<std::shared_ptr<Entry>> m_order;
    std::size_t m_nextToStart = 0;
    bool m_bStop = false;
    int m_nIdle = 0;            // workers waiting for a job
    int m_nWaiting = 0;         // callers waiting for the oldest job
    bool m_bCallerTold = false; // onFinished ran since TakeFinished last found nothing
    std::vector<std::thread> m_workers;
};
