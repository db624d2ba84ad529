// PTZ presses and releases as the packets a recorder receives, for every row of the protocol
// number table, the diagonals and the version-1 doubling.
#include "support/ViewFixture.h"

namespace {

using fixtures::ClientPacket;

struct Words {
    std::uint32_t pan, increase, camera, type;
    bool operator==(const Words&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Words& w) {
    return os << "(" << w.pan << "," << w.increase << "," << w.camera << "," << w.type << ")";
}

struct PtzCase {
    BYTE type;
    BYTE version;
    BYTE index;
    BYTE pressed;
    std::vector<Words> expected;
};

class PtzTest : public ViewFixture, public testing::WithParamInterface<PtzCase> {};

TEST_P(PtzTest, SendsTheRecordersPackets) {
    const PtzCase& c = GetParam();
    ConnectLink();
    ClientPacket login;
    ASSERT_TRUE(recorder.Read(login));
    LinkProbe(*link).Version() = c.version;
    ViewProbe(view).PtzCamera() = 2;
    link->SendPtz(c.type, ViewProbe(view).PtzCamera(), c.index, c.pressed);
    std::vector<Words> sent;
    for (const ClientPacket& p : recorder.ReadAll()) {
        EXPECT_EQ(p.command, COMMAND_PTZ);
        sent.push_back({p.Word(0), p.Word(1), p.Word(2), p.Word(3)});
    }
    EXPECT_EQ(sent, c.expected);
    EXPECT_EQ(HIBYTE(LinkProbe(*link).PtzTarget()), ViewProbe(view).PtzCamera());
}

INSTANTIATE_TEST_SUITE_P(
    Table, PtzTest,
    testing::Values(
        // Axis buttons, press and release.
        PtzCase{1, 2, 6, 1, {{0, 1, 3, 1}}}, PtzCase{1, 2, 6, 0, {{0, 2, 3, 1}}},
        PtzCase{1, 2, 0, 1, {{1, 0, 3, 1}}}, PtzCase{1, 2, 4, 1, {{1, 1, 3, 1}}},
        PtzCase{1, 2, 2, 1, {{0, 0, 3, 1}}},
        // Diagonals: tilt first, then pan.
        PtzCase{1, 2, 5, 1, {{1, 1, 3, 1}, {0, 1, 3, 1}}},
        PtzCase{1, 2, 1, 0, {{1, 2, 3, 1}, {0, 2, 3, 1}}},
        PtzCase{2, 3, 7, 1, {{1, 0, 3, 2}, {0, 1, 3, 2}}},
        // Lens buttons.
        PtzCase{1, 2, 9, 1, {{2, 0, 3, 1}}}, PtzCase{1, 2, 10, 1, {{3, 1, 3, 1}}},
        PtzCase{1, 2, 11, 0, {{3, 2, 3, 1}}},
        // "User Define" per version: doubled on version 1, 4 on version 2, 0 on version 3.
        PtzCase{0, 1, 8, 1, {{2, 1, 3, 3}, {2, 1, 3, 4}}},
        PtzCase{0, 1, 3, 1, {{1, 1, 3, 3}, {0, 0, 3, 3}, {1, 1, 3, 4}, {0, 0, 3, 4}}},
        PtzCase{0, 2, 8, 1, {{2, 1, 3, 4}}}, PtzCase{0, 3, 8, 1, {{2, 1, 3, 0}}},
        // Type 3 doubles on version 1 only; types above 3 shift by one on version 3.
        PtzCase{3, 1, 6, 1, {{0, 1, 3, 3}, {0, 1, 3, 4}}}, PtzCase{3, 2, 6, 1, {{0, 1, 3, 3}}},
        PtzCase{3, 3, 6, 1, {{0, 1, 3, 3}}}, PtzCase{4, 1, 6, 1, {{0, 1, 3, 4}}},
        PtzCase{4, 2, 6, 1, {{0, 1, 3, 4}}}, PtzCase{4, 3, 6, 1, {{0, 1, 3, 5}}}));

TEST_F(ViewFixture, PtzIndexAboveTheButtonsRepeatsTheLastFunction) {
    ConnectLink();
    ClientPacket login;
    ASSERT_TRUE(recorder.Read(login));
    link->SendPtz(1, 0, 6, 1);
    link->SendPtz(1, 0, 12, 0);
    const std::vector<ClientPacket> sent = recorder.ReadAll();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].Word(0), 0u);
    EXPECT_EQ(sent[1].Word(1), 1u);
}

} // namespace
