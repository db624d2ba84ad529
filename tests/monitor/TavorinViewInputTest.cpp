// The live monitor driven by real toolkit input: a held PTZ key ends with exactly one stop
// however the hold ends, the main window's keys, and the tips every key of the skin shows.
#include "support/RealInput.h"
#include "support/ViewFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using fixtures::ClientPacket;

// Put into byPtzType before the reference stop is taken, so the stop from StopOf and the stop
// under test come from the same PTZ setting.
constexpr BYTE kPelcoD = 1;
// Offsets from IDC_PTZ_FIRST; the tooltip test below shows offset 2 is "Pan left" and offset 8 is
// "Zoom in".
constexpr int kPanLeft = 2;
constexpr int kZoomIn = 8;

// The frame is shown in SetUp so that toolkit input reaches the keys, and so the WindowHidden case
// starts from a visible window that it can then hide.
class ViewInputTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        frame.ShowWindow(SW_SHOW);
    }

public:
    // The stop a plain press and release of the key sends.
    ClientPacket StopOf(int index) {
        // A press followed by a release sends two packets, start then stop. Reading them here also
        // empties the recorder's queue, so a later ReadAll sees only what the test itself causes.
        view.OnPtzButton(index, TRUE);
        view.OnPtzButton(index, FALSE);
        const std::vector<ClientPacket> sent = recorder.ReadAll();
        EXPECT_EQ(sent.size(), 2u);
        // If nothing was sent, a default packet is returned rather than indexing an empty vector,
        // so the caller's byte comparison fails instead of crashing.
        return sent.empty() ? ClientPacket{} : sent.back();
    }

    static CPoint Centre(const CWnd& wnd) {
        CRect rect;
        wnd.GetClientRect(&rect);
        return CPoint(rect.Width() / 2, rect.Height() / 2);
    }
    // A point of the view over the middle of a child.
    CPoint Over(const CWnd& child) const {
        // The child's centre is in the child's client coordinates. Going through screen
        // coordinates turns it into a point of the view, which is what the input and tooltip
        // helpers take.
        CPoint point = Centre(child);
        child.ClientToScreen(&point);
        view.ScreenToClient(&point);
        return point;
    }
};

// name becomes the suffix of the test name, index picks the held PTZ key, and end ends the hold in
// its own way.
struct EndCase {
    const char* name;
    int index;
    void (*end)(ViewInputTest& test);
};

// The end functions are captureless lambdas that receive a ViewInputTest&. They cast to this class
// to reach the fixture's view and frame through these public accessors.
class PtzEndTest : public ViewInputTest, public testing::WithParamInterface<EndCase> {
public:
    RecordingView& View() { return view; }
    CWnd& Frame() { return frame; }
};

