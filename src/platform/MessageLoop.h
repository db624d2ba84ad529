#pragma once
// The one message loop of the program: window timers, posted messages, socket readiness and
// repaints all pass through here, in that order of priority.
//
// Two drivers run it. In the application the toolkit's event loop drives it in real time. In
// tests virtual time drives it: Advance(ms) fires every timer due within that span in due
// order, delivering posted messages, socket notifications and repaints in between, so timing
// behaviour is exact and fast. Sockets stay real under both drivers.

#include "platform/Types.h"

#include <cstdint>
#include <functional>
#include <memory>

class CWnd;

namespace platform {

class SocketWatch;

class MessageLoop {
public:
    static MessageLoop& Instance();

    // Switches to virtual time (tests). Resets the clock to 0 and forgets all pending work.
    void UseVirtualTime();
    bool IsVirtualTime() const;

    // Milliseconds on the loop's clock (virtual time in tests, a monotonic clock otherwise).
    std::int64_t Now() const;

    // Window timers: one per window and id; setting an id again re-arms it.
    void SetTimer(CWnd* wnd, UINT id, UINT elapseMs);
    bool KillTimer(CWnd* wnd, UINT id);
    bool HasTimer(const CWnd* wnd, UINT id) const;

    // Safe from any thread: a message posted by another thread is delivered on the
    // user-interface thread like any other.
    void PostMessage(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);
    // Delivers the messages posted so far. Input calls it first: what was posted before a
    // mouse or key event is handled before it.
    void DeliverPosted();

    // A window with an invalid area is repainted once the posted messages are delivered.
    void SchedulePaint(CWnd* wnd);

    // Drops everything the loop holds for a window that is going away.
    void ForgetWindow(CWnd* wnd);

    // Sockets register the descriptors they want watched.
    void AddSocket(SocketWatch* watch);
    void RemoveSocket(SocketWatch* watch);
    void SocketInterestChanged(SocketWatch* watch);

    // Delivers posted messages, socket notifications that are ready now, and repaints, until
    // nothing more is pending. Virtual time does not move.
    void ProcessPending();

    // Virtual time: moves the clock forward by ms, firing due timers in order.
    void Advance(std::int64_t ms);

    // The user-interface thread does nothing for ms: nothing is dispatched meanwhile. Real
    // time sleeps; virtual time jumps.
    void Block(std::int64_t ms);

    // Virtual time: waits in real time (up to realTimeoutMs) for socket activity until the
    // predicate holds, processing everything pending meanwhile. The clock does not move.
    bool RunUntil(const std::function<bool()>& predicate, int realTimeoutMs = 5000);

    MessageLoop(const MessageLoop&) = delete;
    MessageLoop& operator=(const MessageLoop&) = delete;

private:
    MessageLoop();
    ~MessageLoop();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// What a socket wants from the loop: its descriptor, the readiness it waits for, and the
// callback. The loop never touches a watch after RemoveSocket, even from inside its callback.
class SocketWatch {
public:
    virtual ~SocketWatch() = default;
    virtual int Descriptor() const = 0;
    virtual bool WantsRead() const = 0;
    virtual bool WantsWrite() const = 0;
    virtual void OnReady(bool readable, bool writable) = 0;
};

} // namespace platform
