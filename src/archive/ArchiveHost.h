#pragma once
// What the archive window asks of the live monitor that owns it, and the settings it is given.

#include "platform/Types.h"

#include <string>

class CArchiveHost {
public:
    virtual ~CArchiveHost() = default;
    // Leaves the archive window for the live monitor.
    virtual void ReturnToLive() = 0;
    // Full screen: the window stays where it is put instead of following a drag.
    virtual BOOL IsFullScreen() const = 0;
};

// The operator's settings the archive window works with.
struct ArchiveSettings {
    // Where snapshots and recordings go.
    std::string strRecordPath;
    // "Record Duration": the segment length choice, 1-based.
    BYTE byRecordDuration = 0;
    // "Request Speed": the speed of the fast keys.
    BYTE byRequestSpeed = 0;
};
