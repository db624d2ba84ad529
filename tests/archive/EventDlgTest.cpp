// The event list over the stored event log: the rows it shows for a file, damaged and huge
// files, the columns, the double click that plays an event back, and the archive window's event
// key that asks the recorder and refreshes the open list with the answer.
#include "support/ArchiveFixture.h"

#include "archive/EventDlg.h"
#include "link/EventFile.h"
#include "platform/Dialog.h"
#include "support/ToolkitView.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using fixtures::Bytes;
using fixtures::ClientPacket;

// One listed event as the tests compare it: the three column texts plus the item data, which the
// expected values show to be the packed moment that MakeTimeCost gives for the record's date and
// time.
struct Row {
    std::string channel;
    std::string type;
    std::string time;
    DWORD packed;
    bool operator==(const Row&) const = default;
};

// Lets gtest print a mismatching row as its texts followed by its item data in hex.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.channel << " |" << row.type << "| " << row.time << " 0x" << std::hex << row.packed;
}

// 2005-03-15 13:45:30 with the year as years since 1996.
const Bytes kAlarmRecord = {2, 0x24, 9, 3, 15, 13, 45, 30, 0xEE, 0xEE};
// A record is ten bytes: channel, type bits, years since 1996, month, day, hour, minute, second,
// then two bytes the rows never show; type 0x24 lists two labels, each after a space.
const Row kAlarmRow{"CH2", " Alarm 0 -> 1 loss -> no loss", "[ 2005/03/15 ] 13:45:30", 0x24DEDB5E};
// 2026-12-11 07:15:03.
const Bytes kChannel3Record = {3, 0x02, 30, 12, 11, 7, 15, 3, 0, 0};
const Row kChannel3Row{"CH3", " NoEvent -> Motion", "[ 2026/12/11 ] 07:15:03", 0x7B1673C3};
const Bytes kNoEventRecord = {1, 0, 30, 1, 2, 3, 4, 5, 0, 0};
// A zero type byte lists as "No Event" with no leading space; 0x78443105 packs 30 years into the
// top six bits, month 1 into four, day 2 and hour 3 into five each, minute 4 and second 5 into six
// each.
const Row kNoEventRow{"CH1", "No Event", "[ 2026/01/02 ] 03:04:05", 0x78443105};

