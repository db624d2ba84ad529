#pragma once
// What the simulator has done so far, for tests to wait on and check.

struct DvrSimCounters {
    int nConnections = 0;
    int nOpenConnections = 0;
    int nPacketsReceived = 0;
    int nPacketsSent = 0;
    int nLoginsAccepted = 0;
    int nLoginsRefused = 0;
    int nLivePictures = 0;
    int nPlaybackPictures = 0;
    int nPlaybackResults = 0;
    int nPicturesDropped = 0;
    int nStopReplies = 0;
    int nEventFiles = 0;
    int nAlarmReports = 0;
    int nPtzCommands = 0;
    int nGarbageSent = 0;
    int nBytesSkipped = 0;
    bool bStalled = false;
};
