// The archive window's playback control on virtual time against a scripted recorder: the
// requests it sends (bytes on the wire), what it refuses, its keys' states, the way back to
// the live monitor, and the event jump.
#include "support/ArchiveFixture.h"

#include "platform/MessageBox.h"
#include "support/RealInput.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using fixtures::Bytes;
using fixtures::ClientPacket;

// Command word of every playback request. The stop the window sends carries it too, with a zero
// control word.
constexpr std::uint32_t kRecorderCommand = 0x1015;
// Command that follows the playback stop when the viewer key goes back to the live monitor.
constexpr std::uint32_t kLiveCommand = 0x1011;

// A playback request as the recorder must receive it.
Bytes Request(const char* version, std::uint32_t channel, std::uint32_t start, std::uint32_t end,
              std::uint32_t control) {
    // The whole 60-byte packet is built so a test compares every byte, not selected fields. The
    // version text starts at byte 0, zeros pad it to byte 16, then seven little-endian words
    // follow.
    Bytes p(60, 0);
    std::memcpy(p.data(), version, std::strlen(version));
    // Writes v least significant byte first at offset at. For example, 0x1015 at 24 gives the
    // bytes 0x15, 0x10, 0x00, 0x00.
    const auto put = [&p](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            p[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    };
    // Packet length word, equal to the buffer size.
    put(16, 60);
    put(20, 1);
    put(24, kRecorderCommand);
    // The fixture's Word(n) counts from this offset: Word(0) is the channel at 28, Word(1) the
    // start, Word(2) the end and Word(3) the control word. The reconnection test's Word(1) date
    // and the key test's Word(2) time bear this out.
    put(28, channel);
    put(32, start);
    put(36, end);
    put(40, control);
    return p;
}

// Keeps only each packet's command, in arrival order, so a test can check which requests went out
// and in what order, without their payloads.
std::vector<std::uint32_t> Commands(const std::vector<ClientPacket>& packets) {
    std::vector<std::uint32_t> commands;
    for (const ClientPacket& p : packets) {
        commands.push_back(p.command);
    }
    return commands;
}

// In the 1.2 case, start packs the date as year<<16|month<<8|day, so 0x07EA0C0A is 2026, 12, 10.
// End packs the time as hour<<24|minute<<16|second<<8, so 0x0C223800 is 12:34:56.
struct VersionCase {
    const char* version;
    // The words the request carries for 2026-12-10 12:34:56, in UTC.
    std::uint32_t start;
    std::uint32_t end;
};

// Each test runs once per protocol version, so the same presses are checked against both encodings
// of the chosen moment.
class RequestBytesTest : public ArchiveFixture, public testing::WithParamInterface<VersionCase> {};

TEST_P(RequestBytesTest, ForwardTwiceStartsThenChangesAndStopSendsZeroWithoutWaiting) {
    const VersionCase& c = GetParam();
    EnterArchive(c.version);
    Choose(2026, 12, 10, 12, 34, 56);

    // Forward from stopped sends exactly one request. The response timer is armed and no reconnect
    // is pending, so the link waits for an answer rather than treating the request as lost.
    Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
    std::vector<ClientPacket> sent = recorder.ReadAll();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, Request(c.version, 0, c.start, c.end, 0x00020100));
    EXPECT_TRUE(loop.HasTimer(link, CLinkSession::kTimerResponse));
    EXPECT_FALSE(loop.HasTimer(link, CLinkSession::kTimerReconnect));
    EXPECT_TRUE(archive->IsPlaying());
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_FORWARD).GetCheck());
    EXPECT_TRUE(ArchiveProbe(*archive).Searching());

    // Fast forward while playing changes the running playback, at the view's speed.
    EditSettings(view, [&](MonitorSettings& s) { s.byRequestSpeed = 4; });
    // The speed 4 set just above appears in the third byte of 0x00040200, where forward's word
    // 0x00020100 has 0x02. Only one of forward and fast forward stays checked.
    Click(Item(*archive, CArchiveDlg::IDC_FAST_FORWARD));
    sent = recorder.ReadAll();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes, Request(c.version, 0, c.start, c.end, 0x00040200));
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_FAST_FORWARD).GetCheck());
    EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_FORWARD).GetCheck());

    // Reverse in the single layout of the second channel.
    Click(Item(*archive, CArchiveDlg::IDC_SPLIT_SINGLE));
    // Layout and channel clicks may send requests of their own. They are drained so the next read
    // holds only the reverse request.
    Click(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST + 1));
    recorder.ReadAll();
    Click(Item(*archive, CArchiveDlg::IDC_REVERSE));
    sent = recorder.ReadAll();
    ASSERT_EQ(sent.size(), 1u);
    // The channel word is 2 for the second channel in the single layout, where the quad requests
    // above carried 0. Reverse sets the top byte of the control word to 1, which the forward words
    // leave at 0.
    EXPECT_EQ(sent[0].bytes, Request(c.version, 2, c.start, c.end, 0x01020200));

    Click(Item(*archive, CArchiveDlg::IDC_STOP));
    sent = recorder.ReadAll();
    ASSERT_EQ(sent.size(), 1u);
    // Stop reuses the playback command with a zero control word. The response timer is dropped at
    // once instead of waiting for the recorder's answer.
    EXPECT_EQ(sent[0].Word(3), 0u);
    EXPECT_EQ(sent[0].command, kRecorderCommand);
    EXPECT_FALSE(loop.HasTimer(link, CLinkSession::kTimerResponse));
    EXPECT_FALSE(archive->IsPlaying());
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_STOP).GetCheck());
    EXPECT_EQ(LinkProbe(*link).PlaySkip(), 1);
}

