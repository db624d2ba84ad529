#pragma once
// Everything the simulator can be told, with the defaults of a four-channel recorder.

#include "dvrsim/DvrSimFaults.h"
#include "dvrsim/SimLog.h"

#include <cstdint>
#include <string>
#include <vector>

struct DvrSimOptions {
    int nPort = 8000; // 0 picks a free port
    std::string strUser = "admin";
    std::string strPassword = "1";
    // "1.0", "1.2", or any text: the packet id is that text after "DVR PACKET", or the text
    // itself when it already starts with "DVR PACKET" (in any letter case).
    std::string strVersion = "1.2";
    int nChannels = 4;
    int nArchiveDays = 7;
    // The archive's "now" as calendar time; 0 follows the clock.
    std::int64_t tNow = 0;
    int nFps = 10; // per channel; 0 sends as fast as the connection takes pictures
    int nWidth = 704;
    int nHeight = 240;
    int nQuality = 80;
    int nAlarmIntervalMs = 3000;
    unsigned nSeed = 1;
    bool bQuiet = false;
    bool bHelp = false;
    DvrSimFaults faults;
    // Receives every log line as well (tests).
    SimLog::Sink logSink;
};

// Parses command-line arguments (without the program name). False with a message on error.
bool ParseDvrSimOptions(const std::vector<std::string>& args, DvrSimOptions& options,
                        std::string& strError);
std::string DvrSimUsage();
