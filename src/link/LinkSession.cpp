/*
 * Keeps the ids the host's timers returned, so a firing can be matched to the response or
 * reconnection timer, and counts the retries, the reconnection tries and the growing pause between
 * tries.
 */
#include "link/LinkSession.h"

#include <algorithm>

// Restarting stops the old timer first, so only one response timer runs; with a stop pending the
// id stays 0 and IsResponseTimer matches nothing.
void CLinkSession::SetResponseTimer(BOOL bStart, BOOL bStopPending) {
    if (bStart) {
        m_timers.StopTimer(kTimerResponse);
        m_nResponseTimer = 0;
        if (!bStopPending) {
            m_nResponseTimer = m_timers.StartTimer(kTimerResponse, kResponsePeriod);
        }
    } else {
        if (m_nResponseTimer != 0) {
            m_timers.StopTimer(kTimerResponse);
        }
        m_nResponseTimer = 0;
    }
    m_byRetryCount = 0;
}

void CLinkSession::SetReconnectTimer(BOOL bStart, BOOL bFast) {
    m_byReconnectTry = 0;
    m_nPause = 0;
    if (bStart) {
        m_byRetryCount = 0;
        m_timers.StopTimer(kTimerReconnect);
        m_nReconnectTimer = m_timers.StartTimer(kTimerReconnect, bFast ? kReconnectFastPeriod
                                                                       : kReconnectSlowPeriod);
    } else {
        if (m_nReconnectTimer != 0) {
            m_timers.StopTimer(kTimerReconnect);
        }
        m_nReconnectTimer = 0;
    }
}

CLinkSession::Expiry CLinkSession::ResponseExpired() {
    ++m_byRetryCount;
    // With kRetriesBeforeReconnect at 3, the first two expiries return kRetry and the third stops
    // the timer and gives up.
    if (m_byRetryCount == kRetriesBeforeReconnect) {
        SetResponseTimer(FALSE, FALSE);
        return Expiry::kGiveUp;
    }
    return Expiry::kRetry;
}

void CLinkSession::WaitBeforeNextTry() {
    // Successive calls give 5000, 10000, 20000, 40000, then 60000 each time; SetReconnectTimer
    // sets it back to 0.
    m_nPause = m_nPause == 0 ? kFirstPause : std::min(2 * m_nPause, kLongestPause);
    m_timers.StopTimer(kTimerReconnect);
    m_nReconnectTimer = m_timers.StartTimer(kTimerReconnect, m_nPause);
}

bool CLinkSession::TakeReconnectTry(BYTE allowed) {
    // With allowed 0 no try is ever taken.
    if (allowed <= m_byReconnectTry) {
        return false;
    }
    ++m_byReconnectTry;
    return true;
}
