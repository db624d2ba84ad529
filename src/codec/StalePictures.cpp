/*
 * Tracks, per channel, when the last picture came and a smoothed interval between pictures, and
 * decides from them whether the channel has gone quiet for too long. Note feeds each arrival in;
 * IsStale compares the time since the last one with the larger of kLeastQuiet and kQuietIntervals
 * times the interval; Forget returns every channel to "no picture yet". DrawStalePane is
 * independent of the tracker: it turns a millisecond age into a time of day from the local wall
 * clock and draws it over a dimmed pane.
 */
#include "codec/StalePictures.h"

#include "platform/Clock.h"

#include <algorithm>
#include <cstdio>

namespace {

// The usual interval follows the recent ones: each new gap counts for an eighth.
constexpr std::int64_t kSmoothing = 8;

constexpr const char* kStaleFormat = "NO PICTURE SINCE %02d:%02d:%02d";
constexpr int kStaleTextHeight = 14;
constexpr int kSecondsPerMinute = 60;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerDay = 86400;
constexpr std::int64_t kMsPerSecond = 1000;
constexpr COLORREF kStaleText = RGB(255, 255, 255);
constexpr COLORREF kStaleBack = RGB(0, 0, 0);

} // namespace

CStalePictures::CStalePictures(int channels)
    : m_channels(static_cast<std::size_t>(std::max(channels, 0))) {}

const CStalePictures::Channel* CStalePictures::Find(int channel) const {
    if (channel < 0 || channel >= static_cast<int>(m_channels.size())) {
        return nullptr;
    }
    return &m_channels[static_cast<std::size_t>(channel)];
}

void CStalePictures::Note(int channel, std::int64_t now) {
    if (Find(channel) == nullptr) {
        return;
    }
    Channel& c = m_channels[static_cast<std::size_t>(channel)];
    // A repeated or earlier timestamp leaves the interval as it was but still becomes the last
    // arrival.
    if (c.last >= 0 && now > c.last) {
        const std::int64_t gap = now - c.last;
        // The first gap is taken whole; later ones move it an eighth of the way, e.g. interval 100
        // and gap 180 give 100 + 80/8 = 110, while gap 105 gives 100 + 5/8 = 100 because of
        // integer division.
        c.interval = c.interval == 0 ? gap : c.interval + (gap - c.interval) / kSmoothing;
    }
    c.last = now;
}

void CStalePictures::Forget() {
    std::fill(m_channels.begin(), m_channels.end(), Channel{});
}

bool CStalePictures::IsStale(int channel, std::int64_t now) const {
    const Channel* c = Find(channel);
    if (c == nullptr || c->last < 0) {
        return false;
    }
    // With interval 100 the limit is max(3000, 1000) = 3000 ms; with interval 500 it is 5000 ms. A
    // channel with no picture is never stale.
    return now - c->last > std::max(kLeastQuiet, kQuietIntervals * c->interval);
}

std::int64_t CStalePictures::UsualInterval(int channel) const {
    const Channel* c = Find(channel);
    return c != nullptr ? c->interval : 0;
}

std::int64_t CStalePictures::LastPicture(int channel) const {
    const Channel* c = Find(channel);
    return c != nullptr ? c->last : -1;
}

void DrawStalePane(CDC& dc, const CRect& pane, CFont* pFont, std::int64_t msAgo) {
    SYSTEMTIME wall;
    GetLocalTime(&wall);
    const int now = wall.wHour * kSecondsPerHour + wall.wMinute * kSecondsPerMinute + wall.wSecond;
    // The age wraps at a day, and adding a day before the modulo keeps the result non-negative:
    // now 00:00:10 (10 s) and 25 s ago give (10 - 25 + 86400) % 86400 = 86385, shown as 23:59:45.
    const int ago = static_cast<int>(msAgo / kMsPerSecond % kSecondsPerDay);
    const int since = (now - ago + kSecondsPerDay) % kSecondsPerDay;
    char text[48];
    std::snprintf(text, sizeof(text), kStaleFormat, since / kSecondsPerHour,
                  since / kSecondsPerMinute % kSecondsPerMinute, since % kSecondsPerMinute);
    dc.DimRect(pane);
    // The font is swapped only when one is given, and restored only then.
    CFont* old = pFont != nullptr ? dc.SelectObject(pFont) : nullptr;
    dc.SetBkColor(kStaleBack);
    dc.SetTextColor(kStaleText);
    const int middle = (pane.top + pane.bottom) / 2;
    // A band kStaleTextHeight pixels high, centred on the pane's vertical middle.
    CRect line(pane.left, middle - kStaleTextHeight / 2, pane.right, middle + kStaleTextHeight / 2);
    dc.DrawText(text, &line, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    if (old != nullptr) {
        dc.SelectObject(old);
    }
}
