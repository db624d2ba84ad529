// The receive path chunk by chunk, as the socket hands chunks to the link: reassembly, the
// hand-over of pictures, replies without data, the event file, and malformed input.
#include "support/ViewFixture.h"

#include "support/JpegFixtures.h"

#include "codec/Imagecodec.h"
#include "link/EventFile.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <unistd.h>

namespace {

using fixtures::Bytes;
using fixtures::RecorderPacket;
using fixtures::WithStructSize;

constexpr int kChunk = CPacketAssembler::kRecvBufSize;

// A marked camera picture for a channel, small enough to travel in one chunk.
Bytes Picture(int channel, bool odd = false, int width = 704, int height = 240) {
    fixtures::BgrImage image =
        fixtures::MakeScene(width, height, static_cast<unsigned>(channel + 1));
    fixtures::PaintChannelMark(image, channel);
    if (odd) {
        fixtures::PaintFieldIndex(image);
    }
    for (int quality = 90; quality > 10; quality -= 10) {
        Bytes jpeg = fixtures::MakeJpeg(image, quality);
        if (jpeg.size() + 60 <= static_cast<std::size_t>(kChunk)) {
            return jpeg;
        }
    }
    return fixtures::MakeJpeg(image, 10);
}

Bytes Live(int channel, const Bytes& jpeg) {
    return RecorderPacket("DVR PACKET1.2", COMMAND_R_LIVE,
                          {0, 0, 0, static_cast<std::uint32_t>(channel + 1)}, jpeg);
}

Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to) {
    return Bytes(bytes.begin() + static_cast<long>(from),
                 bytes.begin() + static_cast<long>(std::min(to, bytes.size())));
}

// Each case runs with pictures decoded on the user-interface thread and on two workers.
class ReceiveTest : public ViewFixture, public testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        link->SetDecodeWorkers(GetParam());
        PrepareBuffers();
        LinkProbe(*link).LastCommand() = SEND_LIVE;
    }
};

TEST_P(ReceiveTest, PictureInOneChunkOrSplitIsDecodedIntoItsChannel) {
    const Bytes packet = Live(2, Picture(2, true));
    ASSERT_GT(packet.size(), 3072u + 60u);
    Feed(packet);
    EXPECT_EQ(view.drawn, (std::vector<int>{2}));
    ASSERT_NE(view.Pictures().Bits(2), nullptr);
    EXPECT_EQ(view.Pictures().Header(2).biWidth, 704);
    EXPECT_EQ(view.Pictures().EvenField(2), 0); // the odd-field index was painted
    EXPECT_EQ(link->Assembler().BlockSize(), 0);

    const Bytes other = Live(1, Picture(1));
    const std::size_t cut = other.size() / 2;
    Feed(Slice(other, 0, cut));
    EXPECT_EQ(view.drawn.size(), 1u);
    Feed(Slice(other, cut, other.size()));
    EXPECT_EQ(view.drawn, (std::vector<int>{2, 1}));
    EXPECT_EQ(view.Pictures().EvenField(1), 1);
}

TEST_P(ReceiveTest, TheMarkDecidesTheChannelNotThePacket) {
    Feed(Live(0, Picture(3)));
    EXPECT_EQ(view.drawn, (std::vector<int>{3}));
    EXPECT_EQ(LinkProbe(*link).CurrentChannel(), 0);
}

TEST_P(ReceiveTest, LargerBlockGrowsTheBuffersBeforeTheFirstBytes) {
    Bytes data(20000, 0x5A);
    const Bytes packet = Live(0, data);
    Feed(Slice(packet, 0, kChunk));
    EXPECT_EQ(link->Assembler().BlockCapacity(), 20001);
    EXPECT_EQ(link->Assembler().BlockSize(), 20000);
    EXPECT_EQ(link->Assembler().BlockReceived(), kChunk - 60);
}

// A read may end one packet and start the next; neither may be lost.
TEST_P(ReceiveTest, ChunkEndingAPictureAndCarryingAStopReplyHandlesBoth) {
    const Bytes packet = Live(1, Picture(1));
    const std::size_t cut = packet.size() - 500;
    Feed(Slice(packet, 0, cut));
    Bytes tail = Slice(packet, cut, packet.size());
    const Bytes stop = RecorderPacket("DVR PACKET1.2", COMMAND_R_STOP, {1});
    tail.insert(tail.end(), stop.begin(), stop.end());
    Feed(tail);
    EXPECT_EQ(view.drawn, (std::vector<int>{1}));
    EXPECT_FALSE(loop.HasTimer(link, CLinkSession::kTimerResponse)); // the stop reply's doing
}

