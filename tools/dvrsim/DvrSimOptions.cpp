/*
 * Turns the simulator's command line into a DvrSimOptions. Each known option is paired with a
 * setter that checks its value and writes one field of the options or of their faults.
 * ParseDvrSimOptions walks the arguments in order and looks each one up in a table built on first
 * use. It takes the next argument as the value when the option needs one, and stops at the first
 * unknown option, missing value or rejected value with a message. Options not given keep whatever
 * the caller's DvrSimOptions already held.
 */
#include "dvrsim/DvrSimOptions.h"

#include "dvrsim/LocalTime.h"

#include <charconv>
#include <functional>

namespace {

constexpr int MAX_PORT = 65535;
constexpr int MAX_CHANNELS = 16;
constexpr int MAX_ARCHIVE_DAYS = 365;
constexpr int MAX_FPS = 60;
// Upper bound for counts, byte sizes and the seed.
constexpr int MAX_COUNT = 1000000000;
constexpr int MAX_PAUSE_MS = 60000;
// One hour in milliseconds; it also bounds the alarm interval and the cut and down times.
constexpr int MAX_STALL_MS = 3600000;
// Floor for the alarm report period.
constexpr int MIN_ALARM_MS = 100;

struct PictureSize {
    const char* szName;
    int nWidth;
    int nHeight;
};
// The only names --size accepts: "704x240" sets width 704 and height 240, and any other text is
// refused.
constexpr PictureSize SIZES[] = {
    {"704x240", 704, 240}, {"640x240", 640, 240}, {"352x288", 352, 288}, {"320x240", 320, 240}};

struct StartFaultName {
    const char* szName;
    JpegStartFault fault;
};
// Names accepted by --jpeg-start, each mapped to its JpegStartFault.
constexpr StartFaultName START_FAULTS[] = {
    {"intact", JpegStartFault::Intact},  {"extra-ff", JpegStartFault::ExtraFf},
    {"lost-ff", JpegStartFault::LostFf}, {"two-bytes", JpegStartFault::TwoBytes},
    {"cycle", JpegStartFault::Cycle},    {"unrepairable", JpegStartFault::Unrepairable},
};

// from_chars accepts a leading minus but no plus sign or spaces, and ptr != pEnd rejects trailing
// text, so "12ms", "" and "-1" with nMin 0 all fail. nResult is written only on success, so a
// refused value leaves the field as it was.
bool ParseInt(const std::string& strValue, int nMin, int nMax, int& nResult) {
    int nValue = 0;
    const char* pEnd = strValue.data() + strValue.size();
    const auto [ptr, ec] = std::from_chars(strValue.data(), pEnd, nValue);
    if (ec != std::errc() || ptr != pEnd || nValue < nMin || nValue > nMax) {
        return false;
    }
    nResult = nValue;
    return true;
}

// bTakesValue decides whether the following argument is consumed as this option's value.
struct CommandLineOption {
    const char* szName;
    bool bTakesValue;
    // Applies the value; false when it is not acceptable.
    std::function<bool(DvrSimOptions&, const std::string&)> apply;
};

// A pointer to member lets one helper serve every int field of DvrSimOptions; the range is
// captured by value in the returned lambda.
std::function<bool(DvrSimOptions&, const std::string&)> IntField(int DvrSimOptions::*pField,
                                                                 int nMin, int nMax) {
    return
        [=](DvrSimOptions& o, const std::string& v) { return ParseInt(v, nMin, nMax, o.*pField); };
}

// The same as IntField, but it writes into the nested faults struct.
std::function<bool(DvrSimOptions&, const std::string&)> FaultField(int DvrSimFaults::*pField,
                                                                   int nMin, int nMax) {
    return [=](DvrSimOptions& o, const std::string& v) {
        return ParseInt(v, nMin, nMax, o.faults.*pField);
    };
}

// The table is built on the first call and reused by every later parse.
const std::vector<CommandLineOption>& KnownOptions() {
    static const std::vector<CommandLineOption> options = {
        {"--port", true, IntField(&DvrSimOptions::nPort, 0, MAX_PORT)},
        {"--user", true,
         [](DvrSimOptions& o, const std::string& v) {
             // Any text is accepted, including an empty one.
             o.strUser = v;
             return true;
         }},
        {"--password", true,
         [](DvrSimOptions& o, const std::string& v) {
             o.strPassword = v;
             return true;
         }},
        {"--version", true,
         [](DvrSimOptions& o, const std::string& v) {
             // The field is written before the check, so an empty version is stored but still
             // makes the parse fail.
             o.strVersion = v;
             return !v.empty();
         }},
        {"--channels", true, IntField(&DvrSimOptions::nChannels, 1, MAX_CHANNELS)},
        {"--archive-days", true, IntField(&DvrSimOptions::nArchiveDays, 1, MAX_ARCHIVE_DAYS)},
        {"--now", true,
         [](DvrSimOptions& o, const std::string& v) {
             // The text goes through LocalTime::Parse and is kept as calendar time; unparsable
             // text leaves tNow unchanged.
             LocalTime moment;
             if (!LocalTime::Parse(v, moment)) {
                 return false;
             }
             o.tNow = moment.ToCalendar();
             return true;
         }},
        {"--fps", true, IntField(&DvrSimOptions::nFps, 0, MAX_FPS)},
        {"--size", true,
         [](DvrSimOptions& o, const std::string& v) {
             // Sets width and height together from the named size, so the two always come from one
             // entry.
             for (const PictureSize& size : SIZES) {
                 if (v == size.szName) {
                     o.nWidth = size.nWidth;
                     o.nHeight = size.nHeight;
                     return true;
                 }
             }
             return false;
         }},
        {"--quality", true, IntField(&DvrSimOptions::nQuality, 1, 100)},
        {"--alarm-interval", true,
         IntField(&DvrSimOptions::nAlarmIntervalMs, MIN_ALARM_MS, MAX_STALL_MS)},
        {"--seed", true,
         [](DvrSimOptions& o, const std::string& v) {
             // The seed is parsed as an int in 0 to MAX_COUNT and then widened to unsigned, so
             // larger unsigned seeds cannot be given here.
             int nSeed = 0;
             if (!ParseInt(v, 0, MAX_COUNT, nSeed)) {
                 return false;
             }
             o.nSeed = static_cast<unsigned>(nSeed);
             return true;
         }},
        {"--quiet", false,
         [](DvrSimOptions& o, const std::string&) {
             o.bQuiet = true;
             return true;
         }},
        {"--help", false,
         [](DvrSimOptions& o, const std::string&) {
             o.bHelp = true;
             return true;
         }},
        {"--chunk", true, FaultField(&DvrSimFaults::nChunk, 1, MAX_COUNT)},
        {"--chunk-pause", true, FaultField(&DvrSimFaults::nChunkPauseMs, 0, MAX_PAUSE_MS)},
        {"--stall-after", true, FaultField(&DvrSimFaults::nStallAfter, 1, MAX_COUNT)},
        {"--stall-for", true, FaultField(&DvrSimFaults::nStallForMs, 1, MAX_STALL_MS)},
        {"--close-after", true, FaultField(&DvrSimFaults::nCloseAfter, 1, MAX_COUNT)},
        {"--refuse-login", false,
         [](DvrSimOptions& o, const std::string&) {
             o.faults.bRefuseLogin = true;
             return true;
         }},
        {"--jpeg-start", true,
         [](DvrSimOptions& o, const std::string& v) {
             // Exact, case-sensitive match against START_FAULTS.
             for (const StartFaultName& name : START_FAULTS) {
                 if (v == name.szName) {
                     o.faults.jpegStart = name.fault;
                     return true;
                 }
             }
             return false;
         }},
        {"--jpeg-no-end", false,
         [](DvrSimOptions& o, const std::string&) {
             o.faults.bNoEndMarker = true;
             return true;
         }},
        {"--bad-type", true, FaultField(&DvrSimFaults::nBadTypeEvery, 1, MAX_COUNT)},
        {"--garbage", true, FaultField(&DvrSimFaults::nGarbageEvery, 1, MAX_COUNT)},
        {"--cut-channel", true, FaultField(&DvrSimFaults::nCutChannel, 1, MAX_CHANNELS)},
        {"--cut-after", true, FaultField(&DvrSimFaults::nCutAfterMs, 0, MAX_STALL_MS)},
        {"--cut-for", true, FaultField(&DvrSimFaults::nCutForMs, 0, MAX_STALL_MS)},
        {"--down-after", true, FaultField(&DvrSimFaults::nDownAfterMs, 0, MAX_STALL_MS)},
        {"--down-for", true, FaultField(&DvrSimFaults::nDownForMs, 1, MAX_STALL_MS)},
    };
    // The same table is returned on every call.
    return options;
}

} // namespace

