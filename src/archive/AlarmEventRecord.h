#pragma once
// One entry of the recorder's alarm event log as it arrives and is stored: ten single bytes, no
// header, no trailer.

#include "platform/Types.h"

struct AlarmEventRecord {
    // 1-based; 0 is the recorder itself.
    BYTE byChannel;
    // One bit per state change; 0 is no event.
    BYTE byEvent;
    // Years since 1996.
    BYTE byYear;
    BYTE byMonth;
    BYTE byDay;
    BYTE byHour;
    BYTE byMinute;
    BYTE bySecond;
    BYTE byReserved[2];
};

static_assert(sizeof(AlarmEventRecord) == 10, "the recorder's records are ten bytes");
