// The synthetic archive: what a playback request finds, how playback moves on, and the event
// file as the client's event list reads it.
#include "dvrsim/SimArchive.h"
#include "dvrsim/LocalTime.h"
#include "link/DvrPacket.h"

#include <gtest/gtest.h>

namespace {

// Expected times are written as local wall-clock fields and turned into calendar seconds, the unit
// the archive answers in.
std::int64_t At(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond) {
    return LocalTime{nYear, nMonth, nDay, nHour, nMinute, nSecond}.ToCalendar();
}

// A fixed NOW keeps every archive query the same from run to run.
const std::int64_t NOW = At(2024, 1, 15, 12, 0, 0);

TEST(SimArchive, RangeGapsAndWhatARequestFinds) {
    const SimArchive archive(7);
    const std::int64_t tFirst = archive.First(NOW);
    // A seven-day archive starts at NOW's time of day, seven days earlier: 15 January 12:00 gives
    // 8 January 12:00.
    EXPECT_EQ(tFirst, At(2024, 1, 8, 12, 0, 0));
    EXPECT_EQ(archive.Last(NOW), NOW);

    const std::vector<ArchiveSpan> gaps = archive.Gaps(NOW);
    ASSERT_GE(gaps.size(), 3u);
    for (const ArchiveSpan& gap : gaps) {
        EXPECT_LT(gap.tStart, gap.tEnd);
        EXPECT_GE(gap.tStart, tFirst);
        EXPECT_LE(gap.tEnd, NOW);
        const LocalTime start = LocalTime::FromCalendar(gap.tStart);
        EXPECT_TRUE(start.nHour == 3 || start.nHour == 14) << start.Text();
    }
    // One minute into the first gap, which the checks above place strictly inside recorded range,
    // so the seek starts in unrecorded time.
    const std::int64_t tInGap = gaps[0].tStart + 60;

    const struct {
        const char* name;
        std::int64_t tRequest;
        bool bReverse;
        DWORD dwResult;
        std::int64_t tStart;
    } cases[] = {
        {"recorded moment", At(2024, 1, 10, 10, 0, 0), false, PLAY_RESULT_PICTURE,
         At(2024, 1, 10, 10, 0, 0)},
        {"recorded moment, reverse", At(2024, 1, 10, 10, 0, 0), true, PLAY_RESULT_PICTURE,
         At(2024, 1, 10, 10, 0, 0)},
        {"in a gap", tInGap, false, PLAY_RESULT_NOT_FOUND, 0},
        {"in a gap, reverse", tInGap, true, PLAY_RESULT_NOT_FOUND, 0},
        {"the day before the first", At(2024, 1, 7, 23, 0, 0), false, PLAY_RESULT_INVALID_DATE, 0},
        {"the day after the last", At(2024, 1, 16, 1, 0, 0), true, PLAY_RESULT_INVALID_DATE, 0},
        {"first day before the first moment", At(2024, 1, 8, 9, 0, 0), false, PLAY_RESULT_PICTURE,
         tFirst},
        {"first day before the first moment, reverse", At(2024, 1, 8, 9, 0, 0), true,
         PLAY_RESULT_END, 0},
        {"last day after the last moment", At(2024, 1, 15, 18, 0, 0), false, PLAY_RESULT_END, 0},
        {"last day after the last moment, reverse", At(2024, 1, 15, 18, 0, 0), true,
         PLAY_RESULT_PICTURE, NOW},
        {"the last moment", NOW, false, PLAY_RESULT_END, 0},
    };
    // Only a picture result carries a position, and it is in milliseconds, hence tStart * 1000.
    for (const auto& c : cases) {
        const ArchiveSeek seek = archive.Seek(c.tRequest, c.bReverse, NOW);
        EXPECT_EQ(seek.dwResult, c.dwResult) << c.name;
        if (c.dwResult == PLAY_RESULT_PICTURE) {
            EXPECT_EQ(seek.nPositionMs, c.tStart * 1000) << c.name;
        }
    }
}

TEST(SimArchive, PlaybackJumpsGapsAndStopsAtTheEnds) {
    const SimArchive archive(7);
    const ArchiveSpan gap = archive.Gaps(NOW)[0];

    // One second before the gap, a 2000 ms step forward would land inside it and comes out at the
    // gap's end. A 1000 ms step back from there comes out at one millisecond before the gap's
    // start.
    std::int64_t nPosition = (gap.tStart - 1) * 1000;
    EXPECT_TRUE(archive.Advance(nPosition, false, 2000, NOW));
    EXPECT_EQ(nPosition, gap.tEnd * 1000);
    EXPECT_TRUE(archive.Advance(nPosition, true, 1000, NOW));
    EXPECT_EQ(nPosition, gap.tStart * 1000 - 1);

    // Reaching the last moment going forward, or the first going back, ends playback and returns
    // false.
    nPosition = (NOW - 1) * 1000;
    EXPECT_FALSE(archive.Advance(nPosition, false, 1000, NOW));
    nPosition = (archive.First(NOW) + 1) * 1000;
    EXPECT_FALSE(archive.Advance(nPosition, true, 1000, NOW));
}

TEST(SimArchive, EventFileOfTenByteRecordsWithAFewOutOfRange) {
    const SimArchive archive(7);
    const std::vector<BYTE> file = archive.EventFile(NOW);
    ASSERT_EQ(file.size() % 10, 0u);
    ASSERT_GE(file.size() / 10, 100u);
    // A second call yields the same bytes, so the file depends only on NOW.
    EXPECT_EQ(archive.EventFile(NOW), file);

    int nRejected = 0;
    std::int64_t tPrevious = 0;
    // The fields are: byte 0 the kind, byte 1 nonzero, and bytes 2 to 7 year, month, day, hour,
    // minute and second.
    for (size_t i = 0; i < file.size(); i += 10) {
        const BYTE* r = &file[i];
        // The client's acceptance rule for a record.
        if (r[0] > 4 || r[2] > 100 || r[3] > 12 || r[4] > 31 || r[5] > 24 || r[6] > 59 ||
            r[7] > 59) {
            ++nRejected;
            continue;
        }
        EXPECT_NE(r[1], 0) << i;
        // The year byte counts from 1996, so 28 stands for 2024. Accepted records must fall inside
        // the archive and must not go back in time.
        const std::int64_t t = At(1996 + r[2], r[3], r[4], r[5], r[6], r[7]);
        EXPECT_GE(t, archive.First(NOW)) << i;
        EXPECT_LE(t, NOW) << i;
        EXPECT_GE(t, tPrevious) << i;
        tPrevious = t;
    }
    // Exactly three records fall outside the client's limits.
    EXPECT_EQ(nRejected, 3);
}

} // namespace
