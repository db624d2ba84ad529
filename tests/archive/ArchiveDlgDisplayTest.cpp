// The archive window's display read back from its backing store: the cells of both layouts,
// the crop of recorder pictures, pictures of channels not shown, the picture time, and the
// channel keys.
#include "support/ArchiveFixture.h"
#include "support/DibPicture.h"
#include "support/RealInput.h"

#include "config/CalWnd.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

using fixtures::ClientPacket;

// Colours as the backing store returns them: red is the picture time's text, and white is both its
// background and the one-pixel frame drawn around each cell.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A picture whose every row and column can be told apart: green counts rows from the top,
// red columns, rows stored bottom-up.
struct CodedPicture : DibPicture {
    // Each sample is blue 128, green = row, red = 3 × column, cast to a byte. Pixel (10, 20) reads
    // red 30, green 20, blue 128. Green wraps past row 255 and red past column 85, so only small
    // offsets such as crop origins can be read back without ambiguity.
    CodedPicture(int w, int h)
        : DibPicture(w, h, [](int x, int y) {
              return Bgr{128, static_cast<BYTE>(y), static_cast<BYTE>(x * 3)};
          }) {}
};

class ArchiveDisplayTest : public ArchiveFixture {
protected:
    // The holder goes into the channel's slot before ShowPicture, so the bits the window borrows
    // outlive the call. Replacing a slot destroys the previous holder. The channel must lie in 0
    // to kChannelCount - 1, because the array index is not checked.
    void Show(int channel, const CodedPicture& pic, BYTE evenField) {
        holders[static_cast<std::size_t>(channel)] = MakeHolder(pic);
        archive->ShowPicture(channel, holders[static_cast<std::size_t>(channel)].get(), evenField);
    }
    // The holders the window borrows its pictures from, one per channel.
    std::array<std::unique_ptr<CJpegFrame>, CArchiveDlg::kChannelCount> holders;
    // Reads row by row, top to bottom, with right and bottom excluded, so two reads of the same
    // rectangle can be compared as whole vectors.
    std::vector<COLORREF> Pixels(const CRect& rect) const {
        std::vector<COLORREF> pixels;
        for (int y = rect.top; y < rect.bottom; ++y) {
            for (int x = rect.left; x < rect.right; ++x) {
                pixels.push_back(archive->GetStorePixel(x, y));
            }
        }
        return pixels;
    }
};

TEST_F(ArchiveDisplayTest, QuadToSingleSelectsTheFirstChannelAndBack) {
    // Each quad cell is 363 × 275, with a two-pixel gap between them: 378 to 380 across and 295 to
    // 297 down.
    const CRect quad[4] = {
        {15, 20, 378, 295}, {380, 20, 743, 295}, {15, 297, 378, 572}, {380, 297, 743, 572}};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(ArchiveProbe(*archive).Cells()[c], quad[c]);
        EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST + c).GetCheck());
        EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST + c).IsWindowEnabled());
    }
    EXPECT_EQ(ArchiveProbe(*archive).SelChannel(), CArchiveDlg::kAllChannels);
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_SPLIT_QUAD).GetCheck());

    // Single layout falls to channel 0, whose cell reaches from the first quad cell's top-left
    // across both gaps. The channel keys become enabled so another channel can be picked.
    Click(Item(*archive, CArchiveDlg::IDC_SPLIT_SINGLE));
    EXPECT_EQ(ArchiveProbe(*archive).SelChannel(), 0);
    EXPECT_EQ(ArchiveProbe(*archive).Cells()[0], CRect(15, 20, 743, 573));
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST + c).GetCheck() != FALSE, c == 0);
        EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST + c).IsWindowEnabled());
        if (c != 0) {
            EXPECT_TRUE(ArchiveProbe(*archive).Cells()[c].IsRectEmpty());
        }
    }
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_SPLIT_SINGLE).GetCheck());
    EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_SPLIT_QUAD).GetCheck());
    // Pressing the lit key again keeps it lit.
    Click(Item(*archive, CArchiveDlg::IDC_SPLIT_SINGLE));
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_SPLIT_SINGLE).GetCheck());
    EXPECT_EQ(ArchiveProbe(*archive).SelChannel(), 0);

    // Back in quad, every channel is shown again and the channel keys are disabled once more.
    Click(Item(*archive, CArchiveDlg::IDC_SPLIT_QUAD));
    EXPECT_EQ(ArchiveProbe(*archive).SelChannel(), CArchiveDlg::kAllChannels);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(ArchiveProbe(*archive).Cells()[c], quad[c]);
        EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST + c).IsWindowEnabled());
    }
}