INSTANTIATE_TEST_SUITE_P(Versions, RequestBytesTest,
                         testing::Values(VersionCase{"DVR PACKET1.2", 0x07EA0C0A, 0x0C223800},
                                         VersionCase{"DVR PACKET1.0", 0x6B1A9C70, 0x6B1D92A8}));

// The fixture's recording ends on 2026-12-12, so 12-13 lies past it. The loop checks the refusal
// once from each playback state.
TEST_F(ArchiveFixture, RequestAfterTheLastRecordedDayIsRefusedAndStopsPlaybackFirst) {
    EnterArchive();
    const std::vector<std::uint8_t> refused = StatusLineOf(ArchiveFixture::kInvalidDate);
    for (const bool playing : {false, true}) {
        SCOPED_TRACE(playing ? "while playing" : "while stopped");
        // Each pass first picks a valid moment and reaches the wanted state, then drains the wire
        // and clears the status line, so only the refusal's effects remain.
        Choose(2026, 12, 10, 12, 0, 0);
        if (playing) {
            Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
            ASSERT_TRUE(archive->IsPlaying());
        } else {
            Click(Item(*archive, CArchiveDlg::IDC_STOP));
        }
        recorder.ReadAll();
        ClearStatusLine();
        Choose(2026, 12, 13, 12, 0, 0);
        Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
        const std::vector<ClientPacket> sent = recorder.ReadAll();
        // Playing, a stop goes out before the refusal. Stopped, nothing is sent at all.
        if (playing) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].command, kRecorderCommand);
            EXPECT_EQ(sent[0].Word(3), 0u);
        } else {
            EXPECT_TRUE(sent.empty());
        }
        // Both states show the kInvalidDate text and end stopped, with the stop key checked.
        EXPECT_EQ(StatusLine(), refused);
        EXPECT_FALSE(archive->IsPlaying());
        EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_STOP).GetCheck());
        EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_FORWARD).GetCheck());
    }
    // The last recorded day itself, after its last recorded time, is still asked for.
    Choose(2026, 12, 12, 23, 0, 0);
    Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
    // Exactly one playback request goes out, with no stop before it, since the refusal had already
    // stopped playback.
    EXPECT_EQ(Commands(recorder.ReadAll()), (std::vector<std::uint32_t>{kRecorderCommand}));
}

