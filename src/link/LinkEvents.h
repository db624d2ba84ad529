#pragma once
// What the link tells the live monitor about its connection: states, status codes for the
// panel, the login's outcome, the recorder's channel count, and that the session is over.

#include "platform/Types.h"

class CLinkEvents {
public:
    // Connection states.
    static constexpr BYTE kStateWaiting = 0;
    static constexpr BYTE kStateConnected = 1;
    static constexpr BYTE kStateConnecting = 2;

    // Status codes.
    static constexpr int kStatusWaiting = 0;
    static constexpr int kStatusEstablished = 1;
    static constexpr int kStatusConnecting = 2;
    static constexpr int kStatusReconnecting = 4;
    static constexpr int kStatusFailed = 5;
    static constexpr int kStatusRetrying = 6;
    static constexpr int kStatusAlarm = 7;
    // The attempts a site allows are used up; the next try comes after a pause.
    static constexpr int kStatusWaitingForRecorder = 8;

    // Why the last connection attempt failed, and how the status texts name it.
    enum class Failure { kNone, kRefused, kNoRoute, kTimedOut, kLoginRefused, kOther };
    static constexpr const char* FailureText(Failure failure) {
        switch (failure) {
        case Failure::kRefused:
            return "REFUSED";
        case Failure::kNoRoute:
            return "NO ROUTE";
        case Failure::kTimedOut:
            return "TIMED OUT";
        case Failure::kLoginRefused:
            return "LOGIN REFUSED";
        case Failure::kNone:
        case Failure::kOther:
            break;
        }
        return "NO ANSWER";
    }
    static constexpr UINT kMsPerSecond = 1000;

    virtual ~CLinkEvents() = default;

    virtual void OnLinkState(BYTE state) = 0;
    virtual void OnLinkStatus(int code) = 0;
    virtual void OnLoginResult(BOOL bAccepted) = 0;
    // A recorder of a later protocol version named how many channels it has.
    virtual void OnChannelCount(BYTE count) = 0;
    // The session ended for good: refused, or the reconnection attempts are used up.
    virtual void OnLinkLost() = 0;
    // A packet or part of one arrived while the live monitor is shown.
    virtual void OnLinkActivity() = 0;
};
