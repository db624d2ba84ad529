// The recorder's side of a connection that sends: live and playback streams, alarm reports,
// playback results, and the packets and their faults on their way out.
#include "dvrsim/SimConnection.h"

#include "dvrsim/JpegDamage.h"
#include "dvrsim/LocalTime.h"
#include "dvrsim/SimFormat.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

constexpr std::int64_t US_PER_MS = 1000;
constexpr std::int64_t US_PER_SECOND = 1000000;
constexpr std::int64_t MS_PER_SECOND = 1000;
// A stream this far behind its rate starts afresh instead of sending a burst.
constexpr std::int64_t MAX_LAG_US = 200000;
// Archive time per picture round when pictures go out as fast as the client takes them.
constexpr int NOMINAL_FPS = 10;
// Packet types SendPacket puts in place of DVR_TYPE_NORMAL, in turn; DVR_TYPE_MAX + 1 is one past
// the range ParseInput accepts from clients.
constexpr DWORD BAD_TYPES[] = {0, DVR_TYPE_MAX + 1};
// Length range of a garbage run, drawn anew for each run.
constexpr int MIN_GARBAGE = 16;
constexpr int MAX_GARBAGE = 200;
// Bit positions: the channel of a playback reply, alarm input, loss, motion.
constexpr int FOUND_CHANNEL_SHIFT = 24;
constexpr int ALARM_INPUT_SHIFT = 24;
constexpr int VIDEO_LOSS_SHIFT = 16;
constexpr int MOTION_SHIFT = 8;
// Three state bits, one each for alarm input, video loss and motion, so drawing 1 to 7 covers
// every combination with at least one bit set.
constexpr DWORD MAX_ALARM_STATES = 7;

// SendPacket redraws any garbage run in which the packet mark happens to appear, so garbage never
// holds a packet mark.
bool ContainsMark(const std::vector<BYTE>& bytes) {
    return FindPacketMark(bytes.data(), static_cast<int>(bytes.size())) >= 0;
}

} // namespace

// The rotation restarts at the first channel and the first picture is due at once; m_frames is
// kept, so frame numbers carry on from the previous stream.
void SimConnection::StartStream(Stream stream, int nChannel, std::int64_t nNowUs) {
    m_stream = stream;
    m_nStreamChannel = nChannel;
    m_nNextChannel = 0;
    m_nNextPictureUs = nNowUs;
}

int SimConnection::ChannelsStreamed() const {
    return m_nStreamChannel == 0 ? m_recorder.Options().nChannels : 1;
}

// Time between pictures so that each streamed channel gets nFps pictures per second: 10 fps over 4
// channels gives 25000 us. Only reached when nFps is above 0.
std::int64_t SimConnection::PictureIntervalUs() const {
    return US_PER_SECOND /
           (static_cast<std::int64_t>(m_recorder.Options().nFps) * ChannelsStreamed());
}

// Pictures still queued, including one partly written; other packets do not count against
// MAX_QUEUED_PICTURES.
size_t SimConnection::QueuedPictures() const {
    return static_cast<size_t>(std::count_if(m_output.begin(), m_output.end(),
                                             [](const OutItem& item) { return item.bPicture; }));
}

void SimConnection::Tick(std::int64_t nNowUs) {
    // Set before anything is queued, since SendPacket uses m_nNowUs for the stall test and
    // NotePacketSent.
    m_nNowUs = nNowUs;
    if (IsClosed() || !m_bLoggedIn || m_bCloseWhenDrained) {
        return;
    }
    ProduceStream(nNowUs);
    ProduceAlarm(nNowUs);
}

void SimConnection::ProduceStream(std::int64_t nNowUs) {
    if (m_stream == Stream::None) {
        return;
    }
    // While stalled nothing is produced, and the schedule is pulled up to now so that pictures
    // resume at the normal rate afterwards rather than in a burst.
    if (m_recorder.IsStalled(nNowUs)) {
        m_nNextPictureUs = std::max(m_nNextPictureUs, nNowUs);
        return;
    }
    // With nFps of 0 pictures are made until MAX_QUEUED_PICTURES wait, SendPacket refuses, or
    // playback reaches the end and clears m_stream.
    if (m_recorder.Options().nFps == 0) {
        while (m_stream != Stream::None && QueuedPictures() < MAX_QUEUED_PICTURES &&
               ProducePicture(nNowUs)) {
        }
        return;
    }
    if (nNowUs < m_nNextPictureUs) {
        return;
    }
    // At a fixed rate a full queue drops the picture, yet the schedule still moves on, so a slow
    // reader gets fewer pictures rather than later ones.
    if (QueuedPictures() < MAX_QUEUED_PICTURES) {
        ProducePicture(nNowUs);
    } else {
        m_recorder.Count([](DvrSimCounters& c) { ++c.nPicturesDropped; });
    }
    m_nNextPictureUs += PictureIntervalUs();
    // At 10 fps on one channel, waking 500 ms late moves the next picture only 100 ms on; that is
    // still 400 ms behind, beyond MAX_LAG_US, so the schedule restarts from now.
    if (nNowUs - m_nNextPictureUs > MAX_LAG_US) {
        m_nNextPictureUs = nNowUs;
    }
}

