#pragma once
// When a channel's picture has gone stale: nothing came from it for longer than it normally
// takes, at least kLeastQuiet and kQuietIntervals of its usual interval. Times are the caller's
// milliseconds, so the rule runs on any clock.

#include "platform/Gdi.h"

#include <cstdint>
#include <vector>

class CStalePictures {
public:
    static constexpr std::int64_t kLeastQuiet = 3000;
    static constexpr std::int64_t kQuietIntervals = 10;

    explicit CStalePictures(int channels);

    // A picture of the channel came at now.
    void Note(int channel, std::int64_t now);
    // Nothing is known of any channel any more (a new connection, a new playback).
    void Forget();
    // Whether the channel has shown a picture and sent nothing since for too long.
    bool IsStale(int channel, std::int64_t now) const;
    // The channel's usual interval between pictures so far; 0 before its second picture.
    std::int64_t UsualInterval(int channel) const;
    // When the channel's last picture came; -1 before its first.
    std::int64_t LastPicture(int channel) const;

private:
    struct Channel {
        std::int64_t last = -1; // -1: no picture yet
        std::int64_t interval = 0;
    };
    const Channel* Find(int channel) const;

    std::vector<Channel> m_channels;
};

// Dims a stale pane and writes across its middle since when nothing came: the wall clock's time
// of day, less msAgo.
void DrawStalePane(CDC& dc, const CRect& pane, CFont* pFont, std::int64_t msAgo);