// Concatenates the parts in order, so whole records and trailing bytes can be laid out as one
// file.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class EventDlgTest : public ArchiveFixture {
protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        // Points XDG_CACHE_HOME under the test's temporary folder; ListedRows wipes that folder
        // between cases.
        setenv("XDG_CACHE_HOME", (tempDir + "/cache").c_str(), 1);
    }
    void TearDown() override {
        // Drops the modal hook before the fixture goes, so no later dialog runs a lambda whose
        // captures belonged to this test.
        platform::SetModalHook(nullptr);
        ArchiveFixture::TearDown();
        unsetenv("XDG_CACHE_HOME");
    }

    // Creates the event file's folder and then replaces the whole file with the given bytes; an
    // ASSERT failure here only returns from this helper, not from the test.
    static void WriteEventFile(const Bytes& bytes) {
        ASSERT_TRUE(EnsureEventFileFolder());
        std::ofstream out(EventFilePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // Reads back every list row in order: the three column texts and the item data cast to DWORD.
    static std::vector<Row> Rows(CEventDlg& dlg) {
        std::vector<Row> rows;
        const CListCtrl& list = dlg.m_listEvent;
        for (int i = 0; i < list.GetItemCount(); ++i) {
            rows.push_back({list.GetItemText(i, 0), list.GetItemText(i, 1), list.GetItemText(i, 2),
                            static_cast<DWORD>(list.GetItemData(i))});
        }
        return rows;
    }

    // Opens the list on the archive window with the load flag and lets operate drive it.
    int Open(BOOL bLoad, const std::function<void(CEventDlg&)>& operate) {
        // The hook is handed the dialog once it is modal, so operate sees the list as the dialog
        // filled it.
        platform::SetModalHook([&](CDialog& dialog) { operate(static_cast<CEventDlg&>(dialog)); });
        CEventDlg dlg;
        const int result = dlg.DoModalWithOwner(archive, bLoad);
        // After the dialog returns, the archive window must no longer point at it as its open
        // event list.
        EXPECT_EQ(archive->EventList(), nullptr);
        return result;
    }

    // Starts from an empty cache folder, writes the case's bytes if it has any, and opens the list
    // with loading on.
    std::vector<Row> ListedRows(const std::optional<Bytes>& file) {
        std::filesystem::remove_all(tempDir + "/cache");
        if (file) {
            WriteEventFile(*file);
        }
        std::vector<Row> rows;
        Open(TRUE, [&](CEventDlg& dlg) { rows = Rows(dlg); });
        return rows;
    }
};

TEST_F(EventDlgTest, FileShowsOneRowPerWholeRecordInRange) {
    // Month 13 is one past the highest month, so only that record drops and the records on either
    // side still list.
    Bytes month13 = kChannel3Record;
    month13[3] = 13;
    // Every type bit set and each time field at its highest listed value: channel 4, year byte 100
    // (2096), month 12, day 31, hour 24, minute and second 59.
    const Bytes allBits = {4, 0xFF, 100, 12, 31, 24, 59, 59, 0, 0};
    const Row allBitsRow{"CH4",
                         " Normal Close Normal Open Alarm 0 -> 1 Alarm 1 -> 0 no loss -> loss"
                         " loss -> no loss NoEvent -> Motion Motion -> NoEvent",
                         "[ 2096/12/31 ] 24:59:59", 0x933F8EFBu};
    // Channel 0 and all-zero date fields are still listed; type 0x40 alone gives Normal Open and
    // the moment packs to 0.
    const Bytes channel0 = {0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::optional<Bytes> file;
        std::vector<Row> rows;
    };
    // The 25-byte file holds two whole records and five more bytes; the partial record at the end
    // is not listed.
    const Case cases[] = {
        {"no file", std::nullopt, {}},
        {"empty", Bytes{}, {}},
        {"25 bytes", Join({kAlarmRecord, kNoEventRecord, Bytes(5, 1)}), {kAlarmRow, kNoEventRow}},
        {"month 13 skipped",
         Join({kAlarmRecord, month13, kChannel3Record}),
         {kAlarmRow, kChannel3Row}},
        {"highest fields", allBits, {allBitsRow}},
        {"channel 0", channel0, {{"CH0", " Normal Open", "[ 1996/00/00 ] 00:00:00", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ListedRows(c.file), c.rows);
    }
    // One field past its range drops the record, whichever field it is.
    const Bytes highest = {4, 0, 100, 12, 31, 24, 59, 59, 0, 0};
    // Field 1, the type bits, is left out because any value of it lists, as allBits shows.
    for (const std::size_t field : {0u, 2u, 3u, 4u, 5u, 6u, 7u}) {
        SCOPED_TRACE(field);
        Bytes beyond = highest;
        // One step past the highest value, such as channel 5 or hour 25; the good record after it
        // still lists, so a bad record is skipped rather than ending the read.
        ++beyond[field];
        EXPECT_EQ(ListedRows(Join({beyond, kNoEventRecord})), (std::vector<Row>{kNoEventRow}));
    }
}

// Ten megabytes of seeded noise: any rows that come out must still begin with CH and carry a
// 23-character time text.
TEST_F(EventDlgTest, DamagedAndHugeFilesGiveABoundedListWithoutHarm) {
    std::mt19937 random(20);
    Bytes noise(10 * 1024 * 1024);
    for (auto& b : noise) {
        b = static_cast<std::uint8_t>(random());
    }
    const std::vector<Row> rows = ListedRows(noise);
    for (const Row& row : rows) {
        EXPECT_EQ(row.channel.substr(0, 2), "CH");
        EXPECT_EQ(row.time.size(), std::string("[ 2005/03/15 ] 13:45:30").size());
    }
    // Ten megabytes, with a good record on either side of what the link ever stores: only that
    // much is read.
    Bytes huge(10 * 1024 * 1024, 0xFF);
    // The end of the last whole ten-byte record that fits in kMaxEventLogSize, that is, the size
    // rounded down to a multiple of ten.
    const std::size_t bound =
        CRemoteControl::kMaxEventLogSize / kNoEventRecord.size() * kNoEventRecord.size();
    // The good record that ends exactly at the bound lists, but the one that starts at it does
    // not; the 0xFF records around them fail the channel range.
    std::copy(kNoEventRecord.begin(), kNoEventRecord.end(),
              huge.begin() + static_cast<long>(bound - kNoEventRecord.size()));
    std::copy(kAlarmRecord.begin(), kAlarmRecord.end(), huge.begin() + static_cast<long>(bound));
    EXPECT_EQ(ListedRows(huge), (std::vector<Row>{kNoEventRow}));
}

// The largest log the link stores: every whole record is listed in file order, and the list's
// view shows each row as the list holds it.
TEST_F(EventDlgTest, LargestLogIsListedAndShownWhole) {
    // Channels 1 to 4 in turn, a second apart from 1 December 2026 on.
    const int count = CRemoteControl::kMaxEventLogSize / static_cast<int>(kNoEventRecord.size());
    // One record per second: channels cycle 1 to 4, type 0x02, December 2026, and the day moves on
    // every 86400 records.
    Bytes file;
    for (int i = 0; i < count; ++i) {
        const int day = 1 + i / 86400;
        for (const int byte :
             {1 + i % 4, 0x02, 30, 12, day, i / 3600 % 24, i / 60 % 60, i % 60, 0, 0}) {
            file.push_back(static_cast<std::uint8_t>(byte));
        }
    }
    // Pads to the full size with bytes of 1; the tail is shorter than a record and is not listed.
    file.resize(CRemoteControl::kMaxEventLogSize, 1);
    WriteEventFile(file);
    const Row first{"CH1", " NoEvent -> Motion", "[ 2026/12/01 ] 00:00:00", 0x7B020000};
    // The last index, 104856, is the 86400 seconds of the first day plus 5 h 7 min 36 s, and
    // 104856 % 4 = 0 gives CH1.
    const Row last{"CH1", " NoEvent -> Motion", "[ 2026/12/02 ] 05:07:36", 0x7B0451E4};
    Open(TRUE, [&](CEventDlg& dlg) {
        const CListCtrl& list = dlg.m_listEvent;
        ASSERT_EQ(list.GetItemCount(), count);
        const std::vector<Row> rows = Rows(dlg);
        EXPECT_EQ(rows.front(), first);
        EXPECT_EQ(rows[1].channel, "CH2");
        EXPECT_EQ(rows.back(), last);
        // ShownRowCount and ShownRow read what the toolkit view displays, which must match what
        // the list holds.
        EXPECT_EQ(toolkitview::ShownRowCount(list), count);
        for (const int row : {0, 1, count / 2, count - 1}) {
            SCOPED_TRACE(row);
            const Row& held = rows[static_cast<std::size_t>(row)];
            EXPECT_EQ(toolkitview::ShownRow(list, row),
                      (std::vector<std::string>{held.channel, held.type, held.time}));
        }
    });
}

TEST_F(EventDlgTest, ListHasThreeCentredColumnsInTwentieths) {
    // Without the load flag no file is read, so the list starts empty.
    Open(FALSE, [&](CEventDlg& dlg) {
        EXPECT_EQ(dlg.GetWindowText(), "Event");
        EXPECT_EQ(dlg.GetTemplateId(), 179u);
        EXPECT_EQ(dlg.m_listEvent.GetDlgCtrlID(), 1064);
        EXPECT_EQ(dlg.m_listEvent.GetExtendedStyle(), LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        CRect rect;
        dlg.m_listEvent.GetWindowRect(&rect);
        // The list's width less 6 is cut into twentieths, rounded down, and the columns take 4, 7
        // and 9 of them; a 406-wide list gives 20, so 80, 140 and 180.
        const int part = (rect.Width() - 6) / 20;
        EXPECT_GT(part, 0);
        EXPECT_EQ(dlg.m_listEvent.GetColumnWidth(0), part * 4);
        EXPECT_EQ(dlg.m_listEvent.GetColumnWidth(1), part * 7);
        EXPECT_EQ(dlg.m_listEvent.GetColumnWidth(2), part * 9);
        EXPECT_EQ(dlg.m_listEvent.GetItemCount(), 0);
    });
}

TEST_F(EventDlgTest, CancelClosesWithOk) {
    // The cancel control still ends the dialog with IDOK.
    EXPECT_EQ(Open(FALSE,
                   [](CEventDlg& dlg) {
                       dlg.SendMessage(WM_COMMAND,
                                       MAKEWPARAM(CEventDlg::IDC_EVENT_CANCEL, BN_CLICKED), 0);
                   }),
              IDOK);
}

// From the top: year less 1996 in six bits, month in four, day in five, hour in five, minute and
// second in six each; 9<<26 + 3<<22 + 15<<17 + 13<<12 + 45<<6 + 30 = 0x24DEDB5E.
TEST_F(EventDlgTest, MakeTimeCostPacksEachFieldMasked) {
    struct Case {
        int year, month, day, hour, minute, second;
        DWORD packed;
    };
    const Case cases[] = {
        {2005, 3, 15, 13, 45, 30, 0x24DEDB5E},
        {2026, 12, 11, 7, 15, 3, 0x7B1673C3},
        {1996, 0, 0, 0, 0, 0, 0},
        // A year below the base is taken as it stands.
        {5, 1, 1, 0, 0, 0, 0x14420000},
        // Too wide: every field keeps its low bits only.
        {1996 + 65, 17, 33, 33, 65, 66, 0x04421042},
    };
    // In the too-wide case, 65 years masks to 1, month 17 to 1, day 33 to 1, hour 33 to 1, minute
    // 65 to 1 and second 66 to 2, giving 0x04421042.
    for (const Case& c : cases) {
        EXPECT_EQ(CEventDlg::MakeTimeCost(c.year, c.month, c.day, c.hour, c.minute, c.second),
                  c.packed)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

struct ClickCase {
    const char* name;
    int row; // -1: below the rows
    bool plays;
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class EventDoubleClickTest : public EventDlgTest, public testing::WithParamInterface<ClickCase> {};

// The request the archive window sends after a double click, in the single layout so that the
// channel shows in the request.
TEST_P(EventDoubleClickTest, PlaysTheRowsChannelFromItsMomentAndCloses) {
    const ClickCase& c = GetParam();
    // A channel 0 record listed ahead of the CH3 record; it lists but does not play.
    const Bytes channel0 = {0, 0x40, 30, 12, 11, 7, 15, 3, 0, 0};
    EnterArchive();
    // Channel 0 is selected first, so a change to channel index 2 shows that the CH3 row moved the
    // selection.
    ArchiveProbe(*archive).SelChannel() = 0;
    archive->SetLayout(CArchiveDlg::kLayoutSingle);
    Click(Item(*archive, CArchiveDlg::IDC_STOP));
    ASSERT_TRUE(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_EVENT).IsWindowEnabled());
    // Drains the packets sent so far, so that sent holds only what the double click caused.
    recorder.ReadAll();
    WriteEventFile(Join({channel0, kChannel3Record}));
    const int result = Open(TRUE, [&](CEventDlg& dlg) {
        ASSERT_EQ(dlg.m_listEvent.GetItemCount(), 2);
        if (c.row >= 0) {
            dlg.m_listEvent.DoubleClickItem(c.row);
        } else {
            CRect rect;
            dlg.m_listEvent.GetClientRect(&rect);
            // A point 3 pixels above the client bottom lies under the two rows and hits no item.
            dlg.m_listEvent.DoubleClickAt(CPoint(rect.Width() / 2, rect.bottom - 3));
        }
        // Every case closes the dialog, whether or not a row was hit.
        EXPECT_FALSE(dlg.IsModalRunning());
    });
    EXPECT_EQ(result, IDOK);
    // In each case the event and save keys are disabled once the list closes.
    EXPECT_FALSE(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_EVENT).IsWindowEnabled());
    EXPECT_FALSE(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_SAVE).IsWindowEnabled());
    const std::vector<ClientPacket> sent = recorder.ReadAll();
    if (!c.plays) {
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(ArchiveProbe(*archive).SelChannel(), 0);
        return;
    }
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].command, COMMAND_RECORDER);
    EXPECT_EQ(sent[0].Word(0), 3u);
    // Word 1 holds 2026 (0x07EA) in its high half, then month 12 and day 11; word 2 holds hour 7,
    // minute 15 and second 3 in its top three bytes.
    EXPECT_EQ(sent[0].Word(1), 0x07EA0C0Bu);
    EXPECT_EQ(sent[0].Word(2), 0x070F0300u);
    // The CH3 row selects channel index 2 and starts playback.
    EXPECT_EQ(ArchiveProbe(*archive).SelChannel(), 2);
    EXPECT_TRUE(archive->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Rows, EventDoubleClickTest,
                         testing::Values(ClickCase{"CH3", 1, true}, ClickCase{"CH0", 0, false},
                                         ClickCase{"nowhere", -1, false}));

struct FaultCase {
    const char* name;
    Bytes record;
    const char* refusal; // nullptr: the row plays
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class EventFaultTest : public EventDlgTest, public testing::WithParamInterface<FaultCase> {};

// Rows whose moment cannot exist, or whose year the request cannot carry, stay listed; a double
// click on one sends nothing and says why on the window's status line.
TEST_P(EventFaultTest, ImpossibleOrUnsendableMomentsAreListedButNotRequested) {
    const FaultCase& c = GetParam();
    EnterArchive();
    // Drains earlier packets so that only a request from the double click would show.
    recorder.ReadAll();
    WriteEventFile(c.record);
    ClearStatusLine();
    Open(TRUE, [&](CEventDlg& dlg) {
        ASSERT_EQ(dlg.m_listEvent.GetItemCount(), 1);
        dlg.m_listEvent.DoubleClickItem(0);
    });
    const std::vector<ClientPacket> sent = recorder.ReadAll();
    if (c.refusal == nullptr) {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, COMMAND_RECORDER);
        return;
    }
    EXPECT_TRUE(sent.empty());
    // Compares raw bytes: the line the click left must equal what ShowStatusLine draws for the
    // expected text on a cleared line.
    const std::vector<std::uint8_t> shown = StatusLine();
    ClearStatusLine();
    archive->ShowStatusLine(c.refusal);
    EXPECT_EQ(StatusLine(), shown);
}

// Year byte 31 is 2027, so February 30 cannot exist, while 32 is 2028, a leap year, so February 29
// plays; hour 24 and year byte 64 (2060) are listed but refused.
INSTANTIATE_TEST_SUITE_P(
    Moments, EventFaultTest,
    testing::Values(
        FaultCase{"month0", {1, 2, 30, 0, 11, 7, 15, 3, 0, 0}, "# NO SUCH EVENT TIME #"},
        FaultCase{"day0", {1, 2, 30, 12, 0, 7, 15, 3, 0, 0}, "# NO SUCH EVENT TIME #"},
        FaultCase{"feb30", {1, 2, 31, 2, 30, 7, 15, 3, 0, 0}, "# NO SUCH EVENT TIME #"},
        FaultCase{"hour24", {1, 2, 30, 12, 11, 24, 0, 0, 0, 0}, "# NO SUCH EVENT TIME #"},
        FaultCase{"year2060", {1, 2, 64, 12, 11, 7, 15, 3, 0, 0}, "# EVENT YEAR TOO LATE #"},
        FaultCase{"leapday2028", {1, 2, 32, 2, 29, 7, 15, 3, 0, 0}, nullptr}),
    [](const testing::TestParamInfo<FaultCase>& p) { return std::string(p.param.name); });

struct KeyCase {
    const char* name;
    std::optional<Bytes> before;
    std::vector<Row> shownFirst;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class EventKeyTest : public EventDlgTest, public testing::WithParamInterface<KeyCase> {};

// The key asks the recorder and shows what is stored meanwhile; the answer refreshes the open
// list in place.
TEST_P(EventKeyTest, AsksTheRecorderAndTheAnswerRefreshesTheOpenList) {
    const KeyCase& c = GetParam();
    EnterArchive();
    Click(Item(*archive, CArchiveDlg::IDC_STOP));
    recorder.ReadAll();
    if (c.before) {
        WriteEventFile(*c.before);
    }
    bool opened = false;
    // Replaces Open's hook, because here the archive's event key opens the dialog rather than the
    // test.
    platform::SetModalHook([&](CDialog& dialog) {
        opened = true;
        auto& dlg = static_cast<CEventDlg&>(dialog);
        EXPECT_EQ(archive->EventList(), &dlg);
        // Before any answer, the list shows whatever file was already stored, or nothing.
        EXPECT_EQ(Rows(dlg), c.shownFirst);
        const std::vector<ClientPacket> sent = recorder.ReadAll();
        ASSERT_EQ(sent.size(), 1u);
        // Opening the list has sent exactly one event log request to the recorder.
        EXPECT_EQ(sent[0].command, COMMAND_EVENTLOG);
        // Answers with two records; Pump lets the archive window handle the reply while the list
        // stays open.
        recorder.Send(fixtures::RecorderPacket(kVersion12, COMMAND_R_EVENTLOG, {},
                                               Join({kAlarmRecord, kChannel3Record})));
        Pump();
        // The answer replaces the rows in place, so the older CH1 row is gone.
        EXPECT_EQ(Rows(dlg), (std::vector<Row>{kAlarmRow, kChannel3Row}));
    });
    Click(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_EVENT));
    EXPECT_TRUE(opened);
    EXPECT_EQ(archive->EventList(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Files, EventKeyTest,
                         testing::Values(KeyCase{"no file yet", std::nullopt, {}},
                                         KeyCase{"older answer", kNoEventRecord, {kNoEventRow}}));

} // namespace