TEST_P(PtzEndTest, HeldPtzKeyEndsWithExactlyOneStop) {
    const EndCase& c = GetParam();
    LogIn();
    EditSettings(view, [&](MonitorSettings& s) { s.byPtzType = kPelcoD; });
    // The reference stop is taken first, which drains its two packets. The packets checked below
    // therefore come only from the held press and its end.
    const ClientPacket stop = StopOf(c.index);
    CStaticButton& key = Item(view, CTavorinView::IDC_PTZ_FIRST + c.index);
    testinput::Press(key, Centre(key));
    c.end(*this);
    loop.ProcessPending();
    // A late release, wherever it comes, sends nothing more.
    if (frame.IsWindowVisible()) {
        testinput::Release(view, CPoint(300, 200));
    }
    const std::vector<ClientPacket> sent = recorder.ReadAll();
    // Exactly one start and one stop are expected. The stop must match a plain release byte for
    // byte, whichever way the hold ended.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes, stop.bytes);
    EXPECT_FALSE(key.GetCheck());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// The cases alternate between a pan key and a zoom key. The last lambda gives each instantiation
// its EndCase name.
INSTANTIATE_TEST_SUITE_P(
    Ends, PtzEndTest,
    testing::Values(
        EndCase{"ReleasedOverTheVideo", kPanLeft,
                [](ViewInputTest& test) {
                    testinput::Release(static_cast<PtzEndTest&>(test).View(), CPoint(300, 200));
                }},
        EndCase{"ZoomReleasedOverAnotherKey", kZoomIn,
                [](ViewInputTest& test) {
                    RecordingView& v = static_cast<PtzEndTest&>(test).View();
                    // The pointer is moved onto the Single view key before the release, so the
                    // button comes up over a different key of the skin than the held one.
                    testinput::Move(v, test.Over(Item(v, CTavorinView::IDC_SPLIT_SINGLE)));
                    testinput::Release(v, test.Over(Item(v, CTavorinView::IDC_SPLIT_SINGLE)));
                }},
        EndCase{"WindowDeactivated", kPanLeft,
                [](ViewInputTest& test) {
                    testinput::Deactivate(static_cast<PtzEndTest&>(test).View());
                }},
        EndCase{"WindowHidden", kZoomIn,
                [](ViewInputTest& test) {
                    static_cast<PtzEndTest&>(test).Frame().ShowWindow(SW_HIDE);
                }},
        EndCase{"Disconnect", kPanLeft,
                [](ViewInputTest& test) {
                    static_cast<PtzEndTest&>(test).View().SendMessage(WM_COMMAND,
                                                                      CTavorinView::IDC_DISCONNECT);
                }},
        EndCase{"Exit", kZoomIn,
                [](ViewInputTest& test) {
                    static_cast<PtzEndTest&>(test).View().SendMessage(WM_COMMAND,
                                                                      CTavorinView::IDC_EXIT);
                }}),
    [](const testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

TEST_F(ViewInputTest, HeldArrowKeySteersUntilItComesUp) {
    LogIn();
    EditSettings(view, [&](MonitorSettings& s) { s.byPtzType = kPelcoD; });
    // Records the start and stop packets of a plain press and release, then drains them, so the
    // keyboard run can be compared against both.
    const ClientPacket stop = StopOf(kPanLeft);
    view.OnPtzButton(kPanLeft, TRUE);
    const ClientPacket start = recorder.ReadAll().at(0);
    view.OnPtzButton(kPanLeft, FALSE);
    recorder.ReadAll();

    testinput::KeyDown(view, VK_LEFT);
    EXPECT_TRUE(Item(view, CTavorinView::IDC_PTZ_FIRST + kPanLeft)
                    .GetCheck()); // the pad's key shows pressed
    // Three extra up/down pairs with the flag set come in between. They must add no packets, so
    // the whole hold still yields one start and one stop.
    for (int repeat = 0; repeat < 3; ++repeat) {
        testinput::KeyUp(view, VK_LEFT, true);
        testinput::KeyDown(view, VK_LEFT, true);
    }
    testinput::KeyUp(view, VK_LEFT);
    const std::vector<ClientPacket> sent = recorder.ReadAll();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes, start.bytes);
    EXPECT_EQ(sent[1].bytes, stop.bytes);
    EXPECT_FALSE(Item(view, CTavorinView::IDC_PTZ_FIRST + kPanLeft).GetCheck());
}

TEST_F(ViewInputTest, KeysDriveTheLayoutCamerasRotationAndFullScreen) {
    LogIn();
    for (BOOL& seen : ViewProbe(view).ChannelSeen()) {
        seen = TRUE;
    }
    // Keys reach the view even while a key of the skin holds the focus.
    testinput::Click(Item(view, CTavorinView::IDC_SPLIT_QUAD),
                     Centre(Item(view, CTavorinView::IDC_SPLIT_QUAD)));
    struct Case {
        UINT key;
        WORD split;
        WORD sel;
        bool rotating;
        BOOL fullScreen;
    };
    // The selection is zero-based: '3' selects 2. The first 'R' starts rotation and steps at once
    // from 0 to 1, and the second 'R' stops it, keeping 1. 'Q' selects all channels, while F11
    // toggles full screen and Escape only leaves it.
    const Case cases[] = {
        {'3', CTavorinView::kSplitSingle, 2, false, FALSE},
        {'1', CTavorinView::kSplitSingle, 0, false, FALSE},
        {'R', CTavorinView::kSplitSingle, 1, true, FALSE}, // one step at once
        {'R', CTavorinView::kSplitSingle, 1, false, FALSE},
        {'Q', CTavorinView::kSplitQuad, CTavorinView::kSelAllChannels, false, FALSE},
        {'S', CTavorinView::kSplitSingle, 0, false, FALSE},
        {'4', CTavorinView::kSplitSingle, 3, false, FALSE},
        {VK_F11, CTavorinView::kSplitSingle, 3, false, TRUE},
        {VK_ESCAPE, CTavorinView::kSplitSingle, 3, false, FALSE},
        {VK_F11, CTavorinView::kSplitSingle, 3, false, TRUE},
        {VK_F11, CTavorinView::kSplitSingle, 3, false, FALSE},
    };
    for (const Case& c : cases) {
        testinput::Key(view, c.key);
        SCOPED_TRACE(testing::Message() << "key " << c.key);
        EXPECT_EQ(ViewProbe(view).SplitMode(), c.split);
        EXPECT_EQ(ViewProbe(view).SelChannel(), c.sel);
        // Rotation counts as on while the high byte of Rotate() is nonzero.
        EXPECT_EQ(HIBYTE(ViewProbe(view).Rotate()) != 0, c.rotating);
        EXPECT_EQ(view.Settings().bUseFullScreen, c.fullScreen);
    }
    // A camera the recorder does not have is refused, as its key is.
    ViewProbe(view).ChannelCount() = 2;
    testinput::Key(view, '4');
    EXPECT_EQ(ViewProbe(view).SelChannel(), 3);
    testinput::Key(view, '2');
    EXPECT_EQ(ViewProbe(view).SelChannel(), 1);
}

TEST_F(ViewInputTest, EveryKeyOfTheSkinNamesWhatItDoes) {
    struct Case {
        const CWnd* key;
        const char* tip;
    };
    const Case cases[] = {
        {&Item<CBitmapButton>(view, CTavorinView::IDC_EXIT), "Exit"},
        {&Item<CBitmapButton>(view, CTavorinView::IDC_SETTING), "Setting"},
        {&Item<CBitmapButton>(view, CTavorinView::IDC_ARCHIVE), "Archive"},
        {&Item(view, CTavorinView::IDC_SPLIT_SINGLE), "Single view"},
        {&Item(view, CTavorinView::IDC_SPLIT_QUAD), "Quad view"},
        {&Item(view, CTavorinView::IDC_CONNECT), "Connect"},
        {&Item(view, CTavorinView::IDC_DISCONNECT), "Disconnect"},
        {&Item(view, CTavorinView::IDC_CHANNEL_FIRST), "Camera 1"},
        {&Item(view, CTavorinView::IDC_CHANNEL_FIRST + 1), "Camera 2"},
        {&Item(view, CTavorinView::IDC_CHANNEL_FIRST + 2), "Camera 3"},
        {&Item(view, CTavorinView::IDC_CHANNEL_FIRST + 3), "Camera 4"},
        {&Item(view, CTavorinView::IDC_ROTATE), "Circular monitoring"},
        {&Item(view, CTavorinView::IDC_PTZ_FIRST), "Tilt up"},
        {&Item(view, CTavorinView::IDC_PTZ_FIRST + 2), "Pan left"},
        {&Item(view, CTavorinView::IDC_PTZ_FIRST + 4), "Tilt down"},
        {&Item(view, CTavorinView::IDC_PTZ_FIRST + 6), "Pan right"},
        {&Item(view, CTavorinView::IDC_PTZ_FIRST + 8), "Zoom in"},
        {&Item(view, CTavorinView::IDC_PTZ_FIRST + 9), "Zoom out"},
        {&Item(view, CTavorinView::IDC_PTZ_FIRST + 10), "Focus near"},
        {&Item(view, CTavorinView::IDC_PTZ_FIRST + 11), "Focus far"},
        {&Item(view, CTavorinView::IDC_CAM_UP), "Next camera address"},
        {&Item(view, CTavorinView::IDC_CAM_DOWN), "Previous camera address"},
    };
    // Each key's centre is mapped into view coordinates, because ToolTipAt asks the view for the
    // tip at that point.
    for (const Case& c : cases) {
        EXPECT_EQ(testinput::ToolTipAt(view, Over(*c.key)), c.tip);
    }
    // The video shows no tip.
    EXPECT_EQ(testinput::ToolTipAt(view, CPoint(300, 200)), "");
}

} // namespace
