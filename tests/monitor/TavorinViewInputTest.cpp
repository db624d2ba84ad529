// The live monitor driven by real toolkit input: a held PTZ key ends with exactly one stop
// however the hold ends, the main window's keys, and the tips every key of the skin shows.
#include "support/RealInput.h"
#include "support/ViewFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using fixtures::ClientPacket;

constexpr BYTE kPelcoD = 1;
constexpr int kPanLeft = 2;
constexpr int kZoomIn = 8;

class ViewInputTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        frame.ShowWindow(SW_SHOW);
    }

public:
    // The stop a plain press and release of the key sends.
    ClientPacket StopOf(int index) {
        view.OnPtzButton(index, TRUE);
        view.OnPtzButton(index, FALSE);
        const std::vector<ClientPacket> sent = recorder.ReadAll();
        EXPECT_EQ(sent.size(), 2u);
        return sent.empty() ? ClientPacket{} : sent.back();
    }

    static CPoint Centre(const CWnd& wnd) {
        CRect rect;
        wnd.GetClientRect(&rect);
        return CPoint(rect.Width() / 2, rect.Height() / 2);
    }
    // A point of the view over the middle of a child.
    CPoint Over(const CWnd& child) const {
        CPoint point = Centre(child);
        child.ClientToScreen(&point);
        view.ScreenToClient(&point);
        return point;
    }
};

struct EndCase {
    const char* name;
    int index;
    void (*end)(ViewInputTest& test);
};

class PtzEndTest : public ViewInputTest, public testing::WithParamInterface<EndCase> {
public:
    RecordingView& View() { return view; }
    CWnd& Frame() { return frame; }
};

TEST_P(PtzEndTest, HeldPtzKeyEndsWithExactlyOneStop) {
    const EndCase& c = GetParam();
    LogIn();
    view.m_byPtzType = kPelcoD;
    const ClientPacket stop = StopOf(c.index);
    CStaticButton& key = view.m_btnPtz[c.index];
    testinput::Press(key, Centre(key));
    c.end(*this);
    loop.ProcessPending();
    // A late release, wherever it comes, sends nothing more.
    if (frame.IsWindowVisible()) {
        testinput::Release(view, CPoint(300, 200));
    }
    const std::vector<ClientPacket> sent = recorder.ReadAll();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].bytes, stop.bytes);
    EXPECT_FALSE(key.GetCheck());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, PtzEndTest,
    testing::Values(EndCase{"ReleasedOverTheVideo", kPanLeft,
                            [](ViewInputTest& test) {
                                testinput::Release(static_cast<PtzEndTest&>(test).View(),
                                                   CPoint(300, 200));
                            }},
                    EndCase{"ZoomReleasedOverAnotherKey", kZoomIn,
                            [](ViewInputTest& test) {
                                RecordingView& v = static_cast<PtzEndTest&>(test).View();
                                testinput::Move(v, test.Over(v.m_btnSplit[0]));
                                testinput::Release(v, test.Over(v.m_btnSplit[0]));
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
                                static_cast<PtzEndTest&>(test).View().SendMessage(
                                    WM_COMMAND, CTavorinView::IDC_DISCONNECT);
                            }},
                    EndCase{"Exit", kZoomIn,
                            [](ViewInputTest& test) {
                                static_cast<PtzEndTest&>(test).View().SendMessage(
                                    WM_COMMAND, CTavorinView::IDC_EXIT);
                            }}),
    [](const testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

TEST_F(ViewInputTest, HeldArrowKeySteersUntilItComesUp) {
    LogIn();
    view.m_byPtzType = kPelcoD;
    const ClientPacket stop = StopOf(kPanLeft);
    view.OnPtzButton(kPanLeft, TRUE);
    const ClientPacket start = recorder.ReadAll().at(0);
    view.OnPtzButton(kPanLeft, FALSE);
    recorder.ReadAll();

    testinput::KeyDown(view, VK_LEFT);
    EXPECT_TRUE(view.m_btnPtz[kPanLeft].GetCheck()); // the pad's key shows pressed
    for (int repeat = 0; repeat < 3; ++repeat) {
        testinput::KeyUp(view, VK_LEFT, true);
        testinput::KeyDown(view, VK_LEFT, true);
    }
    testinput::KeyUp(view, VK_LEFT);
    const std::vector<ClientPacket> sent = recorder.ReadAll();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].bytes, start.bytes);
    EXPECT_EQ(sent[1].bytes, stop.bytes);
    EXPECT_FALSE(view.m_btnPtz[kPanLeft].GetCheck());
}

TEST_F(ViewInputTest, KeysDriveTheLayoutCamerasRotationAndFullScreen) {
    LogIn();
    for (BOOL& seen : view.m_bChannelSeen) {
        seen = TRUE;
    }
    // Keys reach the view even while a key of the skin holds the focus.
    testinput::Click(view.m_btnSplit[1], Centre(view.m_btnSplit[1]));
    struct Case {
        UINT key;
        WORD split;
        WORD sel;
        bool rotating;
        BOOL fullScreen;
    };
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
        EXPECT_EQ(view.m_wSplitMode, c.split);
        EXPECT_EQ(view.m_wSelChannel, c.sel);
        EXPECT_EQ(HIBYTE(view.m_wRotate) != 0, c.rotating);
        EXPECT_EQ(view.m_bUseFullScreen, c.fullScreen);
    }
    // A camera the recorder does not have is refused, as its key is.
    view.m_byChannelCount = 2;
    testinput::Key(view, '4');
    EXPECT_EQ(view.m_wSelChannel, 3);
    testinput::Key(view, '2');
    EXPECT_EQ(view.m_wSelChannel, 1);
}

TEST_F(ViewInputTest, EveryKeyOfTheSkinNamesWhatItDoes) {
    struct Case {
        const CWnd* key;
        const char* tip;
    };
    const Case cases[] = {
        {&view.m_btnExit, "Exit"},
        {&view.m_btnSetting, "Setting"},
        {&view.m_btnArchive, "Archive"},
        {&view.m_btnSplit[0], "Single view"},
        {&view.m_btnSplit[1], "Quad view"},
        {&view.m_btnConnect[0], "Connect"},
        {&view.m_btnConnect[1], "Disconnect"},
        {&view.m_btnChannel[0], "Camera 1"},
        {&view.m_btnChannel[1], "Camera 2"},
        {&view.m_btnChannel[2], "Camera 3"},
        {&view.m_btnChannel[3], "Camera 4"},
        {&view.m_btnRotate, "Circular monitoring"},
        {&view.m_btnPtz[0], "Tilt up"},
        {&view.m_btnPtz[2], "Pan left"},
        {&view.m_btnPtz[4], "Tilt down"},
        {&view.m_btnPtz[6], "Pan right"},
        {&view.m_btnPtz[8], "Zoom in"},
        {&view.m_btnPtz[9], "Zoom out"},
        {&view.m_btnPtz[10], "Focus near"},
        {&view.m_btnPtz[11], "Focus far"},
        {&view.m_btnCamUp, "Next camera address"},
        {&view.m_btnCamDown, "Previous camera address"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(testinput::ToolTipAt(view, Over(*c.key)), c.tip);
    }
    // The video shows no tip.
    EXPECT_EQ(testinput::ToolTipAt(view, CPoint(300, 200)), "");
}

} // namespace
