// Decoding on workers: jobs come back in the order they were handed over whatever order their
// decodes finish in, a damaged picture comes back refused in its place, and jobs dropped while
// decoding never come back.
#include "link/DecodePool.h"
#include "support/JpegFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

using fixtures::Bytes;

namespace {

Bytes MarkedPicture(int channel, int width, int height) {
    fixtures::BgrImage image = fixtures::MakeScene(width, height, static_cast<unsigned>(channel));
    fixtures::PaintChannelMark(image, channel);
    return fixtures::MakeJpeg(image, 90);
}

std::unique_ptr<CDecodePool::Job> MakeJob(const Bytes& jpeg) {
    auto job = std::make_unique<CDecodePool::Job>();
    job->jpeg = jpeg;
    job->pFrame = std::make_unique<CJpegFrame>();
    return job;
}

TEST(DecodePoolTest, JobsComeBackInTheOrderTheyCameWithTheirChannels) {
    // A large picture first: the small ones after it finish sooner on the other worker.
    const Bytes large = MarkedPicture(3, 704, 300);
    const Bytes small[] = {MarkedPicture(0, 704, 16), MarkedPicture(1, 704, 16),
                           MarkedPicture(2, 704, 16)};
    const Bytes damaged(4000, 0x5A);
    std::atomic<int> finished{0};
    auto pool = std::make_unique<CDecodePool>(2, [&] { ++finished; });
    std::vector<int> expected;
    for (int round = 0; round < 20; ++round) {
        pool->Submit(MakeJob(large));
        expected.push_back(3);
        for (int c = 0; c < 3; ++c) {
            pool->Submit(MakeJob(small[c]));
            expected.push_back(c);
        }
        pool->Submit(MakeJob(damaged));
        expected.push_back(CJpegFrame::kDecodeFailed);
    }
    std::vector<int> channels;
    while (channels.size() < expected.size()) {
        // Taking what is finished never skips ahead of an unfinished job.
        if (std::unique_ptr<CDecodePool::Job> job = pool->TakeFinished()) {
            channels.push_back(job->nChannel);
            if (job->nChannel != CJpegFrame::kDecodeFailed) {
                EXPECT_EQ(job->pFrame->m_bih.biWidth, 704);
            }
        } else if (std::unique_ptr<CDecodePool::Job> oldest = pool->WaitOldest()) {
            channels.push_back(oldest->nChannel);
        }
    }
    EXPECT_EQ(channels, expected);
    EXPECT_EQ(pool->Pending(), 0u);
    EXPECT_EQ(pool->TakeFinished(), nullptr);
    EXPECT_EQ(pool->WaitOldest(), nullptr);
    pool.reset();
    // Told at least once, and never more often than jobs finished.
    EXPECT_GE(finished.load(), 1);
    EXPECT_LE(finished.load(), static_cast<int>(expected.size()));
}

// The pool tells the caller once, and again only after the caller has taken all it found
// finished: a decode finishing after that is never left untold.
TEST(DecodePoolTest, CallerIsToldAgainAfterItFoundNothingFinished) {
    const Bytes picture = MarkedPicture(1, 704, 16);
    std::mutex lock;
    std::condition_variable told;
    int times = 0;
    CDecodePool pool(1, [&] {
        const std::lock_guard<std::mutex> hold(lock);
        ++times;
        told.notify_all();
    });
    auto waitForTold = [&](int n) {
        std::unique_lock<std::mutex> hold(lock);
        told.wait(hold, [&] { return times >= n; });
    };
    for (int round = 1; round <= 3; ++round) {
        pool.Submit(MakeJob(picture));
        waitForTold(round);
        ASSERT_NE(pool.TakeFinished(), nullptr);
        ASSERT_EQ(pool.TakeFinished(), nullptr);
    }
    const std::lock_guard<std::mutex> hold(lock);
    EXPECT_EQ(times, 3);
}

TEST(DecodePoolTest, ClearedJobsNeverComeBackAndThePoolGoesOn) {
    const Bytes picture = MarkedPicture(2, 704, 240);
    CDecodePool pool(2, [] {});
    for (int i = 0; i < 16; ++i) {
        pool.Submit(MakeJob(picture));
    }
    pool.Clear(); // some are decoding now, the rest not started
    EXPECT_EQ(pool.Pending(), 0u);
    EXPECT_EQ(pool.TakeFinished(), nullptr);
    pool.Submit(MakeJob(MarkedPicture(1, 704, 240)));
    const std::unique_ptr<CDecodePool::Job> job = pool.WaitOldest();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->nChannel, 1);
    // Ending with jobs queued and decoding joins the workers cleanly.
    for (int i = 0; i < 8; ++i) {
        pool.Submit(MakeJob(picture));
    }
}

// A caller with nothing else to do decodes the jobs no worker has started; with no workers at
// all it decodes every one, and they still come back in order.
TEST(DecodePoolTest, TheCallerDecodesWhatNoWorkerStarted) {
    CDecodePool pool(0, [] { FAIL() << "no worker ran"; });
    for (int c : {2, 0, 3}) {
        pool.Submit(MakeJob(MarkedPicture(c, 704, 16)));
    }
    EXPECT_EQ(pool.TakeFinished(), nullptr);
    while (pool.RunOneHere()) {
    }
    std::vector<int> channels;
    while (std::unique_ptr<CDecodePool::Job> job = pool.TakeFinished()) {
        channels.push_back(job->nChannel);
    }
    EXPECT_EQ(channels, (std::vector<int>{2, 0, 3}));
}

// Only the thread that made the pool takes jobs back; a debug build stops any other.
TEST(DecodePoolDeathTest, AnotherThreadTakingJobsStopsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CDecodePool pool(0, [] {});
    EXPECT_DEBUG_DEATH(std::thread([&pool] { pool.TakeFinished(); }).join(), "one consumer");
}

} // namespace
