// Trace-console lines: formatted and dropped until a developer opens the console.
#include "platform/TraceConsole.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Reads the whole file into a string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Trace, DroppedUntilOpenedThenWrittenUnchangedToConsoleAndFile) {
    testing::internal::CaptureStderr();
    // While the console is closed, WriteTrace still returns the number of characters formatted but
    // prints nothing.
    EXPECT_EQ(WriteTrace("8 true\r\n"), 8);
    // A 400-character argument yields 299, so formatted output is capped at 299 characters.
    EXPECT_EQ(WriteTrace("%s", std::string(400, 'x').c_str()), 299);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    const std::string log = testing::TempDir() + "/trace.log";
    // Opening starts copying each line both to stderr and to the given log file.
    OpenTraceConsole(80, 1000, log.c_str());
    testing::internal::CaptureStderr();
    // "%d%% done\r\n" with 50 gives "50% done\r\n", which is 10 characters.
    EXPECT_EQ(WriteTrace("%d%% done\r\n", 50), 10);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "50% done\r\n");
    EXPECT_EQ(ReadFile(log), "50% done\r\n");

    // After closing, lines go to neither stderr nor the log.
    CloseTraceConsole();
    testing::internal::CaptureStderr();
    WriteTrace("after\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(ReadFile(log), "50% done\r\n");
}

TEST(Trace, OpeningAgainMovesTheLogToTheNewFile) {
    const std::string first = testing::TempDir() + "/trace-first.log";
    const std::string second = testing::TempDir() + "/trace-second.log";
    testing::internal::CaptureStderr();
    OpenTraceConsole(80, 1000, first.c_str());
    WriteTrace("one\r\n");
    // Reopening switches the log to the second file, so the first keeps only "one".
    OpenTraceConsole(80, 1000, second.c_str());
    WriteTrace("two\r\n");
    CloseTraceConsole();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "one\r\ntwo\r\n");
    EXPECT_EQ(ReadFile(first), "one\r\n");
    EXPECT_EQ(ReadFile(second), "two\r\n");
}

} // namespace