// After DisableFileButtons, the save, print and event keys toggle with each press of the playback
// keys used here, whichever key it is. The first press enables them, the second disables them, and
// so on.
TEST_F(ArchiveFixture, FileKeysFollowThePressCount) {
    EnterArchive();
    Choose(2026, 12, 10, 12, 0, 0);
    archive->DisableFileButtons();
    struct Step {
        int key;
        bool enabled;
    };
    // Offsets are counted from IDC_FAST_REVERSE. Pressing offset 3 twice shows the state flips per
    // press, not per distinct key.
    for (const Step& step : {Step{3, true}, Step{3, false}, Step{2, true}, Step{1, false}}) {
        Click(Item(*archive, CArchiveDlg::IDC_FAST_REVERSE + step.key));
        for (CWnd* key : {&Item<CBitmapButton>(*archive, CArchiveDlg::IDC_SAVE),
                          &Item<CBitmapButton>(*archive, CArchiveDlg::IDC_PRINT),
                          &Item<CBitmapButton>(*archive, CArchiveDlg::IDC_EVENT)}) {
            EXPECT_EQ(key->IsWindowEnabled() != FALSE, step.enabled) << "after key " << step.key;
        }
    }
    // Disabling resets the press count as well as the keys.
    archive->DisableFileButtons();
    EXPECT_FALSE(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_SAVE).IsWindowEnabled());
    // The count starts again: the next press is the first.
    Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
    EXPECT_TRUE(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_SAVE).IsWindowEnabled());
}

// A file key that cannot act is drawn greyed, and a press on it is not the window's: the
// window would start moving from under the key.
TEST_F(ArchiveFixture, DisabledFileKeysLookDisabledAndAPressOnThemMovesNothing) {
    EnterArchive();
    archive->DisableFileButtons();
    CBitmapButton& save = Item<CBitmapButton>(*archive, CArchiveDlg::IDC_SAVE);
    // Captures every stored pixel of the save key, so the drawn face can be compared as a whole
    // between states.
    const auto face = [&save] {
        CRect rect;
        save.GetClientRect(&rect);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < rect.Height(); ++y) {
            for (int x = 0; x < rect.Width(); ++x) {
                pixels.push_back(save.GetStorePixel(x, y));
            }
        }
        return pixels;
    };
    // Pending paint messages run before each capture; otherwise the stored pixels could still show
    // the previous state.
    loop.ProcessPending();
    const std::vector<COLORREF> disabled = face();
    Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
    ASSERT_TRUE(save.IsWindowEnabled());
    loop.ProcessPending();
    // Enabling changes the face, and disabling again gives back exactly the first greyed face.
    EXPECT_NE(face(), disabled);
    archive->DisableFileButtons();
    loop.ProcessPending();
    EXPECT_EQ(face(), disabled);

    RecordingArchive& window = *view.recordingArchive;
    CRect key;
    save.GetWindowRect(&key);
    CRect place;
    window.GetWindowRect(&place);
    // Centre of the save key in the window's own coordinates: the screen centre minus the window's
    // top-left. For example, a key spanning x 110..130 in a window at x 100 gives 20.
    const CPoint onKey((key.left + key.right) / 2 - place.left,
                       (key.top + key.bottom) / 2 - place.top);
    // A press on the disabled key must not count as a press on the window. A press at (1000, 10),
    // away from the key, does count.
    testinput::Click(window, onKey);
    EXPECT_EQ(window.windowPresses, 0);
    testinput::Click(window, CPoint(1000, 10));
    EXPECT_EQ(window.windowPresses, 1);
}

