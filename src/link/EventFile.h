#pragma once
// The recorder's event log as the link stores it and the event list reads it. One fixed per-user
// place, so the working folder (which recording may point anywhere) never decides which copy is
// read.

#include <string>

// Full path of "AlarmEvent.am" in the per-user cache folder.
std::string EventFilePath();
// Creates the cache folder when missing; false when it cannot be created.
bool EnsureEventFileFolder();
