#pragma once
// The archive's playback state behind its keys: whether it plays and which way, the request the
// keys build for the link, and the file-key rule (presses of the playback and record keys; odd
// counts enable the save, print and event keys). No window: the archive window lights its keys
// from what this says.

#include "link/LinkRequests.h"
#include "platform/Types.h"

class CPlaybackControl {
public:
    // Speeds of the keys: the plain forward and reverse keys, and a double click in the event
    // list.
    static constexpr BYTE kNormalSpeed = 2;
    static constexpr BYTE kEventSpeed = 1;

    BOOL IsPlaying() const { return m_bPlaying; }
    BOOL IsReverse() const { return m_bReverse; }

    // A playback or record key was pressed: TRUE when the file keys are to be enabled.
    BOOL CountPress();
    // Stop enables the file keys and counts as the first press.
    void PressedStop() { m_nPlayPress = 1; }
    // The event list asks the recorder again: the file keys wait for the next playback.
    void ForgetPresses() { m_nPlayPress = 0; }

    // A direction key: playback starts, or changes direction and speed while it plays. Returns
    // the action of the control word.
    BYTE Play(BOOL bReverse, BYTE speed);
    // Playback from an event's moment, forward at the event speed.
    void PlayEvent();
    // The control word of a stop; playback ends.
    void Stop();
    // The recorder answered with a result other than a picture: playback has ended.
    void Ended();

    void SetTimes(DWORD dwStart, DWORD dwEnd);
    // The request for a channel (PLAY_ALL_CHANNELS for the quad).
    PlayRequest Request(BYTE channel) const;

private:
    BOOL m_bPlaying = FALSE;
    BOOL m_bReverse = FALSE;
    int m_nPlayPress = 0;
    PlayRequest m_request;
};