TEST_F(ArchiveFixture, ViewerIsRefusedWhileAnAviFileIsWrittenAndReturnsLiveAfterwards) {
    EnterArchive();
    Choose(2026, 12, 10, 12, 0, 0);
    Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
    recorder.ReadAll();
    std::vector<std::string> boxes;
    // Message boxes are answered OK at once and their texts collected, so the refusal can be
    // checked without blocking the loop.
    platform::SetMessageBoxHandler([&boxes](const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
    });
    // A recording: Viewer stops it, and its file is being written when Viewer is checked.
    EditSettings(view, [&](MonitorSettings& s) { std::strcpy(s.szRecordPath, tempDir.c_str()); });
    Click(Item(*archive, CArchiveDlg::IDC_RECORD));
    recorder.ReadAll();
    ASSERT_TRUE(archive->Session().IsRecording());
    // The first viewer press comes while the file is still being written.
    Click(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_VIEWER));
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"Saving AVI File Now.So Can Not Close This Window!"}));
    EXPECT_TRUE(archive->IsShowing());
    EXPECT_TRUE(archive->IsWindowVisible());
    EXPECT_FALSE(frame.IsWindowVisible());
    // Stop was applied before the refusal.
    EXPECT_FALSE(archive->IsPlaying());
    // Only the stop reached the recorder; no live command goes out while the refusal stands.
    EXPECT_EQ(Commands(recorder.ReadAll()), (std::vector<std::uint32_t>{kRecorderCommand}));

    // Waits up to 20000 ms of loop time for the file to finish before pressing again.
    ASSERT_TRUE(loop.RunUntil([&] { return !archive->Session().IsSaving(); }, 20000));
    Click(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_VIEWER));
    // The handler is cleared before counting, so the count shows that the second press raised no
    // box.
    platform::SetMessageBoxHandler({});
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_FALSE(archive->IsShowing());
    EXPECT_FALSE(archive->IsWindowVisible());
    EXPECT_TRUE(frame.IsWindowVisible());
    // The second press sends another stop, followed by the live command.
    EXPECT_EQ(Commands(recorder.ReadAll()),
              (std::vector<std::uint32_t>{kRecorderCommand, kLiveCommand}));
}

// The record key records what the window shows and asks nothing of the recorder: stopped, the
// recording is not ended by a timeout; playing, playback goes on with its key lit.
class RecordKeyTest : public ArchiveFixture, public testing::WithParamInterface<bool> {};

// The same record-key press is checked once stopped and once playing.
TEST_P(RecordKeyTest, SendsNothingAndLeavesPlaybackAsItWas) {
    const bool playing = GetParam();
    {
        EnterArchive();
        EditSettings(view,
                     [&](MonitorSettings& s) { std::strcpy(s.szRecordPath, tempDir.c_str()); });
        if (playing) {
            Choose(2026, 12, 10, 12, 0, 0);
            Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
        }
        // The stop that entering the window sent is repeated once when unanswered.
        loop.Advance(1000);
        recorder.ReadAll();
        Click(Item(*archive, CArchiveDlg::IDC_RECORD));
        // Starting the recording sends nothing to the recorder in either state.
        EXPECT_TRUE(recorder.ReadAll().empty());
        EXPECT_TRUE(archive->Session().IsRecording());
        EXPECT_EQ(archive->IsPlaying(), playing ? TRUE : FALSE);
        EXPECT_EQ(Item(*archive, CArchiveDlg::IDC_FORWARD).GetCheck(), playing ? TRUE : FALSE);
        EXPECT_EQ(Item(*archive, CArchiveDlg::IDC_STOP).GetCheck(), playing ? FALSE : TRUE);
        if (!playing) {
            // Two full response periods and one more second pass with no packet sent, so no retry
            // or timeout ends the recording.
            loop.Advance(2 * CLinkSession::kResponsePeriod + 1000);
            EXPECT_TRUE(archive->Session().IsRecording());
            EXPECT_EQ(Commands(recorder.ReadAll()), std::vector<std::uint32_t>{});
        }
        // A second press ends the recording.
        Click(Item(*archive, CArchiveDlg::IDC_RECORD));
        EXPECT_FALSE(archive->Session().IsRecording());
    }
}

// Names the two instances Playing and Stopped instead of numbering them.
INSTANTIATE_TEST_SUITE_P(State, RecordKeyTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) {
                             return std::string(p.param ? "Playing" : "Stopped");
                         });