bool SimConnection::ProducePicture(std::int64_t nNowUs) {
    // An all-channel stream takes the rotation index as the 0-based channel; a single-channel
    // stream always uses its own channel, and with a round of one, every picture is the last of
    // its round.
    const int nChannel = m_nStreamChannel == 0 ? m_nNextChannel : m_nStreamChannel - 1;
    const bool bLastOfRound = m_nNextChannel + 1 >= ChannelsStreamed();
    unsigned& nFrame = m_frames[static_cast<size_t>(nChannel)];
    const std::string strCamera = "CAM" + std::to_string(nChannel + 1);
    BYTE payload[DVR_PAYLOAD_SIZE] = {};

    // The frame counter and the rotation still move on below, so this channel's next turn comes a
    // full round later.
    if (m_stream == Stream::Live && m_recorder.IsChannelCut(nChannel, nNowUs)) {
        // A cut camera: its turn in the round passes without a picture.
    } else if (m_stream == Stream::Live) {
        // Live captions show the wall clock, while the frame timing uses the loop's clock nNowUs.
        const std::string strClock =
            LocalTime::FromCalendar(static_cast<std::int64_t>(std::time(nullptr))).Text();
        std::vector<BYTE> jpeg =
            m_recorder.Picture(nChannel, nFrame, nNowUs, nNowUs / US_PER_MS, strCamera, strClock);
        SetPayloadWord(payload, WORD_R_LIVE_CHANNEL, static_cast<DWORD>(nChannel) + 1);
        // Counted before it goes out, so a stall that this packet triggers already includes it.
        m_recorder.Count([](DvrSimCounters& c) { ++c.nLivePictures; });
        if (!SendPacket(COMMAND_R_LIVE, payload, std::move(jpeg), true)) {
            // Returns before the frame and rotation advance, so the same channel is tried again on
            // the next call.
            return false;
        }
    } else {
        const std::int64_t tPicture = m_nPositionMs / MS_PER_SECOND;
        const LocalTime moment = LocalTime::FromCalendar(tPicture);
        const std::string strCaption =
            strCamera + SimFormat(" PLAY %dX %s", m_nRate, m_bReverse ? "<<" : ">>");
        std::vector<BYTE> jpeg =
            m_recorder.Picture(nChannel, nFrame, nNowUs, m_nPositionMs, strCaption, moment.Text());
        // DVR_VERSION_1 puts the 0-based channel in the first payload byte and raw calendar
        // seconds in the time word; later versions put the channel in the top byte of the date
        // word beside a packed year and month, and the day and clock time in the time word.
        if (m_recorder.Version() == DVR_VERSION_1) {
            payload[0] = static_cast<BYTE>(nChannel);
            SetPayloadWord(payload, WORD_R_PLAY_TIME, static_cast<DWORD>(tPicture));
        } else {
            SetPayloadWord(payload, WORD_R_PLAY_DATE,
                           (static_cast<DWORD>(nChannel) << FOUND_CHANNEL_SHIFT) |
                               MakeFoundDate(static_cast<WORD>(moment.nYear),
                                             static_cast<BYTE>(moment.nMonth)));
            SetPayloadWord(payload, WORD_R_PLAY_TIME,
                           MakeFoundTime(static_cast<BYTE>(moment.nDay),
                                         static_cast<BYTE>(moment.nHour),
                                         static_cast<BYTE>(moment.nMinute),
                                         static_cast<BYTE>(moment.nSecond)));
        }
        SetPayloadWord(payload, WORD_R_PLAY_RESULT, PLAY_RESULT_PICTURE);
        if (!SendPacket(COMMAND_R_RECORDER, payload, std::move(jpeg), true)) {
            return false;
        }
        m_recorder.Count([](DvrSimCounters& c) { ++c.nPlaybackPictures; });
        // The archive moves on only after the last channel of a round, so every channel of a round
        // shows the same moment. The step is the rate's share of a second for one round: 4X at 10
        // fps moves 400 ms, and with nFps of 0 NOMINAL_FPS is used.
        if (bLastOfRound) {
            const int nFps =
                m_recorder.Options().nFps > 0 ? m_recorder.Options().nFps : NOMINAL_FPS;
            const std::int64_t nStepMs = m_nRate * MS_PER_SECOND / nFps;
            if (!m_recorder.Archive().Advance(m_nPositionMs, m_bReverse, nStepMs,
                                              m_recorder.CalendarNow())) {
                // At the end of the data the stream stops and PLAY_RESULT_END follows the last
                // picture; that picture was already queued, so true is still returned.
                m_stream = Stream::None;
                SendPlayResult(PLAY_RESULT_END, m_nStreamChannel);
                m_recorder.Log().Line(
                    SimFormat("[%d] -- playback reached the end of the data", m_nId));
            }
        }
    }
    ++nFrame;
    m_nNextChannel = bLastOfRound ? 0 : m_nNextChannel + 1;
    return true;
}

