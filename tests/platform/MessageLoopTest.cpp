// The virtual-time loop: timers in due order, re-arming, killing from a handler, posted
// messages between timers.
#include "platform/MessageLoop.h"
#include "platform/Wnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::MessageLoop;

// Private message number above WM_USER; Recorder logs it together with its wParam.
constexpr UINT kMsgProbe = WM_USER + 7;

// One logged delivery: the loop's clock at that moment and a text naming the window, the kind of
// delivery and its number; operator<< lets gtest print mismatches.
struct Event {
    std::int64_t at;
    std::string what;
    bool operator==(const Event&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Event& e) {
    return os << e.at << ":" << e.what;
}

// Window that appends each timer and each kMsgProbe message it receives to a shared log, stamped
// with Now(); the log is held by reference, so it must outlive the Recorder.
class Recorder : public CWnd {
public:
    Recorder(std::string name, std::vector<Event>& log) : m_name(std::move(name)), m_log(log) {
        Create(WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
    }
    // Optional hook that runs after the timer is logged, so a test can kill timers or post
    // messages from inside a handler.
    std::function<void(UINT)> onTimer;

protected:
    void OnTimer(UINT id) override {
        m_log.push_back({MessageLoop::Instance().Now(), m_name + " timer " + std::to_string(id)});
        if (onTimer) {
            onTimer(id);
        }
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM) override {
        if (message == kMsgProbe) {
            m_log.push_back(
                {MessageLoop::Instance().Now(), m_name + " posted " + std::to_string(wParam)});
        }
        return 0;
    }

private:
    std::string m_name;
    std::vector<Event>& m_log;
};

class MessageLoopTest : public testing::Test {
protected:
    // Every test puts the singleton loop on virtual time, so the stamps in the log are the clock
    // values that Advance reaches.
    void SetUp() override { MessageLoop::Instance().UseVirtualTime(); }
    std::vector<Event> log;
};

TEST_F(MessageLoopTest, TimersFireInDueOrderAndRepeat) {
    Recorder a("a", log);
    Recorder b("b", log);
    a.SetTimer(1, 300);
    b.SetTimer(2, 100);
    MessageLoop::Instance().Advance(650);
    // Timer 2 fires every 100 and timer 1 every 300; at 300 and 600 both are due and a's goes
    // first because it was armed first; nothing fires at 650.
    const std::vector<Event> expected = {{100, "b timer 2"}, {200, "b timer 2"}, {300, "a timer 1"},
                                         {300, "b timer 2"}, {400, "b timer 2"}, {500, "b timer 2"},
                                         {600, "a timer 1"}, {600, "b timer 2"}};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(MessageLoop::Instance().Now(), 650);
}

TEST_F(MessageLoopTest, SettingAnIdAgainRearmsIt) {
    Recorder a("a", log);
    a.SetTimer(1, 500);
    MessageLoop::Instance().Advance(300);
    // Setting id 1 again at 300 restarts its 500 period from then, so the only firing is at 800
    // and none at 500.
    a.SetTimer(1, 500);
    MessageLoop::Instance().Advance(600);
    EXPECT_EQ(log, (std::vector<Event>{{800, "a timer 1"}}));
}

TEST_F(MessageLoopTest, HandlerMayKillItsOwnAndOtherTimers) {
    Recorder a("a", log);
    Recorder b("b", log);
    a.SetTimer(1, 100);
    b.SetTimer(2, 100); // due at the same moment, armed later
    // a's timer runs first at 100 because it was armed first; killing b's timer in that handler
    // drops b's firing that was due at the same moment, and every later one.
    a.onTimer = [&](UINT id) {
        a.KillTimer(id);
        b.KillTimer(2);
    };
    MessageLoop::Instance().Advance(1000);
    EXPECT_EQ(log, (std::vector<Event>{{100, "a timer 1"}}));
}

TEST_F(MessageLoopTest, PostedMessagesArriveBeforeTheNextTimer) {
    Recorder a("a", log);
    Recorder b("b", log);
    a.SetTimer(1, 100);
    b.SetTimer(2, 100);
    // The expected order is a's timer, then the message posted from its handler, then b's timer
    // that was due at the same instant: posted messages are drained before the next timer.
    a.onTimer = [&](UINT) {
        a.KillTimer(1);
        b.PostMessage(kMsgProbe, 5);
    };
    b.onTimer = [&](UINT) { b.KillTimer(2); };
    MessageLoop::Instance().Advance(200);
    EXPECT_EQ(log,
              (std::vector<Event>{{100, "a timer 1"}, {100, "b posted 5"}, {100, "b timer 2"}}));
}

// The destroyed window's armed timer and its pending message are both dropped, so only a's timer
// is logged.
TEST_F(MessageLoopTest, DestroyedWindowGetsNothingMore) {
    Recorder a("a", log);
    {
        Recorder gone("gone", log);
        gone.SetTimer(1, 100);
        gone.PostMessage(kMsgProbe, 1);
    }
    a.SetTimer(3, 100);
    MessageLoop::Instance().Advance(100);
    EXPECT_EQ(log, (std::vector<Event>{{100, "a timer 3"}}));
}

} // namespace

namespace {

// Two threads post 200 messages each before the loop runs; Advance(10) handles them all at time 0,
// then fires the timer at 10. How the two senders interleave is left open; only each sender's own
// order is checked.
TEST_F(MessageLoopTest, MessagesPostedByOtherThreadsArriveInOrderOnThisThread) {
    Recorder a("a", log);
    Recorder b("b", log);
    const std::thread::id ui = std::this_thread::get_id();
    std::vector<std::thread::id> handledOn;
    constexpr int kPerThread = 200;
    std::thread first([&] {
        for (int i = 0; i < kPerThread; ++i) {
            a.PostMessage(kMsgProbe, static_cast<WPARAM>(i));
        }
    });
    std::thread second([&] {
        for (int i = 0; i < kPerThread; ++i) {
            b.PostMessage(kMsgProbe, static_cast<WPARAM>(i));
        }
    });
    first.join();
    second.join();
    a.onTimer = [&](UINT) { handledOn.push_back(std::this_thread::get_id()); };
    a.SetTimer(1, 10);
    MessageLoop::Instance().Advance(10);
    // 400 posted messages plus the one timer.
    ASSERT_EQ(log.size(), 2u * kPerThread + 1);
    // Each sender's messages keep their order; all are handled before the timer.
    int nextA = 0;
    int nextB = 0;
    // The loop stops one short of the end because the last entry is the timer.
    for (std::size_t i = 0; i + 1 < log.size(); ++i) {
        const Event& e = log[i];
        EXPECT_EQ(e.at, 0);
        // rfind at position 0 tests whether the text starts with "a ".
        if (e.what.rfind("a ", 0) == 0) {
            EXPECT_EQ(e.what, "a posted " + std::to_string(nextA++));
        } else {
            EXPECT_EQ(e.what, "b posted " + std::to_string(nextB++));
        }
    }
    EXPECT_EQ(log.back(), (Event{10, "a timer 1"}));
    // The timer handler ran exactly once, on the test's own thread.
    EXPECT_EQ(handledOn, std::vector<std::thread::id>{ui});
}

// The message is queued from another thread, and the window is destroyed before ProcessPending
// drains the queue; nothing may reach it.
TEST_F(MessageLoopTest, AWindowThatGoesAwayGetsNothingAnotherThreadPosted) {
    auto gone = std::make_unique<Recorder>("gone", log);
    std::thread poster([&] { gone->PostMessage(kMsgProbe, 1); });
    poster.join();
    gone.reset();
    MessageLoop::Instance().ProcessPending();
    EXPECT_TRUE(log.empty());
}

} // namespace
