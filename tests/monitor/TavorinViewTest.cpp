// The live monitor's view: pane layout and picture drawing read back from the backing store,
// the status panel's texts, and the operator controls on virtual time.
#include "support/DibPicture.h"
#include "support/ViewFixture.h"

#include "codec/Imagecodec.h"
#include "dvrsim/ChannelMarkPainter.h"
#include "dvrsim/JpegEncoder.h"
#include "dvrsim/SceneRenderer.h"
#include "platform/Clock.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using fixtures::ClientPacket;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A solid picture whose upper-left quadrant is red and the rest blue, rows bottom-up.
struct SolidPicture : DibPicture {
    SolidPicture(int w, int h)
        : DibPicture(w, h, [w, h](int x, int y) {
              const bool topLeft = x < w / 2 && y < h / 2;
              // Green marks source rows 8 and 9.
              const BYTE green = static_cast<BYTE>(y == 8 ? 77 : (y == 9 ? 99 : 0));
              return Bgr{static_cast<BYTE>(topLeft ? 0 : 255), green,
                         static_cast<BYTE>(topLeft ? 255 : 0)};
          }) {}
};

class ViewTest : public ViewFixture {
protected:
    void Show(int channel, const SolidPicture& pic, BYTE evenField) {
        holders[static_cast<std::size_t>(channel)] = MakeHolder(pic);
        view.ShowPicture(channel, holders[static_cast<std::size_t>(channel)].get(), evenField);
    }
    // The holders the view borrows its pictures from, one per channel.
    std::array<std::unique_ptr<CJpegFrame>, CTavorinView::kChannelSlots> holders;
    COLORREF At(int x, int y) const { return view.GetStorePixel(x, y); }
    // Number of pixels in rect that differ from the background colour.
    int Ink(const CRect& rect, COLORREF background = kBlack) const {
        int ink = 0;
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                ink += At(x, y) != background ? 1 : 0;
            }
        }
        return ink;
    }
};

TEST_F(ViewTest, QuadPanesHaveTwoPixelGapsAndOnePixelFrames) {
    const CRect expected[4] = {
        {36, 22, 334, 247}, {336, 22, 634, 247}, {36, 249, 334, 474}, {336, 249, 634, 474}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(ViewProbe(view).DrawRect()[c], expected[c]);
        EXPECT_EQ(expected[c].Width(), 298);
        EXPECT_EQ(expected[c].Height(), 225);
    }
    for (int c = 4; c < 16; ++c) {
        EXPECT_TRUE(ViewProbe(view).DrawRect()[c].IsRectEmpty());
    }
    view.UpdateWindow();
    // Frames lie one pixel outside each pane; the two frames between panes share the gap.
    EXPECT_EQ(At(35, 100), kWhite);
    EXPECT_EQ(At(334, 100), kWhite);
    EXPECT_EQ(At(335, 100), kWhite);
    EXPECT_EQ(At(100, 247), kWhite);
    EXPECT_EQ(At(100, 248), kWhite);
    EXPECT_EQ(At(100, 21), kWhite);
    EXPECT_NE(At(100, 100), kWhite);
}

TEST_F(ViewTest, FieldPictureIsCroppedAndStretchedIntoItsPane) {
    const SolidPicture pic(320, 240);
    Show(0, pic, 1); // even field: source from (9,8), 311 x 231
    const CRect pane = ViewProbe(view).DrawRect()[0];
    // The top pane row covers source rows 8 and 9 in the ratio 225 : 6 (231 rows into 225):
    // 77 x 0.974 + 99 x 0.026 = 78.
    EXPECT_EQ(GetGValue(At(pane.left, pane.top)), 78);
    EXPECT_EQ(At(pane.left + 10, pane.top + 10), RGB(255, 0, 0));
    EXPECT_EQ(At(pane.right - 1, pane.bottom - 1), RGB(0, 0, 255));
    EXPECT_EQ(At(pane.left - 1, pane.top - 1), kWhite);
    // The red quadrant ends where source x 160 lands: (160 - 9) * 298 / 311.
    const int edge = pane.left + (160 - 9) * 298 / 311;
    EXPECT_EQ(At(edge - 1, pane.top + 10), RGB(255, 0, 0));
    EXPECT_EQ(At(edge + 1, pane.top + 10), RGB(0, 0, 255));

    Show(1, pic, 0); // odd field: one line lower, rows 9 and 10 (99 and 0) give 96
    EXPECT_EQ(GetGValue(At(ViewProbe(view).DrawRect()[1].left, ViewProbe(view).DrawRect()[1].top)),
              96);
}

