#include "codec/StalePictures.h"

#include <algorithm>

namespace {

// The usual interval follows the recent ones: each new gap counts for an eighth.
constexpr std::int64_t kSmoothing = 8;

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
    if (c.last >= 0 && now > c.last) {
        const std::int64_t gap = now - c.last;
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
    return now - c->last > std::max(kLeastQuiet, kQuietIntervals * c->interval);
}

std::int64_t CStalePictures::UsualInterval(int channel) const {
    const Channel* c = Find(channel);
    return c != nullptr ? c->interval : 0;
}
