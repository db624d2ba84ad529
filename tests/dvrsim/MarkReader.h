#pragma once
// Reads a picture the way the client does: decoded by TurboJPEG into bottom-up blue-green-red
// rows padded to four bytes, then the channel mark on the second row from the top and the
// field index on the third, sampled at the client's byte offsets.

#include "platform/Types.h"

#include <vector>

struct MarkReading {
    bool bDecoded = false;
    int nWidth = 0;
    int nHeight = 0;
    int nSum = 0;     // 8a + 4b + 2c + d after sel
    int nChannel = 0; // nSum modulo 4, as the client takes it
    bool bOddField = false;
};

MarkReading ReadMarks(const std::vector<BYTE>& jpeg);
// The client's repair of a damaged start and end; empty when the start is not recognised.
std::vector<BYTE> RepairLikeClient(const std::vector<BYTE>& jpeg);
