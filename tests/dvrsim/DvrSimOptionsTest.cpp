// The command line: every option lands in its field; a bad value or option is refused.
#include "dvrsim/DvrSimOptions.h"
#include "dvrsim/LocalTime.h"

#include <gtest/gtest.h>

namespace {

TEST(DvrSimOptions, ParsesValuesAndRefusesBadOnes) {
    DvrSimOptions options;
    std::string strError;
    // The argument list has no program name. Options with values take the next argument; --quiet,
    // --refuse-login and --jpeg-no-end take none. If parsing fails, strError is printed with the
    // failure.
    ASSERT_TRUE(ParseDvrSimOptions({"--port",
                                    "0",
                                    "--user",
                                    "op",
                                    "--password",
                                    "secret",
                                    "--version",
                                    "1.0",
                                    "--channels",
                                    "8",
                                    "--archive-days",
                                    "3",
                                    "--now",
                                    "2024-01-15 12:00:00",
                                    "--fps",
                                    "0",
                                    "--size",
                                    "320x240",
                                    "--quality",
                                    "60",
                                    "--quiet",
                                    "--chunk",
                                    "100",
                                    "--chunk-pause",
                                    "5",
                                    "--stall-after",
                                    "10",
                                    "--stall-for",
                                    "500",
                                    "--close-after",
                                    "20",
                                    "--refuse-login",
                                    "--jpeg-start",
                                    "cycle",
                                    "--jpeg-no-end",
                                    "--bad-type",
                                    "3",
                                    "--garbage",
                                    "4"},
                                   options, strError))
        << strError;
    // Port 0 is accepted, while 65536 in the refused list is not.
    EXPECT_EQ(options.nPort, 0);
    EXPECT_EQ(options.strUser, "op");
    EXPECT_EQ(options.strPassword, "secret");
    EXPECT_EQ(options.strVersion, "1.0");
    EXPECT_EQ(options.nChannels, 8);
    EXPECT_EQ(options.nArchiveDays, 3);
    // --now is read as local time, so it is compared with the same fields converted through
    // LocalTime.
    EXPECT_EQ(options.tNow, (LocalTime{2024, 1, 15, 12, 0, 0}.ToCalendar()));
    EXPECT_EQ(options.nFps, 0);
    // "320x240" is split at the x into width and height.
    EXPECT_EQ(options.nWidth, 320);
    EXPECT_EQ(options.nHeight, 240);
    EXPECT_EQ(options.nQuality, 60);
    EXPECT_TRUE(options.bQuiet);
    // Every fault option lands in the nested faults structure, not at the top level.
    EXPECT_EQ(options.faults.nChunk, 100);
    EXPECT_EQ(options.faults.nChunkPauseMs, 5);
    EXPECT_EQ(options.faults.nStallAfter, 10);
    EXPECT_EQ(options.faults.nStallForMs, 500);
    EXPECT_EQ(options.faults.nCloseAfter, 20);
    EXPECT_TRUE(options.faults.bRefuseLogin);
    EXPECT_EQ(options.faults.jpegStart, JpegStartFault::Cycle);
    EXPECT_TRUE(options.faults.bNoEndMarker);
    EXPECT_EQ(options.faults.nBadTypeEvery, 3);
    EXPECT_EQ(options.faults.nGarbageEvery, 4);

    // The refused cases are: a size outside the accepted ones, out-of-range counts, a port one
    // past 65535, an option missing its value, an unknown option, an unknown --jpeg-start word, a
    // date that does not exist, and a number with trailing characters.
    const std::vector<std::vector<std::string>> bad = {
        {"--size", "800x600"},
        {"--channels", "0"},
        {"--fps", "61"},
        {"--port", "65536"},
        {"--port"},
        {"--bogus"},
        {"--quality", "0"},
        {"--jpeg-start", "x"},
        {"--now", "2024-02-30 00:00:00"},
        {"--fps", "10x"},
    };
    for (const auto& args : bad) {
        // Each case is parsed into a fresh options object, and strError is cleared first, so a
        // non-empty message must come from this call.
        DvrSimOptions rejected;
        strError.clear();
        EXPECT_FALSE(ParseDvrSimOptions(args, rejected, strError)) << args[0];
        EXPECT_FALSE(strError.empty()) << args[0];
    }
}

} // namespace
