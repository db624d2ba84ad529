/*
 * Implements the single loop behind a private Impl that holds timers, a posted-message queue, a
 * locked inbox for other threads, a paint list and socket watches. In real time, one single-shot
 * QTimer, the pump, is re-armed by Reschedule after each change, and its timeout runs
 * PumpRealTime; sockets are then watched by QSocketNotifiers. Under virtual time no pump or
 * notifier is made: Advance, ProcessPending and RunUntil drive delivery themselves and poll
 * sockets with poll(). Each pass delivers posted messages before paints, and fires due timers one
 * at a time with pending work delivered between them.
 */
#include "platform/MessageLoop.h"

#include "platform/Messages.h"
#include "platform/Wnd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

namespace platform {

namespace {

// due is an absolute time in milliseconds on the loop's clock; period is added to it each time the
// timer fires.
struct Timer {
    CWnd* wnd;
    UINT id;
    UINT period;
    std::int64_t due;
    std::uint64_t order; // arming order breaks ties between timers due at the same moment
};

struct Posted {
    CWnd* wnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Both notifiers are created and dropped together, so a null read means write is null too.
struct Notifiers {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
};

} // namespace

struct MessageLoop::Impl {
    bool virtualTime = false;
    // Changed only by UseVirtualTime, FireOneDue, Advance and Block.
    std::int64_t virtualNow = 0;
    QElapsedTimer clock;
    // Strictly increasing stamp given to a timer each time it is armed or re-armed.
    std::uint64_t nextOrder = 0;

    std::vector<Timer> timers;
    std::deque<Posted> posted;
    // Messages posted by other threads, until the user-interface thread takes them over.
    const std::thread::id uiThread = std::this_thread::get_id();
    std::mutex inboxLock;
    std::vector<Posted> inbox;
    // Each window appears at most once, in the order its paint was first scheduled.
    std::vector<CWnd*> paints;
    std::vector<SocketWatch*> sockets;
    std::map<SocketWatch*, Notifiers> notifiers;
    // Null until real-time work first arrives, and again after the application object deletes the
    // timer.
    QTimer* pump = nullptr;

    std::int64_t Now() const { return virtualTime ? virtualNow : clock.elapsed(); }

    bool IsRegistered(SocketWatch* watch) const {
        return std::find(sockets.begin(), sockets.end(), watch) != sockets.end();
    }

    void EnsurePump() {
        if (pump == nullptr && !virtualTime) {
            // Owned by the application object, which outlives every window.
            pump = new QTimer(QCoreApplication::instance());
            // Without this reset, later calls would use a deleted timer instead of making a new
            // one.
            QObject::connect(pump, &QObject::destroyed, [this] { pump = nullptr; });
            pump->setSingleShot(true);
            pump->setTimerType(Qt::PreciseTimer);
            QObject::connect(pump, &QTimer::timeout, [this] { PumpRealTime(); });
        }
    }

    // Real-time driver: one single-shot timer wakes the loop when work is due.
    void Reschedule() {
        if (virtualTime || pump == nullptr) {
            return;
        }
        // Inbox messages are taken first so that work posted from other threads also gets an
        // immediate wake.
        TakeInbox();
        if (!posted.empty() || !paints.empty()) {
            pump->start(0);
            return;
        }
        if (timers.empty()) {
            pump->stop();
            return;
        }
        std::int64_t next = timers.front().due;
        for (const Timer& t : timers) {
            next = std::min(next, t.due);
        }
        // Waits until the earliest due timer. The clamp makes an overdue timer fire at once and
        // keeps a distant one within int range; for example, due 1500 at Now 1200 waits 300 ms.
        pump->start(static_cast<int>(std::clamp<std::int64_t>(next - Now(), 0, 1 << 30)));
    }

    void TakeInbox() {
        const std::lock_guard<std::mutex> hold(inboxLock);
        posted.insert(posted.end(), inbox.begin(), inbox.end());
        inbox.clear();
    }

    bool DeliverOnePosted() {
        TakeInbox();
        if (posted.empty()) {
            return false;
        }
        // Copied and popped before dispatch, so the handler may post more or re-enter the loop
        // without seeing this entry again.
        const Posted p = posted.front();
        posted.pop_front();
        p.wnd->SendMessage(p.message, p.wParam, p.lParam);
        return true;
    }

