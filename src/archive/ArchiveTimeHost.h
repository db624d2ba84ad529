#pragma once
// What the archive time model asks of the window that shows it.

#include "platform/Types.h"

class CArchiveTimeHost {
public:
    virtual ~CArchiveTimeHost() = default;
    // Draws the request time text for a packed time (the model has already stored it).
    virtual void DrawTimeText(DWORD dwPackedTime) = 0;
    // Invalidates the whole window without erasing it.
    virtual void InvalidateTimeView() = 0;
};