TEST_P(ReceiveTest, PacketsCutAnywhereByTheReadsAllArrive) {
    Bytes stream;
    for (int c : {0, 1, 2, 3, 2}) {
        const Bytes packet = Live(c, Picture(c));
        stream.insert(stream.end(), packet.begin(), packet.end());
    }
    // Reads of odd sizes: headers, marks and pictures are cut at every kind of place.
    for (std::size_t at = 0, step = 1; at < stream.size(); at += step, step = step * 7 % 9001 + 5) {
        Feed(Slice(stream, at, at + step));
    }
    EXPECT_EQ(view.drawn, (std::vector<int>{0, 1, 2, 3, 2}));
}

// However the reads cut a stream, every complete packet is handled: also where a read starts
// with the last few bytes of a picture and goes on with the next header.
TEST_P(ReceiveTest, SeededRandomCutsOfFourHundredPicturesDeliverAll) {
    Bytes packets[4];
    for (int c = 0; c < 4; ++c) {
        packets[c] = Live(c, Picture(c));
    }
    const Bytes alarm = RecorderPacket("DVR PACKET1.2", COMMAND_R_ALARM, {3, 0x01000000});
    EditSettings(view, [&](MonitorSettings& s) { s.bUseAlertMode = TRUE; });
    Bytes stream;
    std::vector<int> sent;
    std::mt19937 random(413);
    for (int i = 0; i < 400; ++i) {
        const int c = static_cast<int>(random() % 4);
        stream.insert(stream.end(), packets[c].begin(), packets[c].end());
        sent.push_back(c);
        if (i % 10 == 0) {
            stream.insert(stream.end(), alarm.begin(), alarm.end());
        }
    }
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t step = 1 + random() % (kChunk - DVR_PACKET_SIZE);
        Feed(Slice(stream, at, at + step));
        at += step;
    }
    EXPECT_EQ(view.drawn, sent);
    EXPECT_EQ(std::count_if(view.statuses.begin(), view.statuses.end(),
                            [](const auto& s) { return s.code == CTavorinView::kStatusAlarm; }),
              40);
}

// A header fragment that never gets its remainder must not take the next packet as its tail.
TEST_P(ReceiveTest, LostHeaderRemainderResynchronisesAtTheNextPacket) {
    const Bytes cutOff = Live(2, Picture(2));
    const Bytes stop = RecorderPacket("DVR PACKET1.2", COMMAND_R_STOP, {1});
    const Bytes next = Live(1, Picture(1));
    for (const std::size_t fragment : {4u, 12u, 27u, 28u, 40u, 59u}) {
        SCOPED_TRACE(fragment);
        view.drawn.clear();
        LinkProbe(*link).StopPending() = TRUE;
        Feed(Slice(cutOff, 0, fragment));
        Bytes chunk = stop;
        chunk.insert(chunk.end(), next.begin(), next.end());
        Feed(chunk);
        EXPECT_FALSE(LinkProbe(*link).StopPending());
        EXPECT_EQ(view.drawn, (std::vector<int>{1}));
    }
}

// Without the mark check a failed decode must not be drawn: the decoder still holds the buffer
// of an earlier, smaller picture, and the pane would read past it.
TEST_P(ReceiveTest, WithoutTheMarkCheckAnUndecodablePictureIsNeverDrawn) {
    Feed(RecorderPacket("DVR PACKET1.2", COMMAND_R_LOGIN, {1, 2})); // neither 0 nor 4 channels
    ASSERT_TRUE(LinkProbe(*link).NoCheckJpeg());
    Feed(Live(0, fixtures::MakeJpeg(fixtures::MakeScene(320, 240), 30)));
    Feed(Live(0, Picture(0)));
    Feed(Live(1, Bytes(5000, 0x5A)));
    EXPECT_EQ(view.drawn, (std::vector<int>{0, 0}));
    EXPECT_EQ(view.Pictures().Bits(1), nullptr);
    EXPECT_EQ(view.Pictures().Header(0).biWidth, 704);
    view.Invalidate(); // a repaint draws every pane with a picture from its buffer again
    view.UpdateWindow();
}

