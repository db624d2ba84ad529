/*
 * Builds the event file's path inside the per-user cache folder, and creates that folder when
 * needed.
 */
#include "link/EventFile.h"

#include "platform/UserPaths.h"

namespace {
constexpr const char kEventFileName[] = "AlarmEvent.am";
} // namespace

std::string EventFilePath() {
    return platform::CacheDir() + "/" + kEventFileName;
}

bool EnsureEventFileFolder() {
    return platform::MakeDirs(platform::CacheDir());
}