// evenField 0 moves the crop one row down and keeps its height. For 352 × 240 the source rows
// become 9 to 239 instead of 8 to 238, while 9 columns are trimmed on the left either way.
struct CropCase {
    int width;
    int height;
    BYTE evenField;
    CRect source; // left, top, width, height as a rectangle from (left, top)
};

class CropTest : public ArchiveDisplayTest, public testing::WithParamInterface<CropCase> {};

// The reference is DrawDib's own stretch of the same source rectangle into a 24-bit bitmap of the
// cell's size. Every pixel of the window's cell must match it exactly.
TEST_P(CropTest, PictureIsCroppedIntoItsCell) {
    const CropCase& c = GetParam();
    const CodedPicture pic(c.width, c.height);
    // The fourth cell lies clear of the picture time.
    Show(3, pic, c.evenField);
    const CRect cell = ArchiveProbe(*archive).Cells()[3];
    CBitmap expected;
    ASSERT_TRUE(expected.CreateBitmap(cell.Width(), cell.Height(), 24));
    CClientDC windowDC(archive);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&windowDC));
    memory.SelectObject(&expected);
    memory.DrawDib(CRect(0, 0, cell.Width(), cell.Height()), &pic.bih, pic.bits.data(),
                   pic.bits.size(), c.source.left, c.source.top, c.source.right, c.source.bottom);
    // Counted rather than asserted per pixel, so one mismatch reports a single failure instead of
    // thousands.
    int differing = 0;
    for (int y = 0; y < cell.Height(); ++y) {
        for (int x = 0; x < cell.Width(); ++x) {
            differing +=
                archive->GetStorePixel(cell.left + x, cell.top + y) != expected.GetPixel(x, y) ? 1
                                                                                               : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    // The cell's first row is the crop's first source row.
    EXPECT_EQ(GetGValue(archive->GetStorePixel(cell.left, cell.top)), c.source.top);
    // A one-pixel frame around the cell.
    EXPECT_EQ(archive->GetStorePixel(cell.left - 1, cell.top + 10), kWhite);
    // cell.right lies one past the cell's last column, so this is the right-hand frame column,
    // just as cell.left - 1 is the left one.
    EXPECT_EQ(archive->GetStorePixel(cell.right, cell.top + 10), kWhite);
}

// The 240-row cases trim 8 or 9 rows and the 288-row cases 12 or 13. The 704-wide case keeps the
// 9-column left trim of the 352-wide one.
INSTANTIATE_TEST_SUITE_P(Sizes, CropTest,
                         testing::Values(CropCase{352, 240, 1, CRect(9, 8, 343, 231)},
                                         CropCase{352, 240, 0, CRect(9, 9, 343, 231)},
                                         CropCase{352, 288, 1, CRect(14, 12, 338, 275)},
                                         CropCase{352, 288, 0, CRect(14, 13, 338, 275)},
                                         CropCase{704, 240, 1, CRect(9, 8, 695, 231)}));

// With channel 2 alone shown, cells 0, 1 and 3 are empty. A picture for channel 0 must leave every
// pixel as it was, while one for channel 2 must change some.
TEST_F(ArchiveDisplayTest, PictureOfAChannelNotShownStaysInvisible) {
    Click(Item(*archive, CArchiveDlg::IDC_SPLIT_SINGLE));
    Click(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST + 2));
    ASSERT_EQ(ArchiveProbe(*archive).SelChannel(), 2);
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(ArchiveProbe(*archive).Cells()[c].IsRectEmpty(), c != 2);
    }
    // Pending repaints land before the baseline is read, so only the later ShowPicture calls can
    // change the store.
    archive->UpdateWindow();
    const std::vector<COLORREF> before =
        Pixels(CRect(0, 0, CArchiveDlg::kWidth, CArchiveDlg::kHeight));
    const CodedPicture pic(352, 240);
    Show(0, pic, 1);
    EXPECT_EQ(Pixels(CRect(0, 0, CArchiveDlg::kWidth, CArchiveDlg::kHeight)), before);
    Show(2, pic, 1);
    EXPECT_NE(Pixels(CRect(0, 0, CArchiveDlg::kWidth, CArchiveDlg::kHeight)), before);
}