TEST_P(ReceiveTest, SmallPictureInOneChunkIsNotShown) {
    Bytes jpeg = fixtures::MakeJpeg(fixtures::BgrImage(64, 16, fixtures::kWhite), 50);
    ASSERT_LT(jpeg.size(), 3072u);
    Feed(Live(2, jpeg));
    EXPECT_EQ(LinkProbe(*link).DecodeChannel(), CRemoteControl::kMaxPictureChannel);
    EXPECT_TRUE(view.drawn.empty());
}

TEST_P(ReceiveTest, WhileAStopIsPendingPicturesAndTheirChunksAreDropped) {
    LinkProbe(*link).StopPending() = TRUE;
    const Bytes packet = Live(1, Picture(1));
    const int before = view.activity;
    Feed(Slice(packet, 0, 100));
    Feed(Slice(packet, 100, packet.size()));
    EXPECT_TRUE(view.drawn.empty());
    EXPECT_EQ(view.activity, before);
}

TEST_P(ReceiveTest, TwentiethPlaybackReplyAfterAStopStartsFastReconnection) {
    LinkProbe(*link).StopCount() = 0x0101; // as a playback stop request leaves it
    const Bytes noPicture = RecorderPacket("DVR PACKET1.2", COMMAND_R_RECORDER, {0, 0, 0, 2});
    // Each unsuccessful answer handled stops the archive window's playback.
    for (int i = 0; i < 19; ++i) {
        archive->Playback().Play(FALSE, CPlaybackControl::kNormalSpeed);
        Feed(noPicture);
        EXPECT_FALSE(archive->IsPlaying());
    }
    EXPECT_FALSE(loop.HasTimer(link, CLinkSession::kTimerReconnect));
    archive->Playback().Play(FALSE, CPlaybackControl::kNormalSpeed);
    Feed(noPicture);
    EXPECT_TRUE(loop.HasTimer(link, CLinkSession::kTimerReconnect));
    EXPECT_TRUE(archive->IsPlaying()); // the 20th is not handled further
    EXPECT_EQ(view.statuses.back().code, CTavorinView::kStatusReconnecting);
    // Fast: the first attempt comes after 2 s.
    const auto attempts = [&] {
        return std::count_if(view.statuses.begin(), view.statuses.end(), [](const auto& s) {
            return s.code == CTavorinView::kStatusConnecting;
        });
    };
    loop.Advance(1999);
    EXPECT_EQ(attempts(), 0);
    loop.Advance(1);
    EXPECT_EQ(attempts(), 1);
}

TEST_P(ReceiveTest, PlaySkipShowsTheFirstPictureAndDropsTheSecond) {
    ArchiveProbe(*archive).ArchiveActive() = TRUE;
    archive->Playback().Play(FALSE, CPlaybackControl::kNormalSpeed);
    LinkProbe(*link).PlaySkip() = 1;
    const Bytes jpeg = Picture(2);
    const Bytes packet = RecorderPacket("DVR PACKET1.2", COMMAND_R_RECORDER,
                                        {(2u << 24) | (2026u << 8) | 12u, 0, 0, 1}, jpeg);
    Feed(packet);
    EXPECT_NE(archive->Pictures().Bits(2), nullptr);
    EXPECT_EQ(LinkProbe(*link).PlaySkip(), 2);
    archive->ForgetPicture(2, archive->Pictures().Bits(2));
    Feed(packet);
    EXPECT_EQ(archive->Pictures().Bits(2), nullptr);
    EXPECT_EQ(LinkProbe(*link).PlaySkip(), 0);
    Feed(packet);
    EXPECT_NE(archive->Pictures().Bits(2), nullptr);
}

// The view's last live picture of a channel lives in the holder a playback picture of that
// channel replaces; the buffer goes back to the decoder, and no window may keep pointing at it.
TEST_P(ReceiveTest, NoWindowKeepsTheBufferTheDecoderWillOverwrite) {
    Feed(Live(2, Picture(2)));
    ASSERT_NE(view.Pictures().Bits(2), nullptr);
    ArchiveProbe(*archive).ArchiveActive() = TRUE;
    LinkProbe(*link).LastCommand() = SEND_PLAYBACK;
    Feed(RecorderPacket("DVR PACKET1.2", COMMAND_R_RECORDER,
                        {(2u << 24) | (2026u << 8) | 12u, 0, 0, 1}, Picture(2)));
    ASSERT_NE(archive->Pictures().Bits(2), nullptr);
    EXPECT_EQ(view.Pictures().Bits(2), nullptr);
    EXPECT_EQ(link->Holder(2)->m_pBits, archive->Pictures().Bits(2));
}

class ReceiveOnWorkersTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        link->SetDecodeWorkers(2);
        PrepareBuffers();
    }
    // Parses a chunk and leaves its picture decoding.
    void ParseWithoutWaiting(const Bytes& chunk) {
        link->ReceiveBytes(chunk.data(), static_cast<int>(chunk.size()));
    }
};

// A picture still decoding when the mode changes goes nowhere: a live picture is not drawn
// into the view once the archive window is active, nor a playback picture after it closed.
TEST_F(ReceiveOnWorkersTest, APictureDecodingWhenTheModeChangesIsDropped) {
    LinkProbe(*link).LastCommand() = SEND_LIVE;
    ParseWithoutWaiting(Live(1, Picture(1)));
    ArchiveProbe(*archive).ArchiveActive() = TRUE;
    link->FinishDecodes();
    EXPECT_TRUE(view.drawn.empty());
    EXPECT_EQ(view.Pictures().Bits(1), nullptr);

    LinkProbe(*link).LastCommand() = SEND_PLAYBACK;
    ParseWithoutWaiting(RecorderPacket("DVR PACKET1.2", COMMAND_R_RECORDER,
                                       {(2u << 24) | (2026u << 8) | 12u, 0, 0, 1}, Picture(3)));
    ArchiveProbe(*archive).ArchiveActive() = FALSE;
    link->FinishDecodes();
    EXPECT_EQ(archive->Pictures().Bits(3), nullptr);
}

// A recorder faster than the workers waits in its socket: however many pictures arrive at
// once, no more than the bound are held decoding, and every one is drawn in its order.
TEST_F(ReceiveOnWorkersTest, AFloodOfPicturesKeepsTheBoundInFlightAndItsOrder) {
    LinkProbe(*link).LastCommand() = SEND_LIVE;
    const std::size_t bound = static_cast<std::size_t>(CRemoteControl::kPicturesInFlightPerWorker) *
                              static_cast<std::size_t>(link->DecodeWorkers());
    Bytes packets[4];
    for (int c = 0; c < 4; ++c) {
        packets[c] = Live(c, Picture(c));
    }
    std::vector<int> sent;
    std::size_t heldBeyondTheBound = 0;
    for (std::size_t i = 0; i < 3 * bound; ++i) {
        const int c = static_cast<int>(i % 4);
        ParseWithoutWaiting(packets[c]);
        sent.push_back(c);
        // Pictures not yet drawn are the ones held: the link draws the oldest before it
        // takes one more beyond the bound.
        if (sent.size() - view.drawn.size() > bound) {
            ++heldBeyondTheBound;
        }
    }
    EXPECT_EQ(view.drawn.size(), 2 * bound);
    EXPECT_EQ(heldBeyondTheBound, 0u);
    link->FinishDecodes();
    EXPECT_EQ(view.drawn, sent);
}

TEST_P(ReceiveTest, AlarmReportsOfChannelsOneToFourAreShown) {
    EditSettings(view, [&](MonitorSettings& s) { s.bUseAlertMode = TRUE; });
    Feed(RecorderPacket("DVR PACKET1.2", COMMAND_R_ALARM, {5, 0x01000200}));
    EXPECT_EQ(LinkProbe(*link).AlarmStatus(), 0u);
    Feed(RecorderPacket("DVR PACKET1.2", COMMAND_R_ALARM, {2, 0x010002FF}));
    EXPECT_EQ(view.statuses.back().code, CTavorinView::kStatusAlarm);
    EXPECT_EQ(view.StatusText(CTavorinView::kStatusAlarm), "[CH 2] [Alarm:1 Loss:0 Motion:2]");
}

TEST_P(ReceiveTest, EventFileIsStoredAndTheArchiveToldEvenWhenItCannotBeWritten) {
    const std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("tavorin-cache-" + std::to_string(getpid()));
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    LinkProbe(*link).PrevCommand() = SEND_LIVE;
    LinkProbe(*link).EventLogRequested() = TRUE; // as the request leaves it
    const Bytes events = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    Feed(RecorderPacket("DVR PACKET1.2", COMMAND_R_EVENTLOG, {}, events));
    EXPECT_EQ(EventFilePath(), (cache / "Tavorin" / "AlarmEvent.am").string());
    {
        std::ifstream in(EventFilePath(), std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), events);
    }
    EXPECT_EQ(view.recordingArchive->eventFilesStored, 1);
    EXPECT_EQ(LinkProbe(*link).LastCommand(), SEND_LIVE);

    std::filesystem::remove(EventFilePath());
    std::filesystem::create_directory(EventFilePath());
    LinkProbe(*link).EventLogRequested() = TRUE;
    Feed(RecorderPacket("DVR PACKET1.2", COMMAND_R_EVENTLOG, {}, events));
    EXPECT_EQ(view.recordingArchive->eventFilesStored, 2);
    std::filesystem::remove_all(cache);
    unsetenv("XDG_CACHE_HOME");
}