bool ParseDvrSimOptions(const std::vector<std::string>& args, DvrSimOptions& options,
                        std::string& strError) {
    // Arguments are handled left to right, so a repeated option overwrites the earlier one: "--fps
    // 5 --fps 20" leaves 20.
    for (size_t i = 0; i < args.size(); ++i) {
        const CommandLineOption* pOption = nullptr;
        // Names must match exactly, so "--port=9000" is unknown. With no break the last match
        // would win, but every name in the table is distinct.
        for (const CommandLineOption& known : KnownOptions()) {
            if (args[i] == known.szName) {
                pOption = &known;
            }
        }
        if (pOption == nullptr) {
            strError = "unknown option " + args[i];
            return false;
        }
        std::string strValue;
        if (pOption->bTakesValue) {
            // An option that needs a value as the last argument fails here.
            if (i + 1 >= args.size()) {
                strError = args[i] + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like: "--user --quiet" sets the user to
            // "--quiet" and does not set quiet mode.
            strValue = args[++i];
        }
        // Options without a value get an empty string, which their setters ignore.
        if (!pOption->apply(options, strValue)) {
            strError = std::string("bad value for ") + pOption->szName + ": " + strValue;
            return false;
        }
    }
    // An empty argument list succeeds and leaves every default in place.
    return true;
}

// The bracketed values in the help text repeat the defaults of DvrSimOptions and DvrSimFaults.
std::string DvrSimUsage() {
    return "usage: tavorin-dvrsim [options]\n"
           "The recorder side of the protocol on 127.0.0.1. The first line of output is the port.\n"
           "  --port N            listening port (8000; 0 picks a free one)\n"
           "  --user TEXT         user ID the login must carry (admin)\n"
           "  --password TEXT     password the login must carry (1)\n"
           "  --version V         1.0, 1.2 or any text for the packet id (1.2)\n"
           "  --channels N        channel count reported and streamed, 1 to 16 (4)\n"
           "  --archive-days N    recorded days, ending now (7)\n"
           "  --now 'Y-M-D h:m:s' pin the archive's now (local time)\n"
           "  --fps N             pictures per second and channel; 0 = as fast as taken (10)\n"
           "  --size WxH          704x240, 640x240, 352x288 or 320x240 (704x240)\n"
           "  --quality N         JPEG quality 1 to 100 (80)\n"
           "  --alarm-interval MS alarm report period after COMMAND_ALARM (3000)\n"
           "  --seed N            random seed for alarm reports and garbage (1)\n"
           "  --quiet             no conversation log\n"
           "faults:\n"
           "  --chunk N           send every packet in writes of N bytes\n"
           "  --chunk-pause MS    pause between those writes (2)\n"
           "  --stall-after N     stop answering after N packets\n"
           "  --stall-for MS      answer again after that long\n"
           "  --close-after N     close each connection after N packets\n"
           "  --refuse-login      refuse every login\n"
           "  --jpeg-start KIND   intact, extra-ff, lost-ff, two-bytes, cycle or unrepairable\n"
           "  --jpeg-no-end       pictures without their end marker\n"
           "  --bad-type N        every N-th packet with packet type 0 or 4\n"
           "  --garbage N         random bytes after every N-th packet\n"
           "  --cut-channel N     live pictures of channel N stop (a cut camera)\n"
           "  --cut-after MS      that long after the first live picture (0)\n"
           "  --cut-for MS        and come again after that long; 0 = never (0)\n"
           "  --down-after MS     a reboot: all connections close that long after the start\n"
           "  --down-for MS       and none is taken for that long\n";
}
