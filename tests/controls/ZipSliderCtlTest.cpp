// The skinned slider: where the thumb is drawn, what shows through it, keys refused, and the
// trackbar's mouse work with its notifications.
#include "controls/ZipSliderCtl.h"
#include "platform/MessageLoop.h"
#include "res/Resource.h"
#include "res/SkinResources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::MessageLoop;

constexpr UINT kSliderId = 1085;
// The number of rows ThumbLeft scans from the top of the control.
constexpr int kThumbHeight = 15;

// One WM_HSCROLL as the parent receives it: code, position and sending control.
struct Scroll {
    UINT code;
    UINT pos;
    CWnd* control;
    bool operator==(const Scroll&) const = default;
};

class ScrollRecorder : public CWnd {
public:
    std::vector<Scroll> log;

protected:
    // Records every horizontal scroll notification with its sender, so the tests can check that
    // the slider sent it.
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override {
        log.push_back({nSBCode, nPos, pScrollBar});
    }
};

class ZipSliderCtlTest : public testing::Test {
protected:
    void SetUp() override {
        MessageLoop::Instance().UseVirtualTime();
        RegisterSkinResources();
        ASSERT_TRUE(track.LoadBitmap(IDB_TIME_TRACK));
        ASSERT_TRUE(thumb.LoadBitmap(IDB_TIME_THUMB));
        ASSERT_TRUE(parent.Create(WS_POPUP, CRect(0, 0, 700, 100), nullptr, 0));
    }

    // Creates a 23-pixel-high slider of the given width and sets its bitmaps. The range is set
    // with FALSE so it does not redraw; the position is set after the range, and UpdateWindow then
    // paints the result.
    void Place(int width, int nMin, int nMax, int nPos) {
        ASSERT_TRUE(
            slider.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, width, 23), &parent, kSliderId));
        ASSERT_TRUE(slider.SetBitmaps(IDB_TIME_TRACK, IDB_TIME_THUMB, IDC_ARROW));
        slider.SetRangeAndPos(nMin, nMax, FALSE);
        slider.SetPos(nPos);
        slider.UpdateWindow();
    }

    // The first column where the control differs from the bare track: the thumb's left edge.
    int ThumbLeft() {
        // Scans column by column over the top kThumbHeight rows, comparing each rendered pixel
        // with the bare track bitmap at the same spot; the first column that differs is taken as
        // the thumb's left edge, and -1 means nothing differed.
        slider.UpdateWindow();
        CRect rect;
        slider.GetClientRect(&rect);
        for (int x = 0; x < rect.Width(); ++x) {
            for (int y = 0; y < kThumbHeight; ++y) {
                if (slider.GetStorePixel(x, y) != track.GetPixel(x, y)) {
                    return x;
                }
            }
        }
        return -1;
    }

    void Mouse(UINT message, int x) {
        // Button-down and move carry MK_LBUTTON, button-up carries none; y = 7 lies inside the
        // 23-pixel height. ProcessPending then delivers any posted notifications.
        slider.SendMessage(message,
                           message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
                           MAKELPARAM(x, 7));
        MessageLoop::Instance().ProcessPending();
    }

    // Builds the expected notification, with the slider as its sender.
    Scroll At(UINT code, UINT pos) { return {code, pos, &slider}; }

    CBitmap track;
    CBitmap thumb;
    ScrollRecorder parent;
    CZipSliderCtl slider;
};

struct ThumbCase {
    int width;
    int nMin;
    int nMax;
    int nPos;
    int left;
};

class ThumbPlacementTest : public ZipSliderCtlTest,
                           public testing::WithParamInterface<ThumbCase> {};

TEST_P(ThumbPlacementTest, ThumbLeftEdgeFollowsThePosition) {
    const ThumbCase& c = GetParam();
    Place(c.width, c.nMin, c.nMax, c.nPos);
    EXPECT_EQ(ThumbLeft(), c.left);
}