// Stopped, the window asks for no pictures: the watchdog goes out and nothing waits for an
// answer, so a healthy idle link is never retried or reconnected.
TEST_F(ArchiveFixture, AnIdleLinkWithPlaybackStoppedStaysUp) {
    EnterArchive();
    // Statuses from entering the window are cleared, so only those raised while idle count.
    view.statuses.clear();
    // Three watchdog periods plus one second give exactly three watchdog packets. The stop packets
    // from entering are filtered out before comparing.
    loop.Advance(3 * CRemoteControl::kWatchdogPeriod + 1000);
    std::vector<std::uint32_t> watchdogs;
    for (std::uint32_t command : Commands(recorder.ReadAll())) {
        if (command != COMMAND_STOP) {
            watchdogs.push_back(command);
        }
    }
    EXPECT_EQ(watchdogs, std::vector<std::uint32_t>(3, COMMAND_WATCHDOG));
    EXPECT_TRUE(view.statuses.empty());
    EXPECT_EQ(ViewProbe(view).ConnectState(), CTavorinView::kStateConnected);
    EXPECT_EQ(link->RetryCount(), 0);
}

// Every key of the window names itself.
TEST_F(ArchiveFixture, EveryKeyNamesItselfInATip) {
    EnterArchive();
    // Fixed texts for a sample of the keys. The loop after it only checks that every other key in
    // the id range has some tip.
    const std::pair<UINT, const char*> tips[] = {{CArchiveDlg::IDC_VIEWER, "Back to live"},
                                                 {CArchiveDlg::IDC_SAVE, "Save the pictures"},
                                                 {CArchiveDlg::IDC_FORWARD, "Play"},
                                                 {CArchiveDlg::IDC_RECORD, "Record AVI files"},
                                                 {CArchiveDlg::IDC_HOUR_BACK, "One hour back"},
                                                 {CArchiveDlg::IDC_CHANNEL_FIRST + 2, "Camera 3"},
                                                 {CArchiveDlg::IDC_TIME_SLIDER, "Time of day"}};
    for (const auto& [id, text] : tips) {
        CWnd* key = archive->GetDlgItem(id);
        ASSERT_NE(key, nullptr) << id;
        CRect rect;
        key->GetClientRect(&rect);
        // Each tip is read at the key's centre, in the key's own client coordinates.
        EXPECT_EQ(testinput::ToolTipAt(*key, CPoint(rect.Width() / 2, rect.Height() / 2)), text);
    }
    for (UINT id = CArchiveDlg::IDC_FAST_REVERSE; id <= CArchiveDlg::IDC_JUMP_END; ++id) {
        // Ids in the range that have no control are skipped.
        if (CWnd* key = archive->GetDlgItem(id)) {
            CRect rect;
            key->GetClientRect(&rect);
            EXPECT_FALSE(
                testinput::ToolTipAt(*key, CPoint(rect.Width() / 2, rect.Height() / 2)).empty())
                << id;
        }
    }
}

// The arrow keys step the time of day, space plays and stops, Esc goes back to live.
TEST_F(ArchiveFixture, KeysStepTheTimePlayStopAndLeave) {
    EnterArchive();
    Choose(2026, 12, 10, 12, 0, 0);
    recorder.ReadAll();
    // Left and right move one minute, up and down one hour: 12:00 to 12:01, to 13:01, to 12:59, to
    // 11:59.
    testinput::Key(*archive, VK_RIGHT);
    EXPECT_EQ(archive->RequestTimeText(), "2026/12/10  12:01:00");
    testinput::Key(*archive, VK_UP);
    testinput::Key(*archive, VK_LEFT);
    testinput::Key(*archive, VK_LEFT);
    EXPECT_EQ(archive->RequestTimeText(), "2026/12/10  12:59:00");
    testinput::Key(*archive, VK_DOWN);
    EXPECT_EQ(archive->RequestTimeText(), "2026/12/10  11:59:00");

    testinput::Key(*archive, VK_SPACE);
    EXPECT_TRUE(archive->IsPlaying());
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_FORWARD).GetCheck());
    std::vector<ClientPacket> sent = recorder.ReadAll();
    // Space starts forward play from the stepped time, so the request's end word carries that
    // time.
    ASSERT_EQ(Commands(sent), std::vector<std::uint32_t>{kRecorderCommand});
    EXPECT_EQ(sent[0].Word(2), 0x0B3B0000u); // 11:59:00
    testinput::Key(*archive, VK_SPACE);
    EXPECT_FALSE(archive->IsPlaying());
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_STOP).GetCheck());

    // Esc leaves the window and shows the live frame.
    testinput::Key(*archive, VK_ESCAPE);
    EXPECT_FALSE(archive->IsShowing());
    EXPECT_TRUE(frame.IsWindowVisible());
}

