#pragma once
// What the link tells the archive window, and what it asks of it, while recordings play.

#include "link/LinkRequests.h"
#include "link/PictureSink.h"

class CPlaybackEvents : public CPictureSink {
public:
    // Whether the archive is what the operator sees; otherwise playback replies are not shown.
    virtual BOOL IsShowing() const = 0;
    virtual BOOL IsPlaying() const = 0;
    // The request that goes on with playback after a reconnection: from the last picture shown.
    virtual PlayRequest ResumeRequest() = 0;

    // The recorded range a login reply carried.
    virtual void OnArchiveRange(DWORD w1, DWORD w2, DWORD w3, DWORD w4) = 0;
    // The moment of a picture the recorder found: seconds since 1970 on version 1 recorders,
    // packed date and time words on the others.
    virtual void OnPlaybackPosition(DWORD dwCalendarTime) = 0;
    virtual void OnFoundTime(DWORD dwDateWord, DWORD dwTimeWord) = 0;
    // A playback reply without a picture: its result code.
    virtual void OnPlayResult(BYTE result) = 0;
    // A playback picture was handed over, whichever channel it was for.
    virtual void OnPlaybackPicture() = 0;
    // The event log the archive asked for is stored in its file.
    virtual void OnEventFileStored() = 0;
    virtual void OnPlaybackActivity() = 0;
};
