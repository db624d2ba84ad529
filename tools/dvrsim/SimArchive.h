#pragma once
// The recorder's synthetic archive: everything from nDays before "now" up to now is recorded,
// except a few gaps at fixed clock times (03:00 to 04:30 on every third day, 14:00 to 14:20 on
// the day after each of those). Positions are calendar time; days are local dates.

#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct ArchiveSpan {
    std::int64_t tStart; // first second not recorded
    std::int64_t tEnd;   // first second recorded again
};

struct ArchiveSeek {
    DWORD dwResult;           // a COMMAND_R_RECORDER result
    std::int64_t nPositionMs; // where playback starts, with PLAY_RESULT_PICTURE
};

class SimArchive {
public:
    static constexpr size_t EVENT_RECORD_SIZE = 10;

    explicit SimArchive(int nDays);

    std::int64_t First(std::int64_t tNow) const;
    std::int64_t Last(std::int64_t tNow) const;
    std::vector<ArchiveSpan> Gaps(std::int64_t tNow) const;

    // The answer to a playback request for a moment: a date outside the recorded days is
    // invalid; forward from the last moment on, or reverse from the first moment back, is the
    // end of the data; a moment in a gap finds nothing; before the first (forward) or after the
    // last (reverse) moment playback starts there.
    ArchiveSeek Seek(std::int64_t tRequest, bool bReverse, std::int64_t tNow) const;
    // Moves a running playback on by nStepMs, jumping over gaps; false at the end of the data.
    bool Advance(std::int64_t& nPositionMs, bool bReverse, std::int64_t nStepMs,
                 std::int64_t tNow) const;

    // The event log: 10-byte records of alarm, video loss and motion changes across the
    // archive, in time order, with three records whose fields are out of range among them.
    std::vector<BYTE> EventFile(std::int64_t tNow) const;

private:
    const ArchiveSpan* GapAt(std::int64_t tMoment, const std::vector<ArchiveSpan>& gaps) const;

    int m_nDays;
};