TEST_F(ArchiveFixture, ViewerReturnsLiveAfterTheRecorderDroppedDuringPlayback) {
    // With reconnecting off, the view settles in the waiting state once the recorder is gone.
    EditSettings(view, [](MonitorSettings& s) { s.bKeepReconnecting = FALSE; });
    EnterArchive();
    Choose(2026, 12, 10, 12, 0, 0);
    Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
    recorder.ReadAll();
    recorder.StopListening();
    recorder.CloseClient();
    // A minute of loop time for the loss to be noticed.
    loop.Advance(60000);
    ASSERT_EQ(ViewProbe(view).ConnectState(), CTavorinView::kStateWaiting);
    // The viewer key still goes back to live with no recorder connected.
    Click(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_VIEWER));
    EXPECT_FALSE(archive->IsShowing());
    EXPECT_FALSE(archive->IsWindowVisible());
    EXPECT_TRUE(frame.IsWindowVisible());
}

TEST_F(ArchiveFixture, ReconnectionDuringPlaybackResumesIt) {
    EnterArchive();
    Choose(2026, 12, 10, 12, 0, 0);
    Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
    // The last picture shown was found at 12:03:20.
    archive->OnFoundTime(2026u << 8 | 12u, 10u << 24 | 12u << 16 | 3u << 8 | 20u);
    // The answer's date word packs year<<8|month and its time word
    // day<<24|hour<<16|minute<<8|second, unlike the request's words.
    recorder.ReadAll();
    recorder.CloseClient();
    // Asked again, given up, then the link reconnects by itself.
    bool accepted = false;
    // Each second of loop time gives the recorder 50 ms to accept a new connection, for at most 40
    // seconds.
    for (int second = 0; second < 40 && !accepted; ++second) {
        loop.Advance(1000);
        accepted = recorder.Accept(50);
    }
    ASSERT_TRUE(accepted);
    ASSERT_TRUE(loop.RunUntil([&] { return recorder.Pending() > 0; }));
    ClientPacket login;
    // The first packet on the new connection is the login, answered as a 1.2 recorder.
    ASSERT_TRUE(recorder.Read(login));
    recorder.Send(LoginReply("DVR PACKET1.2"));
    Pump();
    loop.Advance(1000); // the pause after the login
    const std::vector<ClientPacket> after = recorder.ReadAll();
    ASSERT_FALSE(after.empty());
    // The last packet after the pause is the resumed playback request.
    EXPECT_EQ(after.back().command, kRecorderCommand);
    // Playback goes on from the last picture shown, with the control word it had.
    EXPECT_EQ(after.back().Word(1), 0x07EA0C0Au);
    // 12:03:20 packs to 0x0C031400, the found time rather than the 12:00:00 first chosen.
    EXPECT_EQ(after.back().Word(2), 0x0C031400u);
    EXPECT_NE(after.back().Word(3), 0u);
}

// single selects the single layout with shownBefore as its channel. shownAfter is the selection
// expected after the jump, and channelWord the request's channel word.
struct EventCase {
    bool single;
    BYTE shownBefore;
    BYTE eventChannel;
    BYTE shownAfter;
    std::uint32_t channelWord;
};

class EventJumpTest : public ArchiveFixture, public testing::WithParamInterface<EventCase> {};

