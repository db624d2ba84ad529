#pragma once
// The best rate over consecutive windows of a run. This machine's speed drifts from one second to
// the next; the reference decoder's rate is likewise the best of its rounds, so the ratio compares
// best with best instead of a slow stretch of one side with a fast one of the other.

#include <algorithm>
#include <chrono>

class RateWindows {
public:
    using Clock = std::chrono::steady_clock;

    // How often the benchmarks that use it tick it.
    static constexpr unsigned kWindowMs = 2000;
    static constexpr unsigned kShortestCountedMs = kWindowMs / 2;

    void Start(long count) {
        m_count = count;
        m_time = Clock::now();
    }
    // Closes a window at `count` and opens the next. A window cut short (the last one of a run
    // may end milliseconds after the one before) does not count: a handful of pictures drawn
    // in a few milliseconds is no rate.
    void Tick(long count) {
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - m_time).count();
        if (seconds >= kShortestCountedMs / 1000.0) {
            m_best = std::max(m_best, static_cast<double>(count - m_count) / seconds);
        }
        m_count = count;
        m_time = now;
    }
    double Best() const { return m_best; }

private:
    long m_count = 0;
    Clock::time_point m_time;
    double m_best = 0;
};
