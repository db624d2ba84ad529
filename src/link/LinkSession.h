#pragma once
// The session's clock: the response timer with its retries and the reconnection timer with its
// tries. No window: the timers are the host's, and what a retry or a reconnection sends is the
// link's business.

#include "platform/Types.h"

class LinkProbe;

class CSessionTimers {
public:
    // Starts (or restarts) a timer; returns its id, 0 when it could not be started.
    virtual UINT StartTimer(UINT id, UINT ms) = 0;
    virtual void StopTimer(UINT id) = 0;

protected:
    ~CSessionTimers() = default;
};

class CLinkSession {
public:
    static constexpr UINT kTimerResponse = 101;
    static constexpr UINT kTimerReconnect = 104;
    static constexpr UINT kResponsePeriod = 5000;
    static constexpr UINT kReconnectFastPeriod = 2000;
    static constexpr UINT kReconnectSlowPeriod = 5000;
    static constexpr int kRetriesBeforeReconnect = 3;
    // After the tries a site allows, the pause before each further try: it doubles from the
    // first up to the longest.
    static constexpr UINT kFirstPause = 5000;
    static constexpr UINT kLongestPause = 60000;

    enum class Expiry {
        kRetry,  // ask again; the response timer runs on
        kGiveUp, // the last retry went unanswered: the response timer is stopped
    };

    explicit CLinkSession(CSessionTimers& timers) : m_timers(timers) {}

    // Starts the response timer (unless a stop is pending, which has its own) or stops it;
    // either way the retries start over.
    void SetResponseTimer(BOOL bStart, BOOL bStopPending);
    // Starts the reconnection timer, the fast or the slow period, with fresh counts; or stops it.
    void SetReconnectTimer(BOOL bStart, BOOL bFast);
    bool IsResponseTimer(UINT id) const { return m_nResponseTimer != 0 && id == m_nResponseTimer; }
    bool IsReconnectTimer(UINT id) const {
        return m_nReconnectTimer != 0 && id == m_nReconnectTimer;
    }
    bool IsReconnecting() const { return m_nReconnectTimer != 0; }
    // The response timer went off with no answer.
    Expiry ResponseExpired();
    // Counts a reconnection try when fewer than `allowed` were made; false when none is left.
    bool TakeReconnectTry(BYTE allowed);
    // A connection came up: its tries start over.
    void Connected() { m_byReconnectTry = 0; }
    // The reconnection timer fires once more, after the next pause; the first call starts
    // waiting. Stopping the reconnection timer ends it.
    void WaitBeforeNextTry();
    bool IsWaiting() const { return m_nPause != 0; }
    // The pause now running, in milliseconds.
    UINT Pause() const { return m_nPause; }
    // Unanswered requests repeated since the last answer.
    BYTE RetryCount() const { return m_byRetryCount; }

private:
    // Tests set the count the view shows.
    friend class LinkProbe;

    CSessionTimers& m_timers;
    UINT m_nResponseTimer = 0;
    UINT m_nReconnectTimer = 0;
    BYTE m_byRetryCount = 0;
    BYTE m_byReconnectTry = 0;
    UINT m_nPause = 0;
};
