/*
 * Answers archive queries for a recorder that keeps the last m_nDays days up to tNow, recomputed
 * from tNow on every call. Gaps walks each local date in that range and places the day-cycle gaps,
 * clipped to the range. Seek and Advance use that list to refuse or skip moments without
 * recordings. EventFile builds the event log as fixed-size records, the same for a given first
 * day.
 */
#include "dvrsim/SimArchive.h"

#include "dvrsim/LocalTime.h"
#include "link/DvrPacket.h"

#include <algorithm>
#include <array>
#include <random>

namespace {

constexpr std::int64_t SECONDS_PER_DAY = 86400;
constexpr std::int64_t MS_PER_SECOND = 1000;

// The gaps by day number modulo GAP_CYCLE.
constexpr int GAP_CYCLE = 3;
struct DailyGap {
    int nDayInCycle;
    int nStartHour;
    int nStartMinute;
    int nMinutes;
};
// A day number % 3 of 0 loses 03:00 to 04:30, 1 loses 14:00 to 14:20, and 2 has no gap.
constexpr DailyGap DAILY_GAPS[] = {{0, 3, 0, 90}, {1, 14, 0, 20}};

// Event file records.
constexpr int EVENT_YEAR_BASE = 1996;
constexpr int EVENTS_PER_DAY = 8;
constexpr int MAX_EVENTS = 200;
constexpr BYTE SYSTEM_CHANNEL = 0;
constexpr BYTE NORMAL_OPEN = 0x40;
struct EventKind {
    BYTE byOn;
    BYTE byOff;
};
// Alarm, video loss, motion, and alarm with motion.
constexpr EventKind EVENT_KINDS[] = {{0x20, 0x10}, {0x08, 0x04}, {0x02, 0x01}, {0x22, 0x11}};
constexpr int MIN_EVENT_SECONDS = 5;
constexpr int MAX_EVENT_SECONDS = 300;
constexpr BYTE BAD_CHANNEL = 7;
constexpr BYTE BAD_MONTH = 13;
constexpr BYTE BAD_HOUR = 25;

struct EventRecord {
    std::int64_t tMoment;
    BYTE byChannel;
    BYTE byBits;
};

std::array<BYTE, SimArchive::EVENT_RECORD_SIZE> RecordBytes(const EventRecord& event,
                                                            size_t nIndex) {
    const LocalTime moment = LocalTime::FromCalendar(event.tMoment);
    // Bytes: channel, event bits, year minus 1996, month, day, hour, minute, second, then the
    // record's index, low byte first.
    return {event.byChannel,
            event.byBits,
            static_cast<BYTE>(moment.nYear - EVENT_YEAR_BASE),
            static_cast<BYTE>(moment.nMonth),
            static_cast<BYTE>(moment.nDay),
            static_cast<BYTE>(moment.nHour),
            static_cast<BYTE>(moment.nMinute),
            static_cast<BYTE>(moment.nSecond),
            static_cast<BYTE>(nIndex & 0xFF),
            static_cast<BYTE>((nIndex >> 8) & 0xFF)};
}

} // namespace

SimArchive::SimArchive(int nDays) : m_nDays(nDays) {}

std::int64_t SimArchive::First(std::int64_t tNow) const {
    return tNow - m_nDays * SECONDS_PER_DAY;
}

std::int64_t SimArchive::Last(std::int64_t tNow) const {
    return tNow;
}

std::vector<ArchiveSpan> SimArchive::Gaps(std::int64_t tNow) const {
    const std::int64_t tFirst = First(tNow);
    const std::int64_t tLast = Last(tNow);
    std::vector<ArchiveSpan> gaps;
    LocalTime day = LocalTime::FromCalendar(tFirst);
    const std::int64_t nLastDay = LocalTime::FromCalendar(tLast).DayNumber();
    while (day.DayNumber() <= nLastDay) {
        for (const DailyGap& daily : DAILY_GAPS) {
            if (day.DayNumber() % GAP_CYCLE != daily.nDayInCycle) {
                continue;
            }
            LocalTime start = day;
            start.nHour = daily.nStartHour;
            start.nMinute = daily.nStartMinute;
            start.nSecond = 0;
            // Clipped to the archive, so a gap cut by the first or last moment is shortened and a
            // gap wholly outside is dropped.
            const std::int64_t tStart = std::max(start.ToCalendar(), tFirst);
            const std::int64_t tEnd = std::min(start.ToCalendar() + daily.nMinutes * 60, tLast);
            if (tStart < tEnd) {
                gaps.push_back(ArchiveSpan{tStart, tEnd});
            }
        }
        // Noon of the next day: a daylight-saving change never skips or repeats a date.
        LocalTime next = day;
        next.nDay += 1;
        next.nHour = 12;
        next.nMinute = 0;
        next.nSecond = 0;
        // ToCalendar normalises the overflowing day, so 32 January becomes 1 February.
        day = LocalTime::FromCalendar(next.ToCalendar());
    }
    return gaps;
}

