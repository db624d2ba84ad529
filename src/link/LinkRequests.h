#pragma once
// What the link is asked for, as values.

#include "link/DvrPacket.h"
#include "platform/Types.h"

#include <string>

// Where the link connects and how it logs in; kept for its reconnections.
struct ConnectionSettings {
    std::string strHost;
    int nPort = 0;
    std::string strUserId;
    std::string strPassword;
    // Reconnection attempts after the recorder stopped answering.
    BYTE byReconnectCount = 0;
    // Alarm reports are asked for after the login and shown.
    BOOL bAlertMode = FALSE;
    // After those attempts, go on trying with growing pauses until the recorder is back or
    // the operator disconnects.
    BOOL bKeepTrying = TRUE;
};

// One playback request: its start and end words, the control word and the channel (all four
// as PLAY_ALL_CHANNELS).
struct PlayRequest {
    DWORD dwStart = 0;
    DWORD dwEnd = 0;
    DWORD dwControl = 0;
    BYTE byChannel = PLAY_ALL_CHANNELS;
};
