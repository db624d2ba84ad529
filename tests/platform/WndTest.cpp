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
