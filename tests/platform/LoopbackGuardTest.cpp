// The guard's decision on addresses and names, without ever connecting anywhere.
#include "platform/LoopbackGuard.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// One parameter row: the host text as typed, whether the guard is on, and the address
// ConnectTarget must give back.
struct TargetCase {
    const char* host;
    bool guarded;
    const char* expected; // "" = refused
};

class LoopbackGuardTest : public testing::TestWithParam<TargetCase> {
public:
    static std::string HostsFile() {
        // The file is written once per process by this function-local static and shared by every
        // row, so name lookups in the rows are settled by these lines alone.
        static const std::string path = [] {
            const std::string p = testing::TempDir() + "/tavorin-hosts";
            std::ofstream out(p);
            // The name mixed has one loopback and one private entry, and its row expects refusal:
            // a single non-loopback entry is enough to refuse a name.
            out << "# test hosts\n"
                << "127.0.0.1\tlocalhost recorder.local\n"
                << "::1 localhost6\n"
                << "10.1.2.3 office-dvr   # private\n"
                << "127.0.0.5 mixed\n"
                << "192.168.1.150 mixed\n";
            return p;
        }();
        return path;
    }
};

TEST_P(LoopbackGuardTest, DecidesWhereAConnectionMayGo) {
    const TargetCase& c = GetParam();
    EXPECT_EQ(platform::ConnectTarget(c.host, c.guarded, HostsFile()), c.expected) << c.host;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, LoopbackGuardTest,
    testing::Values(TargetCase{"127.0.0.1", true, "127.0.0.1"},
                    TargetCase{"127.255.3.9", true, "127.255.3.9"}, TargetCase{"::1", true, "::1"},
                    TargetCase{"localhost", true, "127.0.0.1"},
                    TargetCase{"RECORDER.local", true, "127.0.0.1"},
                    TargetCase{"localhost6", true, "::1"}, TargetCase{"192.168.1.150", true, ""},
                    TargetCase{"10.0.0.1", true, ""}, TargetCase{"8.8.8.8", true, ""},
                    TargetCase{"128.0.0.1", true, ""}, TargetCase{"::ffff:10.0.0.1", true, ""},
                    TargetCase{"office-dvr", true, ""}, TargetCase{"mixed", true, ""},
                    TargetCase{"no-such-name", true, ""}, TargetCase{"0,0,0,0", true, ""},
                    TargetCase{"", true, ""}, TargetCase{"192.168.1.150", false, "192.168.1.150"}));

// Only "1" and "0" are tried; the variable is left at "1" when the test ends.
TEST(LoopbackGuard, FollowsTheEnvironmentSwitch) {
    setenv("TAVORIN_LOOPBACK_ONLY", "1", 1);
    EXPECT_TRUE(platform::IsLoopbackOnly());
    setenv("TAVORIN_LOOPBACK_ONLY", "0", 1);
    EXPECT_FALSE(platform::IsLoopbackOnly());
    setenv("TAVORIN_LOOPBACK_ONLY", "1", 1);
}

} // namespace
