#pragma once
// The operator's settings as the settings store keeps them: the site connected to, the
// record folder and the monitor's behaviour. Fixed-size texts, as stored and as the site book
// copies them.

#include "platform/Types.h"

struct MonitorSettings {
    char szUserID[64] = {};
    char szPassword[32] = {};
    char szHostIP[32] = {};
    char szRecordPath[260] = {};
    char szIpLabel[64] = {};
    int nHostPort = 0;
    BYTE byRecordDuration = 0;
    BYTE byRotateInterval = 0;
    BYTE byReconnectCount = 0;
    BYTE byRequestSpeed = 0;
    BYTE byPtzType = 0;
    BOOL bUseFullScreen = FALSE;
    BOOL bUseAlertMode = FALSE;
    BOOL bDisplayPbTime = FALSE;
    // After the reconnection count, go on trying until the recorder is back.
    BOOL bKeepReconnecting = TRUE;
};
