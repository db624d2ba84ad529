// The session's clock on its own: retries of an unanswered request, the give-up after the
// last, and the reconnection tries a site allows.
#include "link/LinkSession.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Timers as the window keeps them: id to period, while running.
class FakeTimers final : public CSessionTimers {
public:
    UINT StartTimer(UINT id, UINT ms) override {
        running[id] = ms;
        return id;
    }
    void StopTimer(UINT id) override { running.erase(id); }
    std::map<UINT, UINT> running;
};

TEST(LinkSessionTest, UnansweredRequestsAreRetriedThenTheSessionGivesUp) {
    FakeTimers timers;
    CLinkSession session(timers);
    session.SetResponseTimer(TRUE, FALSE);
    ASSERT_EQ(timers.running.at(CLinkSession::kTimerResponse), CLinkSession::kResponsePeriod);
    EXPECT_TRUE(session.IsResponseTimer(CLinkSession::kTimerResponse));
    EXPECT_EQ(session.ResponseExpired(), CLinkSession::Expiry::kRetry);
    EXPECT_EQ(session.ResponseExpired(), CLinkSession::Expiry::kRetry);
    EXPECT_EQ(session.RetryCount(), 2);
    EXPECT_EQ(session.ResponseExpired(), CLinkSession::Expiry::kGiveUp);
    EXPECT_FALSE(timers.running.contains(CLinkSession::kTimerResponse));
    EXPECT_FALSE(session.IsResponseTimer(CLinkSession::kTimerResponse));
    EXPECT_EQ(session.RetryCount(), 0);

    // An answer re-arms the timer and the retries start over.
    session.SetResponseTimer(TRUE, FALSE);
    EXPECT_EQ(session.ResponseExpired(), CLinkSession::Expiry::kRetry);
    session.SetResponseTimer(TRUE, FALSE);
    EXPECT_EQ(session.RetryCount(), 0);

    // A pending stop has its own timer: the response timer stays off.
    session.SetResponseTimer(TRUE, TRUE);
    EXPECT_FALSE(timers.running.contains(CLinkSession::kTimerResponse));
    EXPECT_FALSE(session.IsResponseTimer(CLinkSession::kTimerResponse));
}

TEST(LinkSessionTest, ReconnectionTriesStopAtTheSitesCount) {
    FakeTimers timers;
    CLinkSession session(timers);
    for (const bool fast : {true, false}) {
        session.SetReconnectTimer(TRUE, fast ? TRUE : FALSE);
        EXPECT_EQ(timers.running.at(CLinkSession::kTimerReconnect),
                  fast ? CLinkSession::kReconnectFastPeriod : CLinkSession::kReconnectSlowPeriod);
        EXPECT_TRUE(session.IsReconnecting());
        EXPECT_TRUE(session.TakeReconnectTry(2));
        EXPECT_TRUE(session.TakeReconnectTry(2));
        EXPECT_FALSE(session.TakeReconnectTry(2));
    }
    // A connection that comes up starts its tries over; stopping the timer ends reconnecting.
    session.Connected();
    EXPECT_TRUE(session.TakeReconnectTry(1));
    session.SetReconnectTimer(FALSE, FALSE);
    EXPECT_FALSE(session.IsReconnecting());
    EXPECT_FALSE(timers.running.contains(CLinkSession::kTimerReconnect));
    EXPECT_FALSE(session.TakeReconnectTry(0));
}

} // namespace