    bool PaintOne() {
        if (paints.empty()) {
            return false;
        }
        CWnd* wnd = paints.front();
        // Removed before painting, so a paint that schedules its own window again queues a fresh
        // repaint.
        paints.erase(paints.begin());
        wnd->RunPendingPaint();
        return true;
    }

    // Fires the earliest timer due at or before limit; false when none is due.
    bool FireOneDue(std::int64_t limit) {
        auto best = timers.end();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            // The earliest due time wins, and a tie goes to the lower order, the one armed first:
            // A due 100 with order 5 and B due 100 with order 3, at limit 100, picks B.
            if (it->due <= limit && (best == timers.end() || it->due < best->due ||
                                     (it->due == best->due && it->order < best->order))) {
                best = it;
            }
        }
        if (best == timers.end()) {
            return false;
        }
        if (virtualTime) {
            // The virtual clock jumps forward to the due moment and never back, so the handler
            // sees Now() equal to its due time unless the clock was already past it.
            virtualNow = std::max(virtualNow, best->due);
        }
        CWnd* wnd = best->wnd;
        const UINT id = best->id;
        // Re-arm before dispatch so the handler may kill or re-set its own timer.
        std::int64_t next = best->due + best->period;
        // Missed periods are not replayed as a burst. For example, due 100, period 50 and Now 260:
        // 150 is not after 260, so the timer is next due at 310.
        if (next <= Now()) {
            next = Now() + best->period;
        }
        best->due = next;
        // A fresh order puts the re-armed timer behind others due at the same moment.
        best->order = nextOrder++;
        wnd->SendMessage(WM_TIMER, id, 0);
        return true;
    }

    // Waits up to timeoutMs for readiness on the watched descriptors. With nothing to watch it
    // still sleeps for the timeout, so that RunUntil does not spin.
    void PollSockets(int timeoutMs) {
        if (sockets.empty()) {
            if (timeoutMs > 0) {
                poll(nullptr, 0, timeoutMs);
            }
            return;
        }
        std::vector<pollfd> fds;
        std::vector<SocketWatch*> owners;
        for (SocketWatch* watch : sockets) {
            short events = 0;
            if (watch->WantsRead()) {
                events |= POLLIN;
            }
            if (watch->WantsWrite()) {
                events |= POLLOUT;
            }
            // Watches that want nothing, or have no descriptor yet, are left out of this poll.
            if (events != 0 && watch->Descriptor() >= 0) {
                fds.push_back(pollfd{watch->Descriptor(), events, 0});
                owners.push_back(watch);
            }
        }
        if (fds.empty()) {
            if (timeoutMs > 0) {
                poll(nullptr, 0, timeoutMs);
            }
            return;
        }
        // A timeout or a poll failure returns without calling back any watch.
        if (poll(fds.data(), fds.size(), timeoutMs) <= 0) {
            return;
        }
        for (std::size_t i = 0; i < fds.size(); ++i) {
            // An earlier callback in this pass may have removed owners[i]; the registration check
            // keeps a removed watch from being touched.
            if (fds[i].revents == 0 || !IsRegistered(owners[i])) {
                continue;
            }
            // An error or hang-up is reported as both readable and writable, so it reaches the
            // watch whichever side it waits on.
            const bool error = (fds[i].revents & (POLLERR | POLLHUP)) != 0;
            owners[i]->OnReady((fds[i].revents & POLLIN) != 0 || error,
                               (fds[i].revents & POLLOUT) != 0 || error);
        }
    }

    // Under real time only, gives a watch one read and one write QSocketNotifier and enables each
    // to match what the watch currently wants.
    void UpdateNotifiers(SocketWatch* watch) {
        if (virtualTime) {
            return;
        }
        Notifiers& n = notifiers[watch];
        const int fd = watch->Descriptor();
        auto make = [&](QSocketNotifier::Type type, bool readSide) {
            auto* notifier = new QSocketNotifier(fd, type);
            // The lambda holds a raw watch pointer, so it rechecks registration before calling
            // back; each notifier reports only its own side.
            QObject::connect(notifier, &QSocketNotifier::activated, [this, watch, readSide] {
                if (IsRegistered(watch)) {
                    watch->OnReady(readSide, !readSide);
                }
            });
            return notifier;
        };
        // Made once, and only when the watch has a descriptor; a watch whose descriptor is still
        // negative gets notifiers on a later call.
        if (fd >= 0 && n.read == nullptr) {
            n.read = make(QSocketNotifier::Read, true);
            n.write = make(QSocketNotifier::Write, false);
        }
        if (n.read != nullptr) {
            n.read->setEnabled(watch->WantsRead());
            n.write->setEnabled(watch->WantsWrite());
        }
    }