void SimConnection::ProduceAlarm(std::int64_t nNowUs) {
    if (!m_bAlarmReports || nNowUs < m_nNextAlarmUs) {
        return;
    }
    // Timed from now rather than from the missed deadline, so a late tick never sends a catch-up
    // run of reports.
    m_nNextAlarmUs = nNowUs + m_recorder.Options().nAlarmIntervalMs * US_PER_MS;
    std::mt19937& random = m_recorder.Random();
    const DWORD dwChannel =
        std::uniform_int_distribution<DWORD>(ALARM_FIRST_CHANNEL, ALARM_LAST_CHANNEL)(random);
    // At least one of alarm input, video loss and motion is set.
    const DWORD dwStates = std::uniform_int_distribution<DWORD>(1, MAX_ALARM_STATES)(random);
    BYTE payload[DVR_PAYLOAD_SIZE] = {};
    SetPayloadWord(payload, WORD_R_ALARM_CHANNEL, dwChannel);
    // Bit 0 of dwStates sets alarm input, bit 1 video loss and bit 2 motion; 5, for example, sets
    // input and motion.
    SetPayloadWord(payload, WORD_R_ALARM_STATUS,
                   ((dwStates & 1) << ALARM_INPUT_SHIFT) |
                       (((dwStates >> 1) & 1) << VIDEO_LOSS_SHIFT) |
                       (((dwStates >> 2) & 1) << MOTION_SHIFT));
    if (SendPacket(COMMAND_R_ALARM, payload, {}, false)) {
        m_recorder.Count([](DvrSimCounters& c) { ++c.nAlarmReports; });
    }
}

void SimConnection::SendPlayResult(DWORD dwResult, int nChannel) {
    // Turns the 1-based channel into the 0-based one the reply carries; 0 for all channels, and
    // any lower value, also gives 0.
    const DWORD dwChannel = nChannel > 0 ? static_cast<DWORD>(nChannel - 1) : 0;
    BYTE payload[DVR_PAYLOAD_SIZE] = {};
    if (m_recorder.Version() == DVR_VERSION_1) {
        payload[0] = static_cast<BYTE>(dwChannel);
    } else {
        SetPayloadWord(payload, WORD_R_PLAY_DATE, dwChannel << FOUND_CHANNEL_SHIFT);
    }
    SetPayloadWord(payload, WORD_R_PLAY_RESULT, dwResult);
    if (SendPacket(COMMAND_R_RECORDER, payload, {}, false)) {
        m_recorder.Count([](DvrSimCounters& c) { ++c.nPlaybackResults; });
    }
}

