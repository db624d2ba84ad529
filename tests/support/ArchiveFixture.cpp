/*
 * Sets up archive window tests on a pinned clock and zone, logs a simulated recorder in, opens the
 * archive window, then drives it and reads back what it paints. SetUp pins the clock before the
 * base fixture builds the view, and TearDown releases it after the view is torn down. EnterArchive
 * must run before Choose or any status-line helper, since they all go through archive. The status
 * line is read as red, green and blue bytes so that tests can compare what two play results paint.
 */
#include "support/ArchiveFixture.h"

#include "archive/ArchiveTime.h"
#include "config/CalWnd.h"
#include "platform/Clock.h"

#include <string>

namespace {

// Where the answers to playback requests show.
const CRect kStatusLine{840, 380, 955, 400};

} // namespace

void ArchiveFixture::SetUp() {
    // Pinned before ViewFixture::SetUp so that whatever it builds reads UTC and this time; per the
    // header this is 20:00 on the last recorded day, after the range ends.
    platform::PinTimeZone(std::string("UTC0"));
    SYSTEMTIME now{};
    now.wYear = 2026;
    now.wMonth = 12;
    now.wDay = 12;
    now.wHour = 20;
    platform::PinLocalTime(now);
    ViewFixture::SetUp();
    frame.ShowWindow(SW_SHOW);
}

void ArchiveFixture::TearDown() {
    // The reverse of SetUp: the view goes first, then the pinned time and zone are released.
    ViewFixture::TearDown();
    platform::PinLocalTime(std::nullopt);
    platform::PinTimeZone(std::nullopt);
}

fixtures::Bytes ArchiveFixture::LoginReply(const char* version) {
    // Only this exact version string gets the first encoding; every other string gets the second.
    if (std::string(version) == "DVR PACKET1.0") {
        return fixtures::RecorderPacket(version, COMMAND_R_LOGIN,
                                        {1, 4, 0x6B151600, 0x6B1D92A8, 0, 0});
    }
    return fixtures::RecorderPacket(version, COMMAND_R_LOGIN,
                                    {1, 4, 0x07EA0C06, 0x08000000, 0x07EA0C0C, 0x121E0000});
}

void ArchiveFixture::EnterArchive(const char* version) {
    ConnectLink();
    fixtures::ClientPacket login;
    // A failed ASSERT here returns from EnterArchive at once, so nothing is sent to an unread
    // login.
    ASSERT_TRUE(recorder.Read(login));
    recorder.Send(LoginReply(version));
    Pump();
    recorder.ReadAll();
    Click(Item<CBitmapButton>(view, CTavorinView::IDC_ARCHIVE));
    ASSERT_TRUE(archive->IsShowing());
    ASSERT_NE(ArchiveProbe(*archive).Calendar(), nullptr);
    recorder.ReadAll();
}

void ArchiveFixture::Choose(int year, int month, int day, int hour, int minute, int second) {
    // As the calendar does after the operator's pick.
    ArchiveProbe(*archive).Calendar()->SetDate(COleDateTime(year, month, day, 0, 0, 0));
    // The date goes in through the calendar's own message first; the slider time is set only after
    // it.
    archive->SendMessage(CCalWnd::kMsgDatePicked, CCalWnd::kCalendarId, 0);
    ArchiveProbe(*archive).Time().SetTimePosition(CArchiveTime::PackTime(hour, minute, second));
}

void ArchiveFixture::Click(CWnd& control) {
    // Pending work is processed after each message, so whatever the press posted is handled before
    // the release arrives.
    control.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    loop.ProcessPending();
    control.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    loop.ProcessPending();
}

std::vector<std::uint8_t> ArchiveFixture::StatusLine() const {
    std::vector<std::uint8_t> pixels;
    // Row by row, three bytes per pixel: the 115 by 20 rectangle gives 6900 bytes.
    for (int y = kStatusLine.top; y < kStatusLine.bottom; ++y) {
        for (int x = kStatusLine.left; x < kStatusLine.right; ++x) {
            const COLORREF c = archive->GetStorePixel(x, y);
            pixels.push_back(GetRValue(c));
            pixels.push_back(GetGValue(c));
            pixels.push_back(GetBValue(c));
        }
    }
    return pixels;
}

void ArchiveFixture::ClearStatusLine() {
    CClientDC dc(archive);
    // Magenta is a known background, so any text drawn afterwards shows as a difference from it.
    dc.FillSolidRect(kStatusLine, RGB(255, 0, 255));
}

std::vector<std::uint8_t> ArchiveFixture::StatusLineOf(BYTE code) {
    ClearStatusLine();
    archive->ShowPlayResult(code);
    return StatusLine();
}
