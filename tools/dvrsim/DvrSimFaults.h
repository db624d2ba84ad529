#pragma once
// Fault switches for reliability tests; all off by default.

#include "dvrsim/JpegStartFault.h"

struct DvrSimFaults {
    // Every packet goes out in writes of this many bytes, with a pause between them.
    int nChunk = 0;
    int nChunkPauseMs = 2;
    // After this many packets (all connections together) nothing more is sent; sending
    // starts again after nStallForMs, or when Resume() is called (nStallForMs 0). Once.
    int nStallAfter = 0;
    int nStallForMs = 0;
    // Each connection is closed after this many packets.
    int nCloseAfter = 0;
    bool bRefuseLogin = false;
    JpegStartFault jpegStart = JpegStartFault::Intact;
    bool bNoEndMarker = false;
    // Every n-th packet goes out with packet type 0 or 4 (alternately).
    int nBadTypeEvery = 0;
    // A chunk of random bytes (never holding "DVR PACKET") follows every n-th packet.
    int nGarbageEvery = 0;
    // Live pictures of this channel (1-based) stop nCutAfterMs after the first live picture,
    // and come again after nCutForMs more (0: never).
    int nCutChannel = 0;
    int nCutAfterMs = 0;
    int nCutForMs = 0;
    // A reboot: nDownAfterMs after the start every connection is closed and none is taken
    // for nDownForMs; then the same port listens again. Once.
    int nDownAfterMs = 0;
    int nDownForMs = 0;
};
