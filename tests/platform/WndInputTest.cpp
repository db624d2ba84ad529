// The platform's translation of real toolkit input into window messages: mouse buttons and
// moves routed to the window under the pointer or to the window holding the capture, keys with
// their virtual codes, characters and auto-repeat, activation, hiding and tooltips.
#include "platform/MessageLoop.h"
#include "platform/Wnd.h"
#include "support/RealInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::MessageLoop;

struct Heard {
    char who;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool operator==(const Heard&) const = default;
};

std::vector<Heard> g_log;
// Input activates the window it goes to; only the test of activation listens for that.
bool g_bLogActivation = false;

// Logs the messages under test; a press takes the capture when asked to.
class Probe : public CWnd {
public:
    explicit Probe(char name) : m_name(name) {}
    bool m_bCaptureOnPress = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_LBUTTONDOWN:
            if (m_bCaptureOnPress) {
                SetCapture();
            }
            [[fallthrough]];
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_SHOWWINDOW:
            g_log.push_back({m_name, message, message == WM_LBUTTONDOWN ? 0 : wParam, lParam});
            break;
        case WM_ACTIVATE:
            if (g_bLogActivation) {
                g_log.push_back({m_name, message, wParam, lParam});
            }
            break;
        default:
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    char m_name;
};

class WndInputTest : public testing::Test {
protected:
    void SetUp() override {
        MessageLoop::Instance().UseVirtualTime();
        g_log.clear();
        g_bLogActivation = false;
        ASSERT_TRUE(top.Create(WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(left.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 60), &top, 1));
        ASSERT_TRUE(right.Create(WS_CHILD | WS_VISIBLE, CRect(100, 10, 150, 60), &top, 2));
        g_log.clear();
    }
    void TearDown() override { CWnd::ReleaseCapture(); }

    Probe top{'T'};
    Probe left{'L'};
    Probe right{'R'};
};

TEST_F(WndInputTest, ReleaseGoesToTheWindowUnderThePointerUnlessOneHoldsTheCapture) {
    testinput::Press(left, CPoint(5, 6));
    testinput::Release(right, CPoint(7, 8));
    left.m_bCaptureOnPress = true;
    testinput::Press(left, CPoint(5, 6));
    testinput::Release(right, CPoint(7, 8));
    EXPECT_EQ(g_log, (std::vector<Heard>{
                         {'L', WM_LBUTTONDOWN, 0, MAKELPARAM(5, 6)},
                         {'R', WM_LBUTTONUP, 0, MAKELPARAM(7, 8)},
                         {'L', WM_LBUTTONDOWN, 0, MAKELPARAM(5, 6)},
                         // In the capturing window's coordinates: 90 pixels further right.
                         {'L', WM_LBUTTONUP, 0, MAKELPARAM(97, 8)},
                     }));
}

// As the desktop reports it: the second press of a double click comes as the double click.
TEST_F(WndInputTest, DoubleClickTakesThePlaceOfTheSecondPress) {
    testinput::DoubleClick(right, CPoint(3, 4));
    const LPARAM at = MAKELPARAM(3, 4);
    EXPECT_EQ(g_log, (std::vector<Heard>{{'R', WM_LBUTTONDOWN, 0, at},
                                         {'R', WM_LBUTTONUP, 0, at},
                                         {'R', WM_LBUTTONDBLCLK, MK_LBUTTON, at},
                                         {'R', WM_LBUTTONUP, 0, at}}));
}

TEST_F(WndInputTest, KeysArriveWithTheirVirtualCodesAndCharacters) {
    struct Case {
        UINT vk;
        int chr; // -1: no character message
    };
    const Case cases[] = {{'A', 'a'},      {'1', '1'},      {VK_SPACE, ' '}, {VK_LEFT, -1},
                          {VK_UP, -1},     {VK_RIGHT, -1},  {VK_DOWN, -1},   {VK_F11, -1},
                          {VK_ESCAPE, -1}, {VK_RETURN, -1}, {VK_TAB, -1},    {VK_BACK, -1}};
    for (const Case& c : cases) {
        g_log.clear();
        testinput::Key(top, c.vk);
        std::vector<Heard> expected{{'T', WM_KEYDOWN, c.vk, 1}};
        if (c.chr >= 0) {
            expected.push_back({'T', WM_CHAR, static_cast<WPARAM>(c.chr), 1});
        }
        expected.push_back({'T', WM_KEYUP, c.vk, 1});
        EXPECT_EQ(g_log, expected) << "key " << c.vk;
    }
}

