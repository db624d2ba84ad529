#include "link/DecodePool.h"

#include <cassert>
#include <utility>

CDecodePool::CDecodePool(int nWorkers, std::function<void()> onFinished)
    : m_onFinished(std::move(onFinished)) {
    for (int i = 0; i < nWorkers; ++i) {
        m_workers.emplace_back([this] { Run(); });
    }
}

CDecodePool::~CDecodePool() {
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_bStop = true;
    }
    m_work.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

void CDecodePool::CheckConsumer() const {
    assert(std::this_thread::get_id() == m_consumer && "one consumer thread only");
}

void CDecodePool::Submit(std::unique_ptr<Job> job) {
    CheckConsumer();
    auto entry = std::make_shared<Entry>();
    entry->job = std::move(job);
    bool wake = false;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_order.push_back(std::move(entry));
        wake = m_nIdle > 0;
    }
    // A busy worker looks for the next job before it waits: only a waiting one needs waking.
    if (wake) {
        m_work.notify_one();
    }
}

std::unique_ptr<CDecodePool::Job> CDecodePool::PopFront() {
    std::unique_ptr<Job> job = std::move(m_order.front()->job);
    m_order.pop_front();
    --m_nextToStart; // a finished job was started
    return job;
}

std::unique_ptr<CDecodePool::Job> CDecodePool::TakeFinished() {
    CheckConsumer();
    const std::lock_guard<std::mutex> hold(m_lock);
    if (m_order.empty() || !m_order.front()->finished) {
        m_bCallerTold = false; // the next decode to finish tells the caller again
        return nullptr;
    }
    return PopFront();
}

std::unique_ptr<CDecodePool::Job> CDecodePool::WaitOldest() {
    CheckConsumer();
    std::unique_lock<std::mutex> hold(m_lock);
    if (m_order.empty()) {
        return nullptr;
    }
    const std::shared_ptr<Entry> oldest = m_order.front();
    ++m_nWaiting;
    m_done.wait(hold, [&] { return oldest->finished; });
    --m_nWaiting;
    return PopFront();
}

std::size_t CDecodePool::Pending() const {
    const std::lock_guard<std::mutex> hold(m_lock);
    return m_order.size();
}

void CDecodePool::Clear() {
    CheckConsumer();
    const std::lock_guard<std::mutex> hold(m_lock);
    m_order.clear();
    m_nextToStart = 0;
    m_bCallerTold = false;
}

void CDecodePool::Run() {
    for (;;) {
        std::shared_ptr<Entry> entry;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            ++m_nIdle;
            m_work.wait(hold, [this] { return m_bStop || m_nextToStart < m_order.size(); });
            --m_nIdle;
            if (m_bStop) {
                return;
            }
            entry = m_order[m_nextToStart++];
        }
        if (Decode(*entry, true)) {
            m_onFinished();
        }
    }
}

bool CDecodePool::RunOneHere() {
    CheckConsumer();
    std::shared_ptr<Entry> entry;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        if (m_nextToStart >= m_order.size()) {
            return false;
        }
        entry = m_order[m_nextToStart++];
    }
    Decode(*entry, false);
    return true;
}

bool CDecodePool::Decode(Entry& entry, bool onWorker) {
    // The entry is this thread's alone until it is marked finished; a Clear meanwhile only
    // drops the pool's reference to it.
    Job& job = *entry.job;
    job.nChannel = job.pFrame->DecodeForPane(job.jpeg.data(), static_cast<int>(job.jpeg.size()),
                                             job.bSkipCheck, job.largestPane);
    if (job.afterDecode) {
        job.afterDecode(*job.pFrame, job.nChannel);
    }
    bool waited = false;
    bool tell = false;
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        entry.finished = true;
        waited = m_nWaiting > 0;
        // One word to the caller until it next finds nothing finished: it takes all there are.
        // A job the caller ran itself needs none.
        tell = onWorker && !m_bCallerTold;
        m_bCallerTold = m_bCallerTold || tell;
    }
    if (waited) {
        m_done.notify_all();
    }
    return tell;
}
