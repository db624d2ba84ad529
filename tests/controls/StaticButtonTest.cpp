// The skinned button's message sequences, driven by synthetic mouse input through the
// virtual-time loop, and the faces it shows.
#include "controls/StaticButton.h"
#include "platform/MessageLoop.h"
#include "res/Resource.h"
#include "res/SkinResources.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using platform::MessageLoop;

constexpr UINT kButtonId = 1024;
// kIndex goes to LoadBitmaps as the fifth argument in momentary mode and comes back as the wParam
// of every press message, which Press rebuilds; kPlace is 40 by 30, and Shows compares only pixels
// inside it.
constexpr int kIndex = 7;
constexpr CRect kPlace(10, 10, 50, 40);

// One entry of the parent's log. checkAtDelivery stays FALSE for every message except WM_COMMAND,
// where it holds the button's GetCheck at the moment the parent handles the command, so comparing
// logs also checks the state the parent would have read.
struct Posted {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    BOOL checkAtDelivery;
    bool operator==(const Posted&) const = default;
};

// Records what the button posts, and the button's state when a command arrives.
class Recorder : public CWnd {
public:
    std::vector<Posted> log;

protected:
    // Catches the messages the button posts to its parent other than commands, such as its press
    // and hover messages, and records them with their parameters.
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        log.push_back({message, wParam, lParam, FALSE});
        return 0;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // The lParam of a BN_CLICKED command carries the button's own pointer, as Command builds
        // it, so the check read here is the state at delivery rather than at posting.
        const auto* button = reinterpret_cast<CStaticButton*>(lParam);
        log.push_back({WM_COMMAND, wParam, lParam, button->GetCheck()});
        return TRUE;
    }
};

class StaticButtonTest : public testing::Test {
protected:
    void SetUp() override {
        MessageLoop::Instance().UseVirtualTime();
        RegisterSkinResources();
        ASSERT_TRUE(parent.Create(WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
        ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, kPlace, &parent, kButtonId));
    }

    // Only WM_LBUTTONDOWN carries MK_LBUTTON; every other message carries no key flags. Point (5,
    // 5) lies inside the button. ProcessPending then delivers whatever the button posted, so the
    // parent's log is complete when Send returns.
    void Send(UINT message) {
        const WPARAM flags = message == WM_LBUTTONDOWN ? MK_LBUTTON : 0;
        button.SendMessage(message, flags, MAKELPARAM(5, 5));
        MessageLoop::Instance().ProcessPending();
    }
    void Click() {
        Send(WM_LBUTTONDOWN);
        Send(WM_LBUTTONUP);
    }

