#pragma once
// Damages a picture's start and end markers the way faulty recorders do.

#include "dvrsim/JpegStartFault.h"
#include "platform/Types.h"

#include <vector>

class JpegDamage {
public:
    // The fault the n-th picture (counting from 0) gets; only Cycle depends on n.
    static JpegStartFault ForPicture(JpegStartFault fault, unsigned nPicture);
    // Applies a start fault other than Cycle, and drops the end marker when asked.
    static void Apply(std::vector<BYTE>& jpeg, JpegStartFault fault, bool bDropEndMarker);
};