// The window has four panes: a picture for a channel beyond them is not kept and not drawn, and
// the four slots keep what they hold.
TEST_F(ArchiveDisplayTest, PicturesOfChannelsBeyondTheFourPanesChangeNothing) {
    const CodedPicture pic(352, 240);
    for (int c = 0; c < CArchiveDlg::kChannelCount; ++c) {
        // Every slot gets a holder and an alternating even field, so the checks below can tell
        // whether any slot was overwritten.
        Show(c, pic, static_cast<BYTE>(c % 2));
    }
    archive->UpdateWindow();
    const CRect whole(0, 0, CArchiveDlg::kWidth, CArchiveDlg::kHeight);
    const std::vector<COLORREF> before = Pixels(whole);
    const CodedPicture other(176, 120);
    const std::unique_ptr<CJpegFrame> holder = MakeHolder(other);
    // 4 is the first channel past the panes and 15 one further off. Both must be refused the same
    // way.
    for (const int channel : {4, 15}) {
        SCOPED_TRACE(channel);
        EXPECT_FALSE(archive->HasChannel(channel));
        EXPECT_EQ(archive->PaneSize(channel), CSize());
        archive->ShowPicture(channel, holder.get(), 0);
        archive->DrawChannel(channel, nullptr);
        EXPECT_EQ(Pixels(whole), before);
        EXPECT_EQ(archive->Pictures().Bits(channel), nullptr);
        for (int c = 0; c < CArchiveDlg::kChannelCount; ++c) {
            // Every slot still points at the bits of its own holder, with the width and even field
            // it was given.
            EXPECT_EQ(archive->Pictures().Bits(c), holders[static_cast<std::size_t>(c)]->m_pBits);
            EXPECT_EQ(archive->Pictures().Header(c).biWidth, 352);
            EXPECT_EQ(archive->Pictures().EvenField(c), c % 2);
        }
    }
}

TEST_F(ArchiveDisplayTest, PictureTimeIsRedOnWhiteAboveThePictures) {
    // The SYSTEMTIME fields are year, month, day of week, day, hour, minute, second, milliseconds.
    // The day of week (4) does not appear in the text.
    ArchiveProbe(*archive).Time().m_stPicture = SYSTEMTIME{2026, 12, 4, 10, 9, 8, 7, 0};
    EXPECT_EQ(archive->GetPictureTimeText(), "2026-12-10 09-08-07");
    const CodedPicture pic(352, 240);
    Show(3, pic, 1);
    int red = 0;
    int white = 0;
    // This strip lies just inside the top of the quad cells (top 20) and spans cells 0 and 1. More
    // white than red means red text on a white ground.
    for (const COLORREF c : Pixels(CRect(310, 22, 535, 38))) {
        red += c == kRed ? 1 : 0;
        white += c == kWhite ? 1 : 0;
    }
    EXPECT_GT(red, 50);
    EXPECT_GT(white, red);
}