    // The button's pixels are exactly those of the bitmap resource.
    bool Shows(UINT id) {
        // Flushes any pending repaint so the stored pixels show the current face. A resource that
        // fails to load returns false, so the expectation fails instead of passing on an empty
        // comparison.
        button.UpdateWindow();
        CBitmap face;
        if (!face.LoadBitmap(id)) {
            return false;
        }
        const CSize size = face.GetSize();
        for (int y = 0; y < size.cy && y < kPlace.Height(); ++y) {
            for (int x = 0; x < size.cx && x < kPlace.Width(); ++x) {
                if (button.GetStorePixel(x, y) != face.GetPixel(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

    Posted Press(LPARAM down) const {
        return {CStaticButton::kMsgButtonPress, static_cast<WPARAM>(kIndex), down, FALSE};
    }
    Posted Hover() const { return {CStaticButton::kMsgButtonHover, 0, 0, FALSE}; }
    // The expected command packs the control id into the low word and BN_CLICKED into the high
    // word.
    Posted Command(BOOL check) {
        return {WM_COMMAND, MAKEWPARAM(static_cast<int>(kButtonId), BN_CLICKED),
                reinterpret_cast<LPARAM>(&button), check};
    }

    Recorder parent;
    CStaticButton button;
};

TEST_F(StaticButtonTest, ToggleClickFlipsFaceAndStateBeforeTheCommandArrives) {
    button.LoadBitmaps(IDB_CONNECT_OFF, 0, IDB_CONNECT_ON, 0, 0, CStaticButton::kModeToggle);
    EXPECT_TRUE(Shows(IDB_CONNECT_OFF));

    // In toggle mode the button-down posts nothing and keeps the face; only the button-up flips
    // the check and the face.
    Send(WM_LBUTTONDOWN);
    EXPECT_TRUE(parent.log.empty());
    EXPECT_TRUE(Shows(IDB_CONNECT_OFF)); // the pressed faces are absent
    Send(WM_LBUTTONUP);
    EXPECT_TRUE(Shows(IDB_CONNECT_ON));
    EXPECT_EQ(button.GetCheck(), TRUE);

    // A second click flips the check back to FALSE, so the log holds exactly two commands, one
    // carrying each state.
    Click();
    EXPECT_TRUE(Shows(IDB_CONNECT_OFF));
    EXPECT_EQ(button.GetCheck(), FALSE);
    // Posted, so the parent reads the new state when it handles each command.
    EXPECT_EQ(parent.log, (std::vector<Posted>{Command(TRUE), Command(FALSE)}));
}

TEST_F(StaticButtonTest, ToggleSetCheckShowsTheFaceAndPostsNothing) {
    button.LoadBitmaps(IDB_SPLIT_QUAD_OFF, 0, IDB_SPLIT_QUAD_ON, 0, 0, CStaticButton::kModeToggle);
    // SetCheck changes the face but posts nothing, and ProcessPending runs each time so that any
    // queued message would have reached the log.
    button.SetCheck(TRUE);
    MessageLoop::Instance().ProcessPending();
    EXPECT_TRUE(Shows(IDB_SPLIT_QUAD_ON));
    button.SetCheck(FALSE);
    MessageLoop::Instance().ProcessPending();
    EXPECT_TRUE(Shows(IDB_SPLIT_QUAD_OFF));
    EXPECT_TRUE(parent.log.empty());
}

// A momentary click completes at the button-up or at the first move, whichever comes first.
class MomentaryReleaseTest : public StaticButtonTest, public testing::WithParamInterface<UINT> {};

TEST_P(MomentaryReleaseTest, PostsDownThenUpThenCommand) {
    button.LoadBitmaps(IDB_PTZ_DOWN, IDB_PTZ_DOWN_PRESSED, 0, 0, kIndex,
                       CStaticButton::kModeMomentary);
    // The message is sent without ProcessPending, so an empty log here shows the press message was
    // posted rather than sent.
    button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(parent.log.empty()); // posted, never sent
    MessageLoop::Instance().ProcessPending();
    EXPECT_TRUE(Shows(IDB_PTZ_DOWN_PRESSED));
    EXPECT_EQ(button.GetCheck(), TRUE);

    // The parameter is either WM_LBUTTONUP or WM_MOUSEMOVE; either one ends the press.
    Send(GetParam());
    EXPECT_TRUE(Shows(IDB_PTZ_DOWN));
    EXPECT_EQ(button.GetCheck(), FALSE);
    // Press(1) comes at the button-down and Press(0) at the release. Then the command arrives, and
    // the check it carries is already FALSE.
    EXPECT_EQ(parent.log, (std::vector<Posted>{Press(1), Press(0), Command(FALSE)}));

    // The click is over: whatever comes next only reports the mouse passing.
    Send(WM_LBUTTONUP);
    EXPECT_EQ(parent.log.back(), Hover());
    // Four entries: the three from the click plus one hover for the trailing button-up.
    EXPECT_EQ(parent.log.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(ButtonUpOrMove, MomentaryReleaseTest,
                         testing::Values(WM_LBUTTONUP, WM_MOUSEMOVE));

TEST_F(StaticButtonTest, EveryMoveOverAnUnpressedButtonPostsHover) {
    button.LoadBitmaps(IDB_PTZ_UP, IDB_PTZ_UP_PRESSED, 0, 0, kIndex, CStaticButton::kModeMomentary);
    // With no button held, each move posts its own hover and none are merged, so three moves give
    // three hovers.
    for (int i = 0; i < 3; ++i) {
        Send(WM_MOUSEMOVE);
    }
    EXPECT_EQ(parent.log, (std::vector<Posted>(3, Hover())));
}

TEST_F(StaticButtonTest, MomentarySetCheckPostsOnlyOnAChange) {
    button.LoadBitmaps(IDB_PTZ_UP, IDB_PTZ_UP_PRESSED, 0, 0, kIndex, CStaticButton::kModeMomentary);
    // The calls TRUE, TRUE, FALSE, FALSE post only on the two changes, Press(1) then Press(0). The
    // repeated calls post nothing, and the face ends unpressed.
    for (const BOOL check : {TRUE, TRUE, FALSE, FALSE}) {
        button.SetCheck(check);
        MessageLoop::Instance().ProcessPending();
    }
    EXPECT_EQ(parent.log, (std::vector<Posted>{Press(1), Press(0)}));
    EXPECT_TRUE(Shows(IDB_PTZ_UP));
}

TEST_F(StaticButtonTest, CancelPressReleasesWithoutAClick) {
    button.LoadBitmaps(IDB_PTZ_LEFT, IDB_PTZ_LEFT_PRESSED, 0, 0, kIndex,
                       CStaticButton::kModeMomentary);
    Send(WM_LBUTTONDOWN);
    // Cancelling after the button-down posts Press(0) and restores the face, but no command
    // follows.
    button.CancelPress();
    MessageLoop::Instance().ProcessPending();
    EXPECT_TRUE(Shows(IDB_PTZ_LEFT));
    button.CancelPress(); // nothing pending any more
    // The press is already over, so this button-up only reports the mouse passing and posts a
    // hover.
    Send(WM_LBUTTONUP);
    EXPECT_EQ(parent.log, (std::vector<Posted>{Press(1), Press(0), Hover()}));
}

TEST_F(StaticButtonTest, DisabledButtonTakesNoInputAndKeepsItsFace) {
    button.LoadBitmaps(IDB_ROTATE_OFF, 0, IDB_ROTATE_ON, 0, 0, CStaticButton::kModeToggle);
    button.SetCheck(TRUE);
    // While disabled, the down, move and up post nothing and leave the check and face as they
    // were; once enabled again, a click flips the checked state to FALSE and reports it.
    button.EnableWindow(FALSE);
    for (const UINT message : {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}) {
        Send(message);
    }
    EXPECT_TRUE(parent.log.empty());
    EXPECT_EQ(button.GetCheck(), TRUE);
    EXPECT_TRUE(Shows(IDB_ROTATE_ON));

    button.EnableWindow(TRUE);
    Click();
    EXPECT_EQ(parent.log, (std::vector<Posted>{Command(FALSE)}));
}

} // namespace
