// The event list against the recorder simulator of the oldest protocol, whose recordings are
// addressed in seconds since 1970: the recorder's own log is listed, and a double click plays
// that channel back from the event's moment.
#include "support/ArchiveFixture.h"

#include "archive/EventDlg.h"
#include "dvrsim/DvrSimulator.h"
#include "platform/Dialog.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// 2026-12-12 20:00:00 UTC, the fixture's clock.
constexpr std::int64_t kNow = 1797105600;
// Pictures of a playback run a little behind the moment asked for while the first arrives.
constexpr std::int64_t kLateSecondsAllowed = 30;

class EventSimulatorTest : public ArchiveFixture {
protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        setenv("XDG_CACHE_HOME", (tempDir + "/cache").c_str(), 1);
    }
    void TearDown() override {
        platform::SetModalHook(nullptr);
        ArchiveFixture::TearDown();
        if (simulator) {
            simulator->Stop();
        }
        unsetenv("XDG_CACHE_HOME");
    }
    std::unique_ptr<DvrSimulator> simulator;
};

COleDateTime PictureMoment(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::sscanf(text.c_str(), "%d-%d-%d %d-%d-%d", &y, &mo, &d, &h, &mi, &s);
    return COleDateTime(y, mo, d, h, mi, s);
}

COleDateTime RowMoment(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    std::sscanf(text.c_str(), "[ %d/%d/%d ] %d:%d:%d", &y, &mo, &d, &h, &mi, &s);
    return COleDateTime(y, mo, d, h, mi, s);
}

TEST_F(EventSimulatorTest, OldRecorderPlaysTheEventsChannelFromTheEventsMoment) {
    DvrSimOptions options;
    options.nPort = 0;
    options.nFps = 10;
    options.bQuiet = true;
    options.strVersion = "1.0";
    options.tNow = kNow;
    simulator = std::make_unique<DvrSimulator>(options);
    ASSERT_TRUE(simulator->Start()) << simulator->Error();
    EditSettings(view, [&](MonitorSettings& s) { s.nHostPort = simulator->Port(); });
    ASSERT_TRUE(link->Connect(view.LinkSettings()));
    ViewProbe(view).ConnectState() = CTavorinView::kStateConnecting;
    ASSERT_TRUE(loop.RunUntil([&] { return loop.HasTimer(link, CRemoteControl::kTimerLoginPause); },
                              15000));
    loop.Advance(CRemoteControl::kLoginPauseMs);
    ASSERT_EQ(LinkProbe(*link).Version(), 1);
    Click(Item<CBitmapButton>(view, CTavorinView::IDC_ARCHIVE));
    ASSERT_TRUE(archive->IsShowing());
    ArchiveProbe(*archive).SelChannel() = 0;
    archive->SetLayout(CArchiveDlg::kLayoutSingle);
    Click(Item(*archive, CArchiveDlg::IDC_STOP));

    int channel = 0;
    COleDateTime moment;
    platform::SetModalHook([&](CDialog& dialog) {
        CListCtrl& list = static_cast<CEventDlg&>(dialog).m_listEvent;
        ASSERT_TRUE(loop.RunUntil([&] { return list.GetItemCount() > 0; }, 15000));
        // The first event of a camera in sight.
        CRect rect;
        for (int i = 0; i < list.GetItemCount() && list.GetItemRect(i, &rect) && channel == 0;
             ++i) {
            if (list.GetItemText(i, 0) != "CH0") {
                channel = std::atoi(list.GetItemText(i, 0).c_str() + 2);
                moment = RowMoment(list.GetItemText(i, 2));
                list.DoubleClickItem(i);
            }
        }
    });
    Click(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_EVENT));
    ASSERT_GE(channel, 1);
    ASSERT_LE(channel, 4);
    EXPECT_EQ(ArchiveProbe(*archive).SelChannel(), channel - 1);
    EXPECT_EQ(link->LastPlayRequest().dwStart,
              CArchiveTime::MakeTime(moment.GetYear(), moment.GetMonth(), moment.GetDay(),
                                     moment.GetHour(), moment.GetMinute(), moment.GetSecond()));
    // Playback pictures of that moment arrive and show their time.
    const auto played = [&] {
        const std::int64_t seconds =
            (PictureMoment(archive->GetPictureTimeText()) - moment).GetTotalSeconds();
        return seconds >= 0 && seconds <= kLateSecondsAllowed;
    };
    EXPECT_TRUE(loop.RunUntil(played, 15000)) << archive->GetPictureTimeText();
}

} // namespace