// An event log is written only in answer to a request of ours, and only up to a bound; the
// stream goes on either way.
TEST_P(ReceiveTest, EventLogReplyIsStoredOnlyWhenAskedForAndBounded) {
    const std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("tavorin-cache-" + std::to_string(getpid()));
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const Bytes events(40, 7);
    struct Case {
        bool requested;
        std::uint32_t announced; // data block bytes
        long stored;             // file size, -1 for no file
        int told;
    };
    const Case cases[] = {{false, 40, -1, 0},
                          {true, 40, 40, 1},
                          {true, CRemoteControl::kMaxEventLogSize + 10u, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.announced);
        std::filesystem::remove_all(cache);
        view.recordingArchive->eventFilesStored = 0;
        view.drawn.clear();
        LinkProbe(*link).LastCommand() = SEND_LIVE;
        LinkProbe(*link).PrevCommand() = SEND_LIVE;
        LinkProbe(*link).EventLogRequested() = c.requested ? TRUE : FALSE;
        Bytes reply = RecorderPacket("DVR PACKET1.2", COMMAND_R_EVENTLOG, {}, events);
        Feed(WithStructSize(reply, 60 + c.announced));
        Feed(Bytes(2000, 0x11)); // more of the block, never collected beyond what was announced
        Feed(Live(2, Picture(2)));
        if (c.stored < 0) {
            EXPECT_FALSE(std::filesystem::exists(EventFilePath()));
        } else {
            EXPECT_EQ(static_cast<long>(std::filesystem::file_size(EventFilePath())), c.stored);
        }
        EXPECT_EQ(view.recordingArchive->eventFilesStored, c.told);
        EXPECT_FALSE(LinkProbe(*link).EventLogRequested());
        EXPECT_EQ(LinkProbe(*link).LastCommand(), SEND_LIVE);
        EXPECT_EQ(view.drawn, (std::vector<int>{2}));
    }
    std::filesystem::remove_all(cache);
    unsetenv("XDG_CACHE_HOME");
}

TEST_P(ReceiveTest, HugeAnnouncedBlockIsDroppedAndTheNextPacketStillArrives) {
    Bytes header = WithStructSize(Live(0, Bytes(100, 0)), 0x7FFFFFF0u);
    Feed(header);
    EXPECT_EQ(link->Assembler().BlockCapacity(), CPacketAssembler::kRecvBufSize);
    Feed(Bytes(kChunk - 100, 0xAB)); // the block's bytes, not collected
    Feed(Live(3, Picture(3)));
    EXPECT_EQ(view.drawn, (std::vector<int>{3}));
}

// After one block of the largest size, pictures of normal size bring the buffers back to theirs.
TEST_P(ReceiveTest, BuffersGrownForOneHugeBlockAreGivenBack) {
    Feed(WithStructSize(Live(0, Bytes(100, 0)), 60 + CPacketAssembler::kMaxBlockSize));
    EXPECT_EQ(link->Assembler().BlockCapacity(), CPacketAssembler::kMaxBlockSize + 1);
    Feed(Live(1, Picture(1)));
    EXPECT_EQ(view.drawn, (std::vector<int>{1}));
    EXPECT_EQ(link->Assembler().BlockCapacity(), CPacketAssembler::kRecvBufSize);
    const Bytes large =
        WithStructSize(Live(2, Bytes(100, 0)), 60 + 2 * CPacketAssembler::kKeptBlockBufSize);
    Feed(large);
    link->Disconnect(FALSE);
    PrepareBuffers(); // the next connection starts with buffers of the base size
    EXPECT_EQ(link->Assembler().BlockCapacity(), CPacketAssembler::kRecvBufSize);
    Feed(Live(3, Picture(3)));
    EXPECT_EQ(view.drawn, (std::vector<int>{1, 3}));
}