    void DropNotifiers(SocketWatch* watch) {
        auto it = notifiers.find(watch);
        if (it == notifiers.end()) {
            return;
        }
        // deleteLater: the watch may be removed from inside the notifier's own signal.
        for (QSocketNotifier* n : {it->second.read, it->second.write}) {
            if (n != nullptr) {
                // Disabled and disconnected at once, so no activation reaches the watch before the
                // deferred deletion.
                n->setEnabled(false);
                n->disconnect();
                n->deleteLater();
            }
        }
        notifiers.erase(it);
    }

    void PumpRealTime() {
        while (DeliverOnePosted()) {
        }
        while (PaintOne()) {
            while (DeliverOnePosted()) {
            }
        }
        // now is read once, so timers that fall due while this pass runs wait for the next wake
        // that Reschedule sets.
        const std::int64_t now = Now();
        while (FireOneDue(now)) {
            while (DeliverOnePosted()) {
            }
        }
        while (PaintOne()) {
        }
        Reschedule();
    }
};

MessageLoop& MessageLoop::Instance() {
    static MessageLoop loop;
    return loop;
}

// The real clock starts here, on first use of Instance(), so real Now() counts from then.
MessageLoop::MessageLoop() : m_impl(std::make_unique<Impl>()) {
    m_impl->clock.start();
}

MessageLoop::~MessageLoop() = default;

void MessageLoop::UseVirtualTime() {
    Impl& d = *m_impl;
    d.virtualTime = true;
    d.virtualNow = 0;
    // Socket watches and their notifiers are kept; only timers, posted messages and paints are
    // dropped.
    d.timers.clear();
    d.posted.clear();
    d.paints.clear();
    if (d.pump != nullptr) {
        d.pump->stop();
    }
}

bool MessageLoop::IsVirtualTime() const {
    return m_impl->virtualTime;
}

std::int64_t MessageLoop::Now() const {
    return m_impl->Now();
}

void MessageLoop::SetTimer(CWnd* wnd, UINT id, UINT elapseMs) {
    Impl& d = *m_impl;
    // For example, SetTimer(w, 1, 500) at Now 1000 is due at 1500. Setting an existing id again
    // restarts its countdown from now with the new period and a fresh order.
    const std::int64_t due = d.Now() + elapseMs;
    for (Timer& t : d.timers) {
        if (t.wnd == wnd && t.id == id) {
            t.period = elapseMs;
            t.due = due;
            t.order = d.nextOrder++;
            d.Reschedule();
            return;
        }
    }
    d.timers.push_back(Timer{wnd, id, elapseMs, due, d.nextOrder++});
    d.EnsurePump();
    d.Reschedule();
}

// Returns whether a timer was removed. Reschedule then lets the pump stop when no work remains.
bool MessageLoop::KillTimer(CWnd* wnd, UINT id) {
    Impl& d = *m_impl;
    const auto before = d.timers.size();
    std::erase_if(d.timers, [&](const Timer& t) { return t.wnd == wnd && t.id == id; });
    d.Reschedule();
    return d.timers.size() != before;
}

bool MessageLoop::HasTimer(const CWnd* wnd, UINT id) const {
    return std::any_of(m_impl->timers.begin(), m_impl->timers.end(),
                       [&](const Timer& t) { return t.wnd == wnd && t.id == id; });
}

void MessageLoop::PostMessage(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Impl& d = *m_impl;
    // Only the user-interface thread touches posted directly; any other thread goes through the
    // locked inbox.
    if (std::this_thread::get_id() != d.uiThread) {
        {
            const std::lock_guard<std::mutex> hold(d.inboxLock);
            d.inbox.push_back(Posted{wnd, message, wParam, lParam});
        }
        // The real-time driver wakes on the user-interface thread; virtual time takes the
        // inbox whenever it delivers.
        if (QCoreApplication* app = QCoreApplication::instance(); app != nullptr) {
            // The queued call runs on the application object's thread. Without an application
            // object, the message waits in the inbox until the next TakeInbox.
            QMetaObject::invokeMethod(
                app,
                [this] {
                    Impl& ui = *m_impl;
                    ui.TakeInbox();
                    ui.EnsurePump();
                    ui.Reschedule();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    d.posted.push_back(Posted{wnd, message, wParam, lParam});
    d.EnsurePump();
    d.Reschedule();
}

void MessageLoop::DeliverPosted() {
    while (m_impl->DeliverOnePosted()) {
    }
}

void MessageLoop::SchedulePaint(CWnd* wnd) {
    Impl& d = *m_impl;
    // A window already waiting is not added again, so several invalidations give one repaint.
    if (std::find(d.paints.begin(), d.paints.end(), wnd) == d.paints.end()) {
        d.paints.push_back(wnd);
    }
    d.EnsurePump();
    d.Reschedule();
}

// Removes the window from timers, the posted queue, the inbox (under its lock) and the paint list,
// so that no queued entry is later sent to it.
void MessageLoop::ForgetWindow(CWnd* wnd) {
    Impl& d = *m_impl;
    std::erase_if(d.timers, [&](const Timer& t) { return t.wnd == wnd; });
    std::erase_if(d.posted, [&](const Posted& p) { return p.wnd == wnd; });
    {
        const std::lock_guard<std::mutex> hold(d.inboxLock);
        std::erase_if(d.inbox, [&](const Posted& p) { return p.wnd == wnd; });
    }
    std::erase(d.paints, wnd);
    d.Reschedule();
}

void MessageLoop::AddSocket(SocketWatch* watch) {
    Impl& d = *m_impl;
    // A second add keeps one entry but still refreshes the notifiers.
    if (!d.IsRegistered(watch)) {
        d.sockets.push_back(watch);
    }
    d.UpdateNotifiers(watch);
}

void MessageLoop::RemoveSocket(SocketWatch* watch) {
    Impl& d = *m_impl;
    std::erase(d.sockets, watch);
    d.DropNotifiers(watch);
}

void MessageLoop::SocketInterestChanged(SocketWatch* watch) {
    // Ignored for a watch that is not registered, so no notifier is made for one not yet added or
    // already removed.
    if (m_impl->IsRegistered(watch)) {
        m_impl->UpdateNotifiers(watch);
    }
}

void MessageLoop::ProcessPending() {
    Impl& d = *m_impl;
    while (d.DeliverOnePosted()) {
    }
    // Sockets are polled here, with no wait, only under virtual time; in real time the notifiers
    // report them through the toolkit's event loop.
    if (d.virtualTime) {
        d.PollSockets(0);
        while (d.DeliverOnePosted()) {
        }
    }
    while (d.PaintOne()) {
        while (d.DeliverOnePosted()) {
        }
    }
}

void MessageLoop::Advance(std::int64_t ms) {
    Impl& d = *m_impl;
    // target is fixed before any timer fires, so a re-armed timer fires again while its new due
    // time is at or before it. For example, with period 100 and the clock at 0, Advance(350) fires
    // at 100, 200 and 300, then sets the clock to 350.
    const std::int64_t target = d.Now() + ms;
    ProcessPending();
    while (d.FireOneDue(target)) {
        ProcessPending();
    }
    if (d.virtualTime) {
        d.virtualNow = target;
    }
    ProcessPending();
}

// Nothing is dispatched during the block. Under virtual time, timers that fell due during the jump
// fire at the next Advance, without one firing per missed period.
void MessageLoop::Block(std::int64_t ms) {
    if (m_impl->virtualTime) {
        m_impl->virtualNow += ms;
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

// Polls in slices of at most 20 ms so the predicate is checked often. The deadline is measured in
// real time, not on the loop's clock, and false means it ran out.
bool MessageLoop::RunUntil(const std::function<bool()>& predicate, int realTimeoutMs) {
    Impl& d = *m_impl;
    QElapsedTimer waited;
    waited.start();
    ProcessPending();
    while (!predicate()) {
        const std::int64_t left = realTimeoutMs - waited.elapsed();
        if (left <= 0) {
            return false;
        }
        d.PollSockets(static_cast<int>(std::min<std::int64_t>(left, 20)));
        ProcessPending();
    }
    return true;
}

} // namespace platform