// Each expected left edge follows (width - 16) * (nPos - nMin) / (nMax - nMin) + 4 with integer
// division. For example, 577 * 50 / 100 = 288, plus 4 gives 292; 497 * 43200 / 86399 = 248, plus 4
// gives 252; at nMax it is 577 + 4 = 581. An empty range puts the thumb at the start, 4.
INSTANTIATE_TEST_SUITE_P(
    Positions, ThumbPlacementTest,
    testing::Values(ThumbCase{593, 0, 100, 50, 292},      // (593 - 16) * 50 / 100 + 4
                    ThumbCase{593, 0, 86399, 0, 4},       // start of the day
                    ThumbCase{593, 0, 86399, 86399, 581}, // 4 pixels before the right edge
                    ThumbCase{513, 0, 86399, 43200, 252}, // noon in the archive window
                    ThumbCase{593, 7, 7, 7, 4},           // an empty range
                    ThumbCase{593, 100, 200, 150, 292})); // the range need not start at 0

TEST_F(ZipSliderCtlTest, KeyColouredThumbPixelsShowTheTrack) {
    Place(593, 0, 100, 50);
    const int left = ThumbLeft();
    // The thumb's top-left pixel is taken as its key colour. Each thumb pixel of that colour must
    // show the track at the same spot, and every other pixel must be the thumb's own. seeThrough >
    // 0 proves the thumb really has transparent pixels to test.
    const COLORREF key = thumb.GetPixel(0, 0);
    int seeThrough = 0;
    for (int y = 0; y < thumb.GetSize().cy; ++y) {
        for (int x = 0; x < thumb.GetSize().cx; ++x) {
            const bool transparent = thumb.GetPixel(x, y) == key;
            seeThrough += transparent ? 1 : 0;
            const COLORREF expected =
                transparent ? track.GetPixel(left + x, y) : thumb.GetPixel(x, y);
            EXPECT_EQ(slider.GetStorePixel(left + x, y), expected) << x << "," << y;
        }
    }
    EXPECT_GT(seeThrough, 0);
}

TEST_F(ZipSliderCtlTest, KeysDoNotMoveIt) {
    Place(593, 0, 100, 50);
    // Arrow keys leave the position at 50 and the thumb at 292, and they send the parent no
    // notifications.
    for (const UINT key : {VK_RIGHT, VK_LEFT, VK_UP, VK_DOWN}) {
        slider.SendMessage(WM_KEYDOWN, key, 1);
        slider.SendMessage(WM_KEYUP, key, 1);
    }
    EXPECT_EQ(slider.GetPos(), 50);
    EXPECT_EQ(ThumbLeft(), 292);
    EXPECT_TRUE(parent.log.empty());
}

TEST_F(ZipSliderCtlTest, ClickOnTheChannelJumpsThereAndDraggingTracks) {
    Place(593, 0, 100, 50);
    // With the thumb's left edge at 4 + 577 * 75 / 100 = 436, the first move reports 75 and the
    // repeated move to the same x reports nothing more. The button-up adds THUMBPOSITION and then
    // ENDTRACK.
    Mouse(WM_LBUTTONDOWN, 152); // thumb centred on 152: position 25
    Mouse(WM_MOUSEMOVE, 440);   // position 75
    Mouse(WM_MOUSEMOVE, 440);
    Mouse(WM_LBUTTONUP, 440);
    EXPECT_EQ(slider.GetPos(), 75);
    EXPECT_EQ(ThumbLeft(), 4 + 577 * 75 / 100);
    EXPECT_EQ(parent.log, (std::vector<Scroll>{At(TB_THUMBTRACK, 25), At(TB_THUMBTRACK, 75),
                                               At(TB_THUMBPOSITION, 75), At(TB_ENDTRACK, 75)}));
}

TEST_F(ZipSliderCtlTest, PressOnTheThumbKeepsThePosition) {
    Place(513, 0, 86399, 43200);
    // x = 255 falls on the thumb, whose left edge is 252, so the press does not jump and reports
    // no THUMBTRACK; only the button-up's two notifications appear.
    Mouse(WM_LBUTTONDOWN, 255);
    Mouse(WM_LBUTTONUP, 255);
    EXPECT_EQ(slider.GetPos(), 43200);
    // The high word carries 16 bits of the position; GetPos has all of it.
    EXPECT_EQ(parent.log, (std::vector<Scroll>{At(TB_THUMBPOSITION, 43200 & 0xFFFF),
                                               At(TB_ENDTRACK, 43200 & 0xFFFF)}));
}

} // namespace
