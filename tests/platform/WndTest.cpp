// Window painting through the loop: an invalid window is painted once, after the posted
// messages; a client context draws into the backing store at once.
#include "platform/Wnd.h"
#include "platform/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::MessageLoop;

constexpr UINT kMsgProbe = WM_USER + 1;
constexpr COLORREF kPaintColour = RGB(40, 50, 60);

class PaintProbe : public CWnd {
public:
    std::vector<const char*> log;

protected:
    void OnPaint() override {
        CPaintDC dc(this);
        log.push_back("paint");
        dc.FillSolidRect(CRect(0, 0, 4, 4), kPaintColour);
    }
    BOOL OnEraseBkgnd(CDC* pDC) override {
        log.push_back("erase");
        return CWnd::OnEraseBkgnd(pDC);
    }
    LRESULT OnMessage(UINT message, WPARAM, LPARAM) override {
        if (message == kMsgProbe) {
            log.push_back("posted");
        }
        return 0;
    }
};

TEST(Wnd, InvalidWindowIsPaintedOnceAfterPostedMessages) {
    MessageLoop::Instance().UseVirtualTime();
    PaintProbe wnd;
    ASSERT_TRUE(wnd.Create(WS_POPUP, CRect(0, 0, 8, 8), nullptr, 0));
    wnd.Invalidate(TRUE);
    wnd.Invalidate(FALSE);
    wnd.PostMessage(kMsgProbe);
    MessageLoop::Instance().ProcessPending();
    EXPECT_EQ(wnd.log, (std::vector<const char*>{"posted", "erase", "paint"}));
    EXPECT_EQ(wnd.GetStorePixel(3, 3), kPaintColour);
    EXPECT_EQ(wnd.GetStorePixel(4, 4), RGB(0, 0, 0));
}

TEST(Wnd, ClientContextDrawsIntoTheStoreAtOnce) {
    MessageLoop::Instance().UseVirtualTime();
    PaintProbe wnd;
    ASSERT_TRUE(wnd.Create(WS_POPUP, CRect(0, 0, 8, 8), nullptr, 0));
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(CRect(6, 6, 8, 8), kPaintColour);
    }
    EXPECT_EQ(wnd.GetStorePixel(7, 7), kPaintColour);
    EXPECT_TRUE(wnd.log.empty());
}

// What a capture takes: the areas drawn into the store since it last asked, a new store
// whole, and one rectangle around them all once there are too many to keep apart.
TEST(Wnd, DrawnAreasAreKeptUntilTaken) {
    MessageLoop::Instance().UseVirtualTime();
    PaintProbe wnd;
    ASSERT_TRUE(wnd.Create(WS_POPUP, CRect(0, 0, 80, 60), nullptr, 0));
    EXPECT_EQ(wnd.TakeDrawnRects(), (std::vector<CRect>{CRect(0, 0, 80, 60)}));
    EXPECT_TRUE(wnd.TakeDrawnRects().empty());
    {
        CClientDC dc(&wnd);
        dc.FillSolidRect(CRect(2, 2, 10, 10), kPaintColour);
        dc.FillSolidRect(CRect(4, 4, 6, 6), kPaintColour); // inside the first
        dc.SetPixel(70, 50, kPaintColour);
        dc.FillSolidRect(CRect(60, 40, 90, 70), kPaintColour); // clipped, holds the pixel
    }
    EXPECT_EQ(wnd.TakeDrawnRects(),
              (std::vector<CRect>{CRect(2, 2, 10, 10), CRect(60, 40, 80, 60)}));
    {
        CClientDC dc(&wnd);
        for (int i = 0; i < 17; ++i) {
            dc.SetPixel(3 * i, i, kPaintColour);
        }
    }
    EXPECT_EQ(wnd.TakeDrawnRects(), (std::vector<CRect>{CRect(0, 0, 49, 17)}));
    wnd.MoveWindow(0, 0, 40, 30);
    EXPECT_EQ(wnd.TakeDrawnRects(), (std::vector<CRect>{CRect(0, 0, 40, 30)}));
}

TEST(Wnd, ChildRoutesItsPositionAndLookupThroughTheParent) {
    CWnd parent;
    CWnd child;
    ASSERT_TRUE(parent.Create(WS_POPUP, CRect(100, 50, 300, 250), nullptr, 0));
    ASSERT_TRUE(child.Create(WS_CHILD | WS_VISIBLE, CRect(10, 20, 30, 40), &parent, 1044));
    EXPECT_EQ(parent.GetDlgItem(1044), &child);
    CRect rect;
    child.GetWindowRect(&rect);
    EXPECT_EQ(rect, CRect(110, 70, 130, 90));
    EXPECT_FALSE(child.IsWindowVisible()); // the parent is hidden
    parent.ShowWindow(SW_SHOW);
    EXPECT_TRUE(child.IsWindowVisible());
}

} // namespace