TEST_P(ReceiveTest, HeaderChunkRulesForLengthAndType) {
    const Bytes stop = RecorderPacket("DVR PACKET1.2", COMMAND_R_STOP, {1});
    LinkProbe(*link).StopPending() = TRUE;
    Feed(RecorderPacket("DVR PACKET1.2", COMMAND_R_STOP, {1}, {}, 4));
    EXPECT_TRUE(LinkProbe(*link).StopPending()); // type 4 is refused
    Feed(Slice(stop, 0, 59));
    EXPECT_TRUE(LinkProbe(*link).StopPending()); // a header cut short waits for the rest
    Feed(Slice(stop, 59, 60));
    EXPECT_FALSE(LinkProbe(*link).StopPending());
}

// Random and mutated chunks never make the link read or write outside its buffers, its
// counters always describe a block that fits them, and no pane is left with a picture header
// larger than the buffer it draws from, with or without the mark check.
TEST_P(ReceiveTest, RandomAndMutatedChunksKeepTheReceiveStateSound) {
    std::mt19937 random(20261212);
    const Bytes good = Live(1, Picture(1));
    const Bytes kinds[] = {
        good,
        RecorderPacket("DVR PACKET1.2", COMMAND_R_RECORDER, {0, 0, 0, 1}, Picture(2)),
        RecorderPacket("DVR PACKET1.0", COMMAND_R_EVENTLOG, {}, Bytes(300, 7)),
        RecorderPacket("DVR PACKET1.2", COMMAND_R_ALARM, {2, 0x01000000}),
        Live(0, fixtures::MakeJpeg(fixtures::MakeScene(320, 240), 30)),
        Live(2, Bytes(5000, 0x5A))};
    constexpr int kKinds = static_cast<int>(std::size(kinds));
    const auto panesFitTheirBuffers = [&] {
        for (int c = 0; c < CRemoteControl::kHolderCount; ++c) {
            if (view.Pictures().Bits(c) == nullptr) {
                continue;
            }
            const CJpegFrame* holder = link->Holder(c);
            const BITMAPINFOHEADER& bih = view.Pictures().Header(c);
            if (view.Pictures().Bits(c) != holder->m_pBits ||
                holder->BitsSize() < DibRowBytes(bih.biWidth, bih.biBitCount) *
                                         static_cast<DWORD>(std::abs(bih.biHeight))) {
                return false;
            }
        }
        return true;
    };
    EditSettings(view, [&](MonitorSettings& s) { s.bUseAlertMode = TRUE; });
    ArchiveProbe(*archive).ArchiveActive() = FALSE;
    for (int round = 0; round < 3000; ++round) {
        if (!link->Assembler().IsOpen()) {
            PrepareBuffers(); // a mutated login reply may have ended the session
        }
        Bytes chunk;
        switch (random() % 5) {
        case 0: { // random bytes
            chunk.resize(1 + random() % kChunk);
            for (auto& b : chunk) {
                b = static_cast<std::uint8_t>(random());
            }
            break;
        }
        case 1: { // a packet with a random announced size
            chunk = Slice(kinds[random() % kKinds], 0, 60 + random() % 200);
            chunk = WithStructSize(chunk, static_cast<std::uint32_t>(random()));
            break;
        }
        default: { // a slice of a real packet with a few bytes flipped
            const Bytes& source = kinds[random() % kKinds];
            const std::size_t from = random() % 3 == 0 ? 0 : random() % source.size();
            chunk = Slice(source, from, from + 1 + random() % kChunk);
            for (int flips = static_cast<int>(random() % 4); flips > 0; --flips) {
                chunk[random() % chunk.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
            }
            break;
        }
        }
        LinkProbe(*link).LastCommand() =
            static_cast<BYTE>(std::array<int, 4>{2, 3, 4, 100}[random() % 4]);
        LinkProbe(*link).StopPending() = random() % 10 == 0;
        LinkProbe(*link).NoCheckJpeg() = random() % 2 == 0;
        chunk.resize(std::min<std::size_t>(chunk.size(), kChunk - link->Assembler().Carried()));
        Feed(chunk);
        ASSERT_LE(0, link->Assembler().BlockReceived());
        ASSERT_LE(link->Assembler().BlockReceived(), link->Assembler().BlockSize());
        ASSERT_LE(link->Assembler().BlockSize(), link->Assembler().BlockCapacity());
        ASSERT_TRUE(panesFitTheirBuffers()) << "round " << round;
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Decode, ReceiveTest, testing::Values(0, 2),
                         [](const testing::TestParamInfo<int>& param) {
                             return param.param == 0 ? std::string("OnInterfaceThread")
                                                     : std::string("OnWorkers");
                         });