bool SimConnection::SendPacket(DWORD dwCommand, const BYTE* pPayload, std::vector<BYTE> data,
                               bool bPicture) {
    // Nothing is queued once the connection is closed or closing, or while the recorder is
    // stalled.
    if (IsClosed() || m_bCloseWhenDrained || m_recorder.IsStalled(m_nNowUs)) {
        return false;
    }
    const DvrSimFaults faults = m_recorder.Faults();
    if (bPicture) {
        // Damage is chosen by this connection's picture count, so the pattern follows the picture
        // sequence and other packets do not shift it.
        JpegDamage::Apply(data, JpegDamage::ForPicture(faults.jpegStart, m_nPicturesSent++),
                          faults.bNoEndMarker);
    }
    ++m_nPacketsSent;
    DWORD dwType = DVR_TYPE_NORMAL;
    // Every nBadTypeEvery-th packet gets a bad type, the two alternating: with 5, packet 5 gets
    // DVR_TYPE_MAX + 1 and packet 10 gets 0.
    if (faults.nBadTypeEvery > 0 && m_nPacketsSent % faults.nBadTypeEvery == 0) {
        dwType = BAD_TYPES[(m_nPacketsSent / faults.nBadTypeEvery) % 2];
    }
    OutItem item;
    // The header's size counts the fixed packet plus the attached data; the payload sits right
    // after the header and the data right after the fixed packet.
    item.bytes.resize(static_cast<size_t>(DVR_PACKET_SIZE) + data.size());
    BuildPacketHeader(item.bytes.data(), m_recorder.PacketId(),
                      static_cast<DWORD>(item.bytes.size()), dwType, dwCommand);
    std::memcpy(item.bytes.data() + DVR_HEADER_SIZE, pPayload, DVR_PAYLOAD_SIZE);
    std::copy(data.begin(), data.end(), item.bytes.begin() + DVR_PACKET_SIZE);
    item.bPicture = bPicture;
    m_output.push_back(std::move(item));
    m_recorder.NotePacketSent(m_nNowUs);

    // A garbage run follows every nGarbageEvery-th packet as its own item; it and the packet
    // before it both end with a pause, so it goes out as a separate chunk.
    if (faults.nGarbageEvery > 0 && m_nPacketsSent % faults.nGarbageEvery == 0) {
        std::mt19937& random = m_recorder.Random();
        OutItem garbage;
        do {
            garbage.bytes.resize(static_cast<size_t>(
                std::uniform_int_distribution<int>(MIN_GARBAGE, MAX_GARBAGE)(random)));
            for (BYTE& by : garbage.bytes) {
                by = static_cast<BYTE>(std::uniform_int_distribution<int>(0, 255)(random));
            }
        } while (ContainsMark(garbage.bytes));
        // Its own chunk: a pause before and after it.
        m_output.back().bPauseAfter = true;
        garbage.bPauseAfter = true;
        m_output.push_back(std::move(garbage));
        m_recorder.Count([](DvrSimCounters& c) { ++c.nGarbageSent; });
    }
    // Once nCloseAfter packets are queued no more are accepted, and OnWritable closes the
    // connection when the queue is empty.
    if (faults.nCloseAfter > 0 && m_nPacketsSent >= faults.nCloseAfter) {
        m_bCloseWhenDrained = true;
    }
    return true;
}

// Writes queued items in order until the socket would block, the queue empties or a pause starts.
// With nChunk set, each send stops at the next multiple of nChunk bytes within the item: chunk 100
// with 250 bytes sent allows 50 more. A finished chunk, or a finished item flagged bPauseAfter,
// sets m_nWriteReadyUs, which ends the loop until the pause has passed.
void SimConnection::OnWritable(std::int64_t nNowUs) {
    m_nNowUs = nNowUs;
    const DvrSimFaults faults = m_recorder.Faults();
    const std::int64_t nPauseUs = faults.nChunkPauseMs * US_PER_MS;
    while (!IsClosed() && !m_output.empty() && nNowUs >= m_nWriteReadyUs) {
        OutItem& item = m_output.front();
        const size_t nRemaining = item.bytes.size() - item.nSent;
        size_t nWant = nRemaining;
        if (faults.nChunk > 0) {
            const size_t nChunk = static_cast<size_t>(faults.nChunk);
            nWant = std::min(nRemaining, nChunk - item.nSent % nChunk);
        }
        const ssize_t nWritten =
            send(m_nSocket, item.bytes.data() + item.nSent, nWant, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (nWritten < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                Close(std::strerror(errno));
            }
            return;
        }
        item.nSent += static_cast<size_t>(nWritten);
        // A short write is not a finished segment, so no pause follows and the rest is tried at
        // once.
        const bool bSegmentDone = static_cast<size_t>(nWritten) == nWant;
        bool bPause = faults.nChunk > 0 && bSegmentDone;
        if (item.nSent == item.bytes.size()) {
            bPause = bPause || item.bPauseAfter;
            m_output.pop_front();
        }
        if (bPause) {
            m_nWriteReadyUs = nNowUs + nPauseUs;
        }
    }
    // A connection marked to close after its packet limit closes only once everything queued has
    // gone out.
    if (!IsClosed() && m_output.empty() && m_bCloseWhenDrained) {
        Close(SimFormat("closed after %d packets", m_nPacketsSent).c_str());
    }
}
