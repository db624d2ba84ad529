/*
 * Shared test helpers for the simulator suites. TestOptions gives a fixed clock, a high frame
 * rate, a short alarm interval and a port left for the system to choose. Started builds and starts
 * a simulator. LogIn connects to the port the simulator reports and waits for an accepted login
 * reply, so a simulator from Started comes first.
 */
#pragma once
// What the simulator's suites share: options for a quick simulator, starting one, logging in.

#include "RecorderTestClient.h"
#include "dvrsim/DvrSimulator.h"
#include "dvrsim/LocalTime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace simtest {

inline constexpr int QUIET_MS = 300;

inline std::int64_t At(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond) {
    return LocalTime{nYear, nMonth, nDay, nHour, nMinute, nSecond}.ToCalendar();
}

inline const std::int64_t NOW = At(2024, 1, 15, 12, 0, 0);

inline DvrSimOptions TestOptions() {
    DvrSimOptions options;
    // Port 0 leaves the choice to the system, which is why LogIn reads the real port back through
    // Port().
    options.nPort = 0;
    options.bQuiet = true;
    options.tNow = NOW;
    options.nFps = 60;
    options.nAlarmIntervalMs = 100;
    return options;
}

inline std::unique_ptr<DvrSimulator> Started(const DvrSimOptions& options) {
    auto pSimulator = std::make_unique<DvrSimulator>(options);
    // EXPECT rather than ASSERT: a failed start is reported with the simulator's Error text, and
    // the simulator is still returned.
    EXPECT_TRUE(pSimulator->Start()) << pSimulator->Error();
    return pSimulator;
}

// The ASSERTs here end only this helper, not the calling test.
inline void LogIn(RecorderTestClient& client, const DvrSimulator& simulator) {
    ASSERT_TRUE(client.Connect(simulator.Port()));
    ASSERT_TRUE(client.Login("admin", "1"));
    // ReceiveCommand skips up to 100 other packets before the login reply.
    const auto reply = client.ReceiveCommand(COMMAND_R_LOGIN);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(LoginAccepted(reply->payload.data()));
}

} // namespace simtest