// Whether the desktop repeats a held key as a release and a press marked as repeats, or as
// its press alone, unmarked, the window hears one press, its repeats and one release.
TEST_F(WndInputTest, HeldKeyRepeatsItsPressAndComesUpOnce) {
    struct Repeat {
        const char* name;
        void (*send)(CWnd& wnd);
    };
    const Repeat repeats[] = {
        {"marked release and press",
         [](CWnd& wnd) {
             testinput::KeyUp(wnd, VK_LEFT, true);
             testinput::KeyDown(wnd, VK_LEFT, true);
         }},
        {"unmarked press", [](CWnd& wnd) { testinput::KeyDown(wnd, VK_LEFT); }},
    };
    for (const Repeat& repeat : repeats) {
        g_log.clear();
        testinput::KeyDown(top, VK_LEFT);
        repeat.send(top);
        repeat.send(top);
        testinput::KeyUp(top, VK_LEFT);
        EXPECT_EQ(g_log, (std::vector<Heard>{{'T', WM_KEYDOWN, VK_LEFT, 1},
                                             {'T', WM_KEYDOWN, VK_LEFT, kKeyWasDown | 1},
                                             {'T', WM_KEYDOWN, VK_LEFT, kKeyWasDown | 1},
                                             {'T', WM_KEYUP, VK_LEFT, 1}}))
            << repeat.name;
    }
}

// A key that comes up while another window has the keyboard is never heard coming up; once the
// window has lost the activation, the next press is a press again.
TEST_F(WndInputTest, KeyHeldWhileTheWindowLostTheActivationPressesAnew) {
    testinput::KeyDown(top, VK_RIGHT);
    testinput::Deactivate(top);
    testinput::KeyDown(top, VK_RIGHT);
    testinput::KeyUp(top, VK_RIGHT);
    EXPECT_EQ(g_log, (std::vector<Heard>{{'T', WM_KEYDOWN, VK_RIGHT, 1},
                                         {'T', WM_KEYDOWN, VK_RIGHT, 1},
                                         {'T', WM_KEYUP, VK_RIGHT, 1}}));
}

TEST_F(WndInputTest, EveryWindowHearsWhenItsTopLevelWindowLosesTheActivationOrHides) {
    g_bLogActivation = true;
    testinput::Deactivate(left);
    const auto inactive = [](char who) { return Heard{who, WM_ACTIVATE, WA_INACTIVE, 0}; };
    for (char who : {'T', 'L', 'R'}) {
        EXPECT_NE(std::find(g_log.begin(), g_log.end(), inactive(who)), g_log.end()) << who;
    }
    g_log.clear();
    top.ShowWindow(SW_HIDE);
    for (char who : {'T', 'L', 'R'}) {
        EXPECT_NE(std::find(g_log.begin(), g_log.end(), Heard{who, WM_SHOWWINDOW, FALSE, 0}),
                  g_log.end())
            << who;
    }
}

TEST_F(WndInputTest, ToolTipShowsTheTextOfTheWindowUnderThePointer) {
    right.SetToolTip("Quad view");
    Probe late{'N'};
    late.SetToolTip("Set before creation");
    ASSERT_TRUE(late.Create(WS_CHILD | WS_VISIBLE, CRect(60, 60, 90, 90), &top, 3));
    EXPECT_EQ(testinput::ToolTipAt(top, CPoint(120, 30)), "Quad view");
    EXPECT_EQ(testinput::ToolTipAt(top, CPoint(70, 70)), "Set before creation");
    EXPECT_EQ(testinput::ToolTipAt(top, CPoint(30, 30)), "");
    right.SetToolTip("");
    EXPECT_EQ(testinput::ToolTipAt(top, CPoint(120, 30)), "");
}

} // namespace