// The text under the range rows follows the day as well as the time: a day picked in the
// calendar, and an hour jump across midnight.
TEST_F(ArchiveDisplayTest, RequestTextShowsThePickedDayAndTheDayAJumpReaches) {
    EnterArchive();
    EXPECT_EQ(archive->RequestTimeText(), "2026/12/06  08:00:00");
    CCalWnd& calendar = *ArchiveProbe(*archive).Calendar();
    // Finds the calendar's button for the 9th and clicks its centre. ProcessPending then lets the
    // posted result reach the window.
    const auto cell =
        std::find_if(calendar.GetCells().begin(), calendar.GetCells().end(), [](const CCalBtn* c) {
            return c->GetDate() == COleDateTime(2026, 12, 9, 0, 0, 0);
        });
    ASSERT_NE(cell, calendar.GetCells().end());
    const CRect& r = (*cell)->GetRect();
    testinput::Click(calendar, CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    loop.ProcessPending();
    EXPECT_EQ(archive->RequestTimeText(), "2026/12/09  08:00:00");

    // From 23:30 on the 9th, the hour jump reaches the 10th and the text reads 00:00:00.
    ArchiveProbe(*archive).Time().SetTimePosition(CArchiveTime::PackTime(23, 30, 0));
    Click(Item<CBitmapButton>(*archive, CArchiveDlg::IDC_HOUR_FORWARD));
    EXPECT_EQ(archive->RequestTimeText(), "2026/12/10  00:00:00");
}

// During playback a channel gone quiet has its cell dimmed; a link gone away darkens the play
// key until the pictures come back.
TEST_F(ArchiveDisplayTest, QuietCellsDimAndALostLinkDarkensThePlayKeyUntilPicturesReturn) {
    EnterArchive();
    Choose(2026, 12, 10, 12, 0, 0);
    Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
    const CodedPicture pic(352, 240);
    // Twenty rounds of 100 ms light cells 2 and 3 with the same picture. The lit colour is then
    // sampled 10 pixels in from cell 3's bottom-right corner.
    for (int t = 0; t < 20; ++t) {
        Show(2, pic, 1);
        Show(3, pic, 1);
        loop.Advance(100);
    }
    const CRect cell2 = ArchiveProbe(*archive).Cells()[2];
    const CRect cell3 = ArchiveProbe(*archive).Cells()[3];
    const COLORREF lit = archive->GetStorePixel(cell3.right - 10, cell3.bottom - 10);
    for (int t = 0; t < 40; ++t) { // channel 4 stops
        Show(2, pic, 1);
        loop.Advance(100);
    }
    EXPECT_EQ(archive->GetStorePixel(cell2.right - 10, cell2.bottom - 10), lit);
    // Four seconds without pictures halves each component of cell 3 with integer division, so a
    // component of 201 becomes 100. Cell 2, still fed, keeps its colour.
    EXPECT_EQ(archive->GetStorePixel(cell3.right - 10, cell3.bottom - 10),
              RGB(GetRValue(lit) / 2, GetGValue(lit) / 2, GetBValue(lit) / 2));

    ASSERT_TRUE(Item(*archive, CArchiveDlg::IDC_FORWARD).GetCheck());
    // A lost link only unchecks the play key. Playback goes on, and the next picture checks the
    // key again.
    archive->ShowLinkStatus(CLinkEvents::kStatusWaitingForRecorder);
    EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_FORWARD).GetCheck());
    EXPECT_TRUE(archive->IsPlaying());
    archive->OnPlaybackPicture();
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_FORWARD).GetCheck());
}

TEST_F(ArchiveDisplayTest, ChannelKeyOfTheShownChannelSendsNothing) {
    EnterArchive();
    Choose(2026, 12, 10, 12, 0, 0);
    Click(Item(*archive, CArchiveDlg::IDC_SPLIT_SINGLE));
    Click(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST + 2));
    Click(Item(*archive, CArchiveDlg::IDC_FORWARD));
    // Drains the packets sent when playback started, so the next read holds only what the channel
    // key sends.
    recorder.ReadAll();
    Click(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST + 2));
    EXPECT_TRUE(recorder.ReadAll().empty());
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST + 2).GetCheck());
    EXPECT_EQ(ArchiveProbe(*archive).SelChannel(), 2);
    // Another channel is asked for at once while playing.
    Click(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST));
    // Picking channel 0 during playback sends exactly one packet, whose first word is 1, and moves
    // the check from channel 2 to channel 0.
    const std::vector<ClientPacket> sent = recorder.ReadAll();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Word(0), 1u);
    EXPECT_TRUE(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST).GetCheck());
    EXPECT_FALSE(Item(*archive, CArchiveDlg::IDC_CHANNEL_FIRST + 2).GetCheck());
}

} // namespace