const ArchiveSpan* SimArchive::GapAt(std::int64_t tMoment,
                                     const std::vector<ArchiveSpan>& gaps) const {
    for (const ArchiveSpan& gap : gaps) {
        // Half-open: the gap's end second is already recorded.
        if (tMoment >= gap.tStart && tMoment < gap.tEnd) {
            return &gap;
        }
    }
    return nullptr;
}

ArchiveSeek SimArchive::Seek(std::int64_t tRequest, bool bReverse, std::int64_t tNow) const {
    const std::int64_t tFirst = First(tNow);
    const std::int64_t tLast = Last(tNow);
    const std::int64_t nDay = LocalTime::FromCalendar(tRequest).DayNumber();
    // Only the request's date is checked here. A time earlier on the first day than tFirst is
    // accepted and moved up to tFirst; any other date is refused.
    if (nDay < LocalTime::FromCalendar(tFirst).DayNumber() ||
        nDay > LocalTime::FromCalendar(tLast).DayNumber()) {
        return {PLAY_RESULT_INVALID_DATE, 0};
    }
    std::int64_t tStart = tRequest;
    if (!bReverse) {
        if (tRequest >= tLast) {
            return {PLAY_RESULT_END, 0};
        }
        tStart = std::max(tRequest, tFirst);
    } else {
        if (tRequest <= tFirst) {
            return {PLAY_RESULT_END, 0};
        }
        tStart = std::min(tRequest, tLast);
    }
    const std::vector<ArchiveSpan> gaps = Gaps(tNow);
    if (GapAt(tStart, gaps) != nullptr) {
        return {PLAY_RESULT_NOT_FOUND, 0};
    }
    return {PLAY_RESULT_PICTURE, tStart * MS_PER_SECOND};
}

bool SimArchive::Advance(std::int64_t& nPositionMs, bool bReverse, std::int64_t nStepMs,
                         std::int64_t tNow) const {
    nPositionMs += bReverse ? -nStepMs : nStepMs;
    const std::vector<ArchiveSpan> gaps = Gaps(tNow);
    const ArchiveSpan* pGap = GapAt(nPositionMs / MS_PER_SECOND, gaps);
    if (pGap != nullptr) {
        // A step into a gap jumps across it: forward to the gap's end, in reverse to 1 ms before
        // its start. On a day with the early gap, a 1000 ms step from 02:59:59.500 lands at
        // 04:30:00.000.
        nPositionMs = bReverse ? pGap->tStart * MS_PER_SECOND - 1 : pGap->tEnd * MS_PER_SECOND;
    }
    // False once the step reaches or passes the archive's edge in the direction of play.
    if (bReverse) {
        return nPositionMs > First(tNow) * MS_PER_SECOND;
    }
    return nPositionMs < Last(tNow) * MS_PER_SECOND;
}

std::vector<BYTE> SimArchive::EventFile(std::int64_t tNow) const {
    const std::int64_t tFirst = First(tNow);
    const std::int64_t tLast = Last(tNow);
    // Seeded with the first day's number, so the log stays the same all day and changes when the
    // window moves to a new date.
    std::mt19937 rng(static_cast<std::uint32_t>(LocalTime::FromCalendar(tFirst).DayNumber()));
    std::vector<EventRecord> events;
    events.push_back({tFirst, SYSTEM_CHANNEL, NORMAL_OPEN});
    const int nEvents = std::min(m_nDays * EVENTS_PER_DAY, MAX_EVENTS);
    std::uniform_int_distribution<std::int64_t> moment(tFirst,
                                                       std::max(tFirst, tLast - MAX_EVENT_SECONDS));
    std::uniform_int_distribution<int> channel(1, 4);
    std::uniform_int_distribution<size_t> kind(0, std::size(EVENT_KINDS) - 1);
    std::uniform_int_distribution<int> duration(MIN_EVENT_SECONDS, MAX_EVENT_SECONDS);
    for (int i = 0; i < nEvents; ++i) {
        const std::int64_t tOn = moment(rng);
        const BYTE byChannel = static_cast<BYTE>(channel(rng));
        const EventKind& eventKind = EVENT_KINDS[kind(rng)];
        events.push_back({tOn, byChannel, eventKind.byOn});
        events.push_back({tOn + duration(rng), byChannel, eventKind.byOff});
    }
    // The sort is stable, so records at equal moments keep their order and the opening record
    // stays first.
    std::stable_sort(events.begin(), events.end(), [](const EventRecord& a, const EventRecord& b) {
        return a.tMoment < b.tMoment;
    });

    std::vector<BYTE> file;
    for (size_t i = 0; i < events.size(); ++i) {
        std::array<BYTE, EVENT_RECORD_SIZE> record = RecordBytes(events[i], i);
        // A few damaged records, as a recorder's log holds after a power cut.
        if (i == events.size() / 4) {
            record[0] = BAD_CHANNEL;
        } else if (i == events.size() / 2) {
            record[3] = BAD_MONTH;
        } else if (i == events.size() * 3 / 4) {
            record[5] = BAD_HOUR;
        }
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}