TEST_P(EventJumpTest, KeepsQuadOrSwitchesTheSingleChannel) {
    const EventCase& c = GetParam();
    EnterArchive();
    if (c.single) {
        // The probe writes the selected channel directly, before the switch to the single layout.
        ArchiveProbe(*archive).SelChannel() = c.shownBefore;
        archive->SetLayout(CArchiveDlg::kLayoutSingle);
    }
    // 2026-12-11 07:15:03, as the event log packs it.
    archive->PlayFromEvent(0x7B1673C3, c.eventChannel, TRUE);
    // In the quad layout the selection stays 255; in the single layout it moves to the event's
    // channel.
    EXPECT_EQ(ArchiveProbe(*archive).SelChannel(), c.shownAfter);
    const std::vector<ClientPacket> sent = recorder.ReadAll();
    ASSERT_FALSE(sent.empty());
    const ClientPacket& request = sent.back();
    EXPECT_EQ(request.bytes,
              Request("DVR PACKET1.2", c.channelWord, 0x07EA0C0B, 0x070F0300, 0x00010100));
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_FORWARD).GetCheck());
    EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_STOP).GetCheck());
    EXPECT_TRUE(archive->IsPlaying());
}

// For an event on channel 2, quad sends channel word 0. Single sends 3, whether the shown channel
// was 0 or already 2.
INSTANTIATE_TEST_SUITE_P(Layouts, EventJumpTest,
                         testing::Values(EventCase{false, 255, 2, 255, 0},
                                         EventCase{true, 0, 2, 2, 3}, EventCase{true, 2, 2, 2, 3}));

TEST_F(ArchiveFixture, EventJumpOnAnOldRecorderAsksForTheEventsSecondsSince1970) {
    EnterArchive("DVR PACKET1.0");
    archive->PlayFromEvent(0x7B1673C3, 0, TRUE);
    const std::vector<ClientPacket> sent = recorder.ReadAll();
    ASSERT_FALSE(sent.empty());
    // With 1.0 the words are not the packed date and time. The end word equals the one the 1.0
    // case of the first test expects.
    EXPECT_EQ(sent.back().Word(1), 0x6B1BA2F7u);
    EXPECT_EQ(sent.back().Word(2), 0x6B1D92A8u);
}

TEST_F(ArchiveFixture, EventJumpWhilePlayingStopsFirst) {
    EnterArchive();
    Choose(2026, 12, 10, 12, 0, 0);
    Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
    recorder.ReadAll();
    archive->PlayFromEvent(0x7B1673C3, 1, TRUE);
    const std::vector<ClientPacket> sent = recorder.ReadAll();
    // A jump while playing sends a stop first, then the event request.
    ASSERT_EQ(Commands(sent), (std::vector<std::uint32_t>{kRecorderCommand, kRecorderCommand}));
    EXPECT_EQ(sent[0].Word(3), 0u);
    EXPECT_EQ(sent[1].Word(3), 0x00010100u);
}

TEST_F(ArchiveFixture, UnsuccessfulAnswersStopPlaybackWithTheirText) {
    EnterArchive();
    struct Answer {
        std::uint32_t result;
        BYTE code;
    };
    // Each result is paired with the status text code it must produce; result 0 counts as
    // unsuccessful too.
    for (const Answer a : {Answer{0, 0}, Answer{2, 2}, Answer{3, 3}, Answer{4, 4}}) {
        const std::vector<std::uint8_t> expected = StatusLineOf(a.code);
        Choose(2026, 12, 10, 12, 0, 0);
        Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
        recorder.ReadAll();
        ClearStatusLine();
        // A 0x1016 answer whose fourth word holds the result.
        recorder.Send(fixtures::RecorderPacket("DVR PACKET1.2", 0x1016, {0, 0, 0, a.result}));
        Pump();
        EXPECT_EQ(StatusLine(), expected) << "result " << a.result;
        EXPECT_FALSE(archive->IsPlaying());
        EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_STOP).GetCheck());
        EXPECT_FALSE(loop.HasTimer(link, CLinkSession::kTimerResponse));
    }
    // Results 2 and 3 produce different texts, so the loop tells them apart.
    EXPECT_NE(StatusLineOf(2), StatusLineOf(3));
}

} // namespace