// The mean of the source area behind pane pixel (px, py), computed the slow way: the crop
// (x0, y0, w x h) of a bottom-up picture spread evenly over the pane.
int AreaMean(const CJpegFrame& frame, int x0, int y0, int w, int h, const CRect& pane, int px,
             int py, int byteOffset) {
    const double sx = static_cast<double>(w) / pane.Width();
    const double sy = static_cast<double>(h) / pane.Height();
    const double left = px * sx;
    const double top = py * sy;
    const DWORD stride = DibRowBytes(frame.m_bih.biWidth);
    double sum = 0;
    for (int y = static_cast<int>(top); y < h && y < top + sy; ++y) {
        const double wy = std::min<double>(y + 1, top + sy) - std::max<double>(y, top);
        const BYTE* row =
            frame.m_pBits + stride * static_cast<DWORD>(frame.m_bih.biHeight - 1 - (y0 + y));
        for (int x = static_cast<int>(left); x < w && x < left + sx; ++x) {
            const double wx = std::min<double>(x + 1, left + sx) - std::max<double>(x, left);
            sum += wx * wy * row[3 * (x0 + x) + byteOffset];
        }
    }
    return static_cast<int>(sum / (sx * sy) + 0.5);
}

// The recorder's burnt-in clock, a 5 x 7 font at twice its size, shrinks 2.3 : 1 into a quad
// pane. Dropping source columns made "2026/12/12" read "2025/:2/12"; every pane pixel must be
// the mean of the picture area behind it, so the stamp reads as the recorder wrote it. The
// same holds for a picture decoded only into its planes for the pane, as the decode workers do,
// within the rounding of its colour conversion.
TEST_F(ViewTest, RecorderClockStaysReadableInAQuadPane) {
    SimImage image(704, 240);
    SceneRenderer::Render(image, 0, SceneRenderer::HomeView(), 0, "CAM1", "2026/12/12 12:34:56");
    ChannelMarkPainter::Paint(image, 0, false);
    JpegEncoder encoder;
    const std::vector<BYTE> jpeg = encoder.Encode(image, 80);
    CJpegFrame picture;
    ASSERT_EQ(picture.Decode(jpeg.data(), static_cast<int>(jpeg.size()), FALSE), 0);
    ASSERT_EQ(picture.m_bEvenField, 1);
    const CRect pane = ViewProbe(view).DrawRect()[0];
    const CSize paneSize(pane.Width(), pane.Height());
    CJpegFrame planes;
    ASSERT_EQ(planes.DecodeForPane(jpeg.data(), static_cast<int>(jpeg.size()), FALSE, paneSize), 0);
    planes.PrepareStretch(paneSize);

    struct Case {
        const char* name;
        CJpegFrame& frame;
        int tolerance;
    };
    for (const Case& c : {Case{"whole picture", picture, 2}, Case{"planes", planes, 3}}) {
        SCOPED_TRACE(c.name);
        view.ShowPicture(0, &c.frame, c.frame.m_bEvenField);

        // The clock's label sits in the lower left corner of the picture.
        int worst = 0;
        for (int py = 195; py < pane.Height(); ++py) {
            for (int px = 0; px < 110; ++px) {
                const COLORREF shown = At(pane.left + px, pane.top + py);
                const int levels[3] = {GetBValue(shown), GetGValue(shown), GetRValue(shown)};
                for (int b = 0; b < 3; ++b) {
                    const int expected = AreaMean(picture, 9, 8, 695, 231, pane, px, py, b);
                    worst = std::max(worst, std::abs(levels[b] - expected));
                }
            }
        }
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST_F(ViewTest, SingleLayoutForChannelTwoAndHiddenChannelsStoredNotDrawn) {
    ViewProbe(view).SelChannel() = 2;
    view.SetSplitMode(CTavorinView::kSplitSingle);
    for (int c = 0; c < 16; ++c) {
        if (c == 2) {
            EXPECT_EQ(ViewProbe(view).DrawRect()[c], CRect(36, 22, 634, 475));
        } else {
            EXPECT_TRUE(ViewProbe(view).DrawRect()[c].IsRectEmpty()) << c;
        }
    }
    view.UpdateWindow();
    const SolidPicture pic(352, 288);
    const COLORREF before = At(100, 100);
    Show(3, pic, 1);
    EXPECT_TRUE(ViewProbe(view).ChannelSeen()[3]);
    EXPECT_EQ(At(100, 100), before);
    EXPECT_EQ(At(0, 0), view.GetStorePixel(0, 0));
    Show(2, pic, 1);
    EXPECT_EQ(At(100, 100), RGB(255, 0, 0));
}

TEST_F(ViewTest, StatusTextsAndPtzNumberAreDrawnInTheirFields) {
    const CRect status{690, 235, 775, 279};
    view.DrawStatus(CTavorinView::kStatusWaiting);
    const int waiting = Ink(status);
    EXPECT_GT(waiting, 30);
    view.DrawStatus(3); // a code without a text leaves the field black
    EXPECT_EQ(Ink(status), 0);
    LinkProbe(*link).RetryCount() = 2;
    EXPECT_EQ(view.StatusText(CTavorinView::kStatusRetrying), "TRY REQUEST IMAGE 2");
    LinkProbe(*link).AlarmStatus() = 0x01000002;
    EXPECT_EQ(view.StatusText(CTavorinView::kStatusAlarm), "[CH 2] [Alarm:1 Loss:0 Motion:0]");

    const CRect ptz{728, 412, 747, 422};
    ViewProbe(view).PtzCamera() = 0;
    EditSettings(view, [&](MonitorSettings& s) { s.byPtzType = 0; });
    view.DrawPtzCamera();
    const int one = Ink(ptz);
    EditSettings(view, [&](MonitorSettings& s) { s.byPtzType = 1; });
    view.DrawPtzCamera();
    const int zero = Ink(ptz);
    EXPECT_GT(one, 0);
    EXPECT_GT(zero, 0);
    EXPECT_NE(one, zero); // "1" and "0" differ
}

struct ClockCase {
    WORD hour, minute, second;
    const char* text;
};

class ClockTest : public ViewTest, public testing::WithParamInterface<ClockCase> {};

TEST_P(ClockTest, TimeReadsAsTwelveHourText) {
    const ClockCase& c = GetParam();
    SYSTEMTIME pinned;
    pinned.wYear = 2005;
    pinned.wMonth = 3;
    pinned.wDay = 7;
    pinned.wHour = c.hour;
    pinned.wMinute = c.minute;
    pinned.wSecond = c.second;
    platform::PinLocalTime(pinned);
    view.DrawDateTime();
    platform::PinLocalTime(std::nullopt);
    // The expected text drawn the same way on a scratch surface must match pixel for pixel.
    CBitmap scratch;
    scratch.CreateBitmap(800, 600, 32);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&scratch);
    dc.SelectObject(&ViewProbe(view).SmallFont());
    dc.SetBkColor(kBlack);
    dc.SetTextColor(kWhite);
    const CRect timeRect{690, 170, 780, 191};
    CRect rect = timeRect;
    dc.FillSolidRect(rect, kBlack);
    dc.DrawText(c.text, &rect, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
    for (int y = timeRect.top; y < timeRect.bottom; ++y) {
        for (int x = timeRect.left; x < timeRect.right; ++x) {
            if (dc.GetPixel(x, y) == kWhite) {
                ASSERT_EQ(At(x, y), kWhite) << c.text << " at " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Times, ClockTest,
                         testing::Values(ClockCase{13, 5, 9, "PM 01 : 05 : 09"},
                                         ClockCase{12, 0, 0, "PM 12 : 00 : 00"},
                                         ClockCase{12, 30, 0, "PM 12 : 30 : 00"},
                                         ClockCase{12, 59, 59, "PM 12 : 59 : 59"},
                                         ClockCase{11, 59, 59, "AM 11 : 59 : 59"},
                                         ClockCase{0, 15, 0, "AM 00 : 15 : 00"}));

// A pane whose channel went quiet is dimmed with the time of its last picture; the others are
// left alone, and its next picture clears it.
TEST_F(ViewTest, AQuietChannelsPaneIsDimmedWithTheTimeOfItsLastPicture) {
    LogIn();
    const SolidPicture picture(352, 240);
    for (int t = 0; t < 20; ++t) {
        Show(0, picture, 1);
        Show(1, picture, 1);
        loop.Advance(100);
    }
    const CRect pane0 = ViewProbe(view).DrawRect()[0];
    const CRect pane1 = ViewProbe(view).DrawRect()[1];
    // Well inside the blue part, away from the line in the middle.
    const CPoint probe0(pane0.right - 20, pane0.bottom - 20);
    const CPoint probe1(pane1.right - 20, pane1.bottom - 20);
    const COLORREF lit = At(probe1.x, probe1.y);
    for (int t = 0; t < 40; ++t) { // channel 1 stops; channel 0 goes on for four seconds
        Show(0, picture, 1);
        loop.Advance(100);
    }
    EXPECT_EQ(At(probe0.x, probe0.y), lit);
    EXPECT_EQ(At(probe1.x, probe1.y),
              RGB(GetRValue(lit) / 2, GetGValue(lit) / 2, GetBValue(lit) / 2));
    const CRect middle(pane1.left, (pane1.top + pane1.bottom) / 2 - 7, pane1.right,
                       (pane1.top + pane1.bottom) / 2 + 7);
    EXPECT_GT(Ink(middle, RGB(GetRValue(lit) / 2, GetGValue(lit) / 2, GetBValue(lit) / 2)), 200);
    Show(1, picture, 1);
    EXPECT_EQ(At(probe1.x, probe1.y), lit);
}

// A client that ends connected (killed, here) connects again when it starts; one the operator
// disconnected does not.
TEST_F(ViewTest, ARestartConnectsAgainUnlessTheOperatorDisconnected) {
    view.LoadSaveSetting(FALSE); // the site the next start reads
    LogIn();
    const auto restart = [this] {
        CWnd frame2;
        RecordingView restarted;
        EXPECT_TRUE(frame2.Create(WS_POPUP, CRect(0, 0, 802, 602), nullptr, 0));
        EXPECT_TRUE(restarted.CreateView(&frame2, 1));
        restarted.RestoreSession();
        const bool connected = recorder.Accept(500);
        restarted.DestroyWindow();
        frame2.DestroyWindow();
        return connected;
    };
    EXPECT_TRUE(restart());
    view.Disconnect();
    EXPECT_FALSE(restart());
}

TEST_F(ViewTest, SplitButtonsChooseTheLayout) {
    view.SendMessage(WM_COMMAND, CTavorinView::IDC_SPLIT_QUAD);
    EXPECT_EQ(ViewProbe(view).SplitMode(), CTavorinView::kSplitQuad);
    EXPECT_TRUE(Item(view, CTavorinView::IDC_SPLIT_QUAD).GetCheck());
    ViewProbe(view).SelChannel() = 3;
    view.SendMessage(WM_COMMAND, CTavorinView::IDC_SPLIT_SINGLE);
    EXPECT_EQ(ViewProbe(view).SplitMode(), CTavorinView::kSplitSingle);
    EXPECT_EQ(ViewProbe(view).SelChannel(), 0); // single always starts with channel 0
    EXPECT_FALSE(ViewProbe(view).DrawRect()[0].IsRectEmpty());
    view.SendMessage(WM_COMMAND, CTavorinView::IDC_SPLIT_QUAD);
    EXPECT_EQ(ViewProbe(view).SelChannel(), CTavorinView::kSelAllChannels);
}

TEST_F(ViewTest, CircularMonitoringVisitsTheChannelsThatDeliveredPictures) {
    EditSettings(view, [&](MonitorSettings& s) { s.byRotateInterval = 3; });
    view.SendMessage(WM_COMMAND, CTavorinView::IDC_SPLIT_SINGLE);
    // Refused while not connected.
    view.SendMessage(WM_COMMAND, CTavorinView::IDC_ROTATE);
    EXPECT_EQ(ViewProbe(view).Rotate(), 0);
    EXPECT_FALSE(Item(view, CTavorinView::IDC_ROTATE).GetCheck());

    ViewProbe(view).ConnectState() = CTavorinView::kStateConnected;
    ViewProbe(view).ChannelSeen()[0] = ViewProbe(view).ChannelSeen()[1] =
        ViewProbe(view).ChannelSeen()[3] = TRUE;
    loop.KillTimer(&view, CTavorinView::kTimerClock);
    view.SetTimer(CTavorinView::kTimerClock, CTavorinView::kClockPeriod);
    view.SendMessage(WM_COMMAND, CTavorinView::IDC_ROTATE);
    EXPECT_EQ(LOBYTE(ViewProbe(view).SelChannel()), 1); // one step at once
    std::vector<int> shown;
    for (int tick = 1; tick <= 8; ++tick) {
        loop.Advance(1000);
        shown.push_back(LOBYTE(ViewProbe(view).SelChannel()));
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 1, 1, 3, 3, 3, 3, 0}));
    // Leaving the single layout stops it.
    view.SendMessage(WM_COMMAND, CTavorinView::IDC_SPLIT_QUAD);
    EXPECT_EQ(ViewProbe(view).Rotate(), 0);
}

TEST_F(ViewTest, DoubleClicksEnlargeAndReturnOnlyWhenConnected) {
    const LPARAM inPane1 = MAKELPARAM(400, 100);
    view.SendMessage(WM_LBUTTONDBLCLK, 0, inPane1);
    EXPECT_EQ(ViewProbe(view).SplitMode(), CTavorinView::kSplitQuad);
    ViewProbe(view).ConnectState() = CTavorinView::kStateConnected;
    view.SendMessage(WM_LBUTTONDBLCLK, 0, inPane1); // channel 1 never delivered a picture
    EXPECT_EQ(ViewProbe(view).SplitMode(), CTavorinView::kSplitQuad);
    ViewProbe(view).ChannelSeen()[1] = TRUE;
    view.SendMessage(WM_LBUTTONDBLCLK, 0, inPane1);
    EXPECT_EQ(ViewProbe(view).SplitMode(), CTavorinView::kSplitSingle);
    EXPECT_EQ(ViewProbe(view).SelChannel(), 1);
    view.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(300, 300));
    EXPECT_EQ(ViewProbe(view).SplitMode(), CTavorinView::kSplitQuad);
    // Back in quad, every channel is asked for, as the quad key asks.
    EXPECT_EQ(ViewProbe(view).SelChannel(), CTavorinView::kSelAllChannels);
}

TEST_F(ViewTest, PtzPadSendsPressAndReleaseAndTheHoverReleasesArrows) {
    LogIn();
    EditSettings(view, [&](MonitorSettings& s) { s.byPtzType = 1; });
    CStaticButton& up = Item(view, CTavorinView::IDC_PTZ_FIRST);
    up.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    loop.ProcessPending();
    up.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    loop.ProcessPending();
    std::vector<ClientPacket> sent = recorder.ReadAll();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Word(1), 0u); // tilt up
    EXPECT_EQ(sent[1].Word(1), 2u); // stop

    CStaticButton& left = Item(view, CTavorinView::IDC_PTZ_FIRST + 2);
    left.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    loop.ProcessPending();
    Item(view, CTavorinView::IDC_SPLIT_SINGLE)
        .SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3)); // slides onto another button
    loop.ProcessPending();
    sent = recorder.ReadAll();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Word(0), 0u);
    EXPECT_EQ(sent[1].Word(1), 2u);
}

