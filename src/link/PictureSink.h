#pragma once
// A window that shows the link's pictures, one pane per channel it has. The link keeps the
// decoded pixels in its holders; the window borrows them until the link has it forget them.

#include "platform/Types.h"

class CJpegFrame;

class CPictureSink {
public:
    virtual ~CPictureSink() = default;

    virtual bool HasChannel(int channel) const = 0;
    // The size of the channel's pane as the window stands now; empty when it shows none.
    virtual CSize PaneSize(int channel) const = 0;
    // A picture decoded for the channel: the holder with its pixels (null when the decode gave
    // none) and its field, to be drawn at once.
    virtual void ShowPicture(int channel, const CJpegFrame* pHolder, BYTE evenField) = 0;
    // The holder's pixels at pBits are about to be overwritten.
    virtual void ForgetPicture(int channel, const BYTE* pBits) = 0;
};
