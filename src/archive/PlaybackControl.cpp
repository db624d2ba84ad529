/*
 * Holds playback state and the stored request: Play, PlayEvent and Stop rewrite its control word
 * and flags, SetTimes its span, and Request copies it per channel.
 */
#include "archive/PlaybackControl.h"

#include "link/DvrPacket.h"

BOOL CPlaybackControl::CountPress() {
    ++m_nPlayPress;
    // Odd counts give TRUE: the first press enables the file keys, the second does not, the third
    // does; after PressedStop the next press gives FALSE.
    return m_nPlayPress % 2 != 0 ? TRUE : FALSE;
}

BYTE CPlaybackControl::Play(BOOL bReverse, BYTE speed) {
    // A key pressed while playing sends a change, otherwise a start.
    const BYTE action = m_bPlaying ? PLAY_ACTION_CHANGE : PLAY_ACTION_START;
    m_request.dwControl = MakePlayControl(bReverse ? PLAY_REVERSE : PLAY_FORWARD, speed, action);
    m_bPlaying = TRUE;
    m_bReverse = bReverse ? TRUE : FALSE;
    return action;
}

void CPlaybackControl::PlayEvent() {
    m_request.dwControl = MakePlayControl(PLAY_FORWARD, kEventSpeed, PLAY_ACTION_START);
    m_bPlaying = TRUE;
    m_bReverse = FALSE;
}

void CPlaybackControl::Stop() {
    m_request.dwControl = 0;
    Ended();
}

void CPlaybackControl::Ended() {
    m_bPlaying = FALSE;
    m_bReverse = FALSE;
}

void CPlaybackControl::SetTimes(DWORD dwStart, DWORD dwEnd) {
    m_request.dwStart = dwStart;
    m_request.dwEnd = dwEnd;
}

PlayRequest CPlaybackControl::Request(BYTE channel) const {
    PlayRequest request = m_request;
    request.byChannel = channel;
    return request;
}