struct CameraCase {
    BYTE type;
    BYTE start;
    int index;
    BYTE expected;
};

class CameraTest : public ViewTest, public testing::WithParamInterface<CameraCase> {};

TEST_P(CameraTest, AddressWrapsPerPtzType) {
    const CameraCase& c = GetParam();
    ViewProbe(view).ConnectState() = CTavorinView::kStateConnected;
    EditSettings(view, [&](MonitorSettings& s) { s.byPtzType = c.type; });
    ViewProbe(view).PtzCamera() = c.start;
    view.OnPtzButton(c.index, TRUE);
    EXPECT_EQ(ViewProbe(view).PtzCamera(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Wrap, CameraTest,
                         testing::Values(CameraCase{0, 3, 13, 0}, CameraCase{0, 0, 14, 3},
                                         CameraCase{1, 0, 14, 255}, CameraCase{1, 255, 13, 0},
                                         CameraCase{1, 7, 13, 8}));

TEST_F(ViewTest, PtzPadIsInactiveWhileRotating) {
    ViewProbe(view).ConnectState() = CTavorinView::kStateConnected;
    ViewProbe(view).Rotate() = 0x0103;
    view.OnPtzButton(13, TRUE);
    EXPECT_EQ(ViewProbe(view).PtzCamera(), 0);
}

TEST_F(ViewTest, ReturningFromTheArchiveWorksOnceTheConnectionDropped) {
    frame.ShowWindow(SW_SHOW);
    LogIn();
    view.ShowArchive(TRUE);
    EXPECT_TRUE(archive->IsShowing());
    EXPECT_FALSE(frame.IsWindowVisible());
    EXPECT_TRUE(archive->IsWindowVisible());
    view.Disconnect();
    view.ShowArchive(FALSE);
    EXPECT_FALSE(archive->IsShowing());
    EXPECT_TRUE(frame.IsWindowVisible());
    EXPECT_FALSE(archive->IsWindowVisible());
    // Without a connection the archive cannot be entered.
    view.ShowArchive(TRUE);
    EXPECT_FALSE(archive->IsShowing());
    EXPECT_TRUE(frame.IsWindowVisible());
}

} // namespace
