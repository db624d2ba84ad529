// The link against the recorder simulator on loopback: live pictures of all four channels,
// the same when every packet arrives in small pieces, and recovery after the recorder stalls.
#include "support/ViewFixture.h"

#include "dvrsim/DvrSimulator.h"

#include <algorithm>
#include <memory>
#include <set>

namespace {

class SimulatorTest : public ViewFixture {
protected:
    void StartSimulator(const DvrSimFaults& faults = {}) {
        DvrSimOptions options;
        options.nPort = 0;
        options.nFps = 25;
        options.bQuiet = true;
        options.faults = faults;
        simulator = std::make_unique<DvrSimulator>(options);
        ASSERT_TRUE(simulator->Start()) << simulator->Error();
        EditSettings(view, [&](MonitorSettings& s) { s.nHostPort = simulator->Port(); });
    }
    void TearDown() override {
        ViewFixture::TearDown();
        if (simulator) {
            simulator->Stop();
        }
    }
    // Once the login is answered, lets its pause pass and waits for pictures of every channel.
    void WatchAllChannels() {
        ASSERT_TRUE(loop.RunUntil(
            [&] { return loop.HasTimer(link, CRemoteControl::kTimerLoginPause); }, 15000));
        loop.Advance(CRemoteControl::kLoginPauseMs);
        ASSERT_TRUE(loop.RunUntil([&] { return AllChannelsShown(); }, 15000));
    }
    bool AllChannelsShown() const {
        std::set<int> seen(view.drawn.begin(), view.drawn.end());
        return seen.count(0) && seen.count(1) && seen.count(2) && seen.count(3);
    }
    void ConnectAndWatch() {
        ASSERT_TRUE(link->Connect(view.LinkSettings()));
        ViewProbe(view).ConnectState() = CTavorinView::kStateConnecting;
        WatchAllChannels();
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(view.Pictures().Header(c).biWidth, 704);
            EXPECT_EQ(view.Pictures().Header(c).biHeight, 240);
            EXPECT_NE(view.Pictures().Bits(c), nullptr);
        }
    }
    std::unique_ptr<DvrSimulator> simulator;
};

TEST_F(SimulatorTest, LivePicturesOfFourChannelsArriveDecodedPerChannel) {
    StartSimulator();
    ConnectAndWatch();
    EXPECT_EQ(ViewProbe(view).ConnectState(), CTavorinView::kStateConnected);
    // Each channel's scene is its own.
    const std::size_t size = view.Pictures().Header(0).biSizeImage;
    EXPECT_NE(std::vector<BYTE>(view.Pictures().Bits(0), view.Pictures().Bits(0) + size),
              std::vector<BYTE>(view.Pictures().Bits(1), view.Pictures().Bits(1) + size));
}

TEST_F(SimulatorTest, PicturesInSmallPiecesArriveTheSame) {
    DvrSimFaults faults;
    faults.nChunk = 1000;
    faults.nChunkPauseMs = 1;
    StartSimulator(faults);
    ConnectAndWatch();
}

TEST_F(SimulatorTest, StalledRecorderIsAskedAgainReconnectedAndRecovers) {
    DvrSimFaults faults;
    faults.nStallAfter = 40;
    StartSimulator(faults);
    ConnectAndWatch();
    ASSERT_TRUE(simulator->WaitUntil([](const DvrSimCounters& c) { return c.bStalled; }, 10000));
    // Everything sent before the stall has to be in before the silence is timed.
    const std::size_t nSent = static_cast<std::size_t>(simulator->Counters().nLivePictures);
    ASSERT_TRUE(loop.RunUntil([&] { return view.drawn.size() >= nSent; }, 10000));
    view.statuses.clear();
    loop.Advance(5000);
    ASSERT_FALSE(view.statuses.empty());
    EXPECT_EQ(view.statuses.back().code, CTavorinView::kStatusRetrying);
    loop.Advance(10000);
    EXPECT_EQ(view.statuses.back().code, CTavorinView::kStatusReconnecting);
    simulator->Resume();
    view.drawn.clear();
    loop.Advance(5000); // the first reconnection attempt
    WatchAllChannels();
    EXPECT_EQ(ViewProbe(view).ConnectState(), CTavorinView::kStateConnected);
    EXPECT_EQ(view.disconnects, 0);
}

} // namespace
