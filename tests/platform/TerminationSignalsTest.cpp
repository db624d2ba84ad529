// A request to end by signal reaches the user-interface thread as a call, and the event loop
// ends with the code the handler gives, instead of the process dying where it stands.
#include "platform/TerminationSignals.h"
#include "platform/AppEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

constexpr int kExitBase = 128;

TEST(TerminationSignals, EachRequestEndsTheLoopThroughTheHandler) {
    std::vector<int> heard;
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        const platform::TerminationSignals signals([&heard](int number) {
            heard.push_back(number);
            platform::AppEnvironment::Quit(kExitBase + number);
        });
        ASSERT_EQ(raise(signalNumber), 0);
        EXPECT_EQ(platform::AppEnvironment::Exec(), kExitBase + signalNumber);
    }
    EXPECT_EQ(heard, (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
}

} // namespace
