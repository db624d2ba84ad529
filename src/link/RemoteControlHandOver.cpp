// The link's hand-over of a complete data block: live pictures to the view, playback pictures
// to the archive window, the event log to its file.
#include "link/RemoteControl.h"

#include "codec/Imagecodec.h"
#include "link/DecodePool.h"
#include "link/DvrPacket.h"
#include "link/EventFile.h"
#include "platform/DebugOutput.h"
#include "platform/DrawDib.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <utility>

namespace {

// Trace numbers of the live and playback checks of a picture that came in one chunk.
constexpr int kLiveErrorSlot = 2;
constexpr int kPlayErrorSlot = 3;
constexpr BYTE kPlayTraceChannels = 8;

} // namespace

CRemoteControl::PictureNotes CRemoteControl::TakeNotes(BOOL bFirst) const {
    PictureNotes notes;
    notes.bFirst = bFirst;
    notes.nCurrentChannel = m_nCurrentChannel;
    notes.bNoCheckJpeg = m_bNoCheckJpeg;
    notes.nImageSize = m_assembler.BlockSize();
    notes.header = m_lastHeader;
    for (int i = 0; i < kNotedPayloadWords; ++i) {
        notes.dwPayload[i] = PayloadWord(m_pPayloadBuf.get(), i);
    }
    return notes;
}

void CRemoteControl::CheckFirstChunk(int errorSlot, BYTE maxShownChannel,
                                     const PictureNotes& notes) {
    const DVR_PACKET_HEADER& header = notes.header;
    if (notes.nImageSize < kMinShownPictureSize) {
        m_nDecodeChannel = kMaxPictureChannel;
        TRACE("!!!!!!!!!!!!!!!\r\n%d Image Size ERROR %d\r\n", errorSlot, notes.nImageSize);
    }
    if (header.dwPacketType < DVR_TYPE_NORMAL || header.dwPacketType > DVR_TYPE_MAX) {
        m_nDecodeChannel = kMaxPictureChannel;
        TRACE("!!!!!!!!!!!!!!!\r\n%d PACKET TYPE ERROR %08x\r\n", errorSlot, header.dwPacketType);
    }
    if (errorSlot == kLiveErrorSlot) {
        TRACE("Live m_nDecodeChannel:%d m_nCurrentChannel:%d\r\n", m_nDecodeChannel,
              notes.nCurrentChannel);
    } else {
        TRACE("Play m_nDecodeChannel:%d m_nCurrentChannel:%d\r\n", m_nDecodeChannel,
              notes.nCurrentChannel);
    }
    if (m_nDecodeChannel >= maxShownChannel) {
        TRACE("%s %08x %08x %08x(%08x %08x %08x %08x)\r\n",
              errorSlot == kLiveErrorSlot ? "Live" : "Play", header.dwCommand, header.dwStructSize,
              header.dwPacketType, notes.dwPayload[0], notes.dwPayload[1], notes.dwPayload[2],
              notes.dwPayload[3]);
    }
}

CJpegFrame* CRemoteControl::StorePicture(int c, CJpegFrame& decoder) {
    std::unique_ptr<CJpegFrame>& holder = m_pHolders[static_cast<std::size_t>(c)];
    if (holder == nullptr) {
        holder = std::make_unique<CJpegFrame>();
    }
    // The holder takes the decoded pixels; the decoder reuses the holder's previous buffer.
    holder->TakePicture(decoder);
    // A window still pointing at that buffer would read it while the next decode overwrites
    // it: the view keeps the live picture of a channel whose playback picture came in since.
    const BYTE* reused = decoder.m_pBits;
    if (reused != nullptr) {
        for (CPictureSink* sink : {m_pLive, static_cast<CPictureSink*>(m_pPlayback)}) {
            if (sink != nullptr && sink->HasChannel(c)) {
                sink->ForgetPicture(c, reused);
            }
        }
    }
    return holder.get();
}

void CRemoteControl::ShowOn(CPictureSink& sink, int c, CJpegFrame& decoder) {
    const CJpegFrame* holder = decoder.m_pBits != nullptr ? StorePicture(c, decoder) : nullptr;
    sink.ShowPicture(c, holder, decoder.m_bEvenField);
}

void CRemoteControl::OnBlockComplete(BOOL bFirst) {
    if (m_bStopPending) {
        return;
    }
    switch (m_byLastCommand) {
    case SEND_LIVE:
        HandOverLive(bFirst);
        return;
    case SEND_EVENTLOG:
        StoreEventFile();
        return;
    case SEND_PLAYBACK:
        HandOverPlayback(bFirst);
        return;
    default:
        ResetReceive();
        return;
    }
}

bool CRemoteControl::ArchiveActive() const {
    return m_pPlayback != nullptr && m_pPlayback->IsShowing();
}

void CRemoteControl::HandOverLive(BOOL bFirst) {
    if (ArchiveActive()) {
        return;
    }
    if (m_nCurrentChannel > kMaxPictureChannel) {
        return;
    }
    PictureNotes notes = TakeNotes(bFirst);
    notes.bLive = TRUE;
    if (m_pDecodePool) {
        DecodeOnWorker(notes, m_bNoCheckJpeg);
    } else {
        if (m_pLiveDecoder == nullptr) {
            m_pLiveDecoder = std::make_unique<CJpegFrame>();
        }
        const BYTE channel =
            m_pLiveDecoder->Decode(m_assembler.Block(), m_assembler.BlockSize(), m_bNoCheckJpeg);
        ShowLive(notes, *m_pLiveDecoder, channel);
    }
    ResetReceive();
}

void CRemoteControl::ShowLive(const PictureNotes& notes, CJpegFrame& decoder, BYTE decoded) {
    m_nDecodeChannel = decoded;
    TRACE("m_nCurrentChannel :%d m_nDecodeChannel:%d\r\n", notes.nCurrentChannel, m_nDecodeChannel);
    // Without the mark check the packet names the channel, but only for a picture that decoded.
    if (notes.bNoCheckJpeg && m_nDecodeChannel != CJpegFrame::kDecodeFailed) {
        m_nDecodeChannel = notes.nCurrentChannel;
    }
    if (notes.bFirst) {
        CheckFirstChunk(kLiveErrorSlot, kLivePaneChannels, notes);
    }
    const int c = m_nDecodeChannel;
    if (c < kHolderCount && m_pLive != nullptr && m_pLive->HasChannel(c)) {
        TRACE("LiveImage\r\n");
        ShowOn(*m_pLive, c, decoder);
    }
}

void CRemoteControl::HandOverPlayback(BOOL bFirst) {
    if (m_nCurrentChannel > kMaxPictureChannel) {
        return;
    }
    if (ArchiveActive()) {
        PictureNotes notes = TakeNotes(bFirst);
        notes.bLive = FALSE;
        // Playback pictures always carry their mark.
        if (m_pDecodePool) {
            DecodeOnWorker(notes, FALSE);
        } else {
            if (m_pPlayDecoder == nullptr) {
                m_pPlayDecoder = std::make_unique<CJpegFrame>();
            }
            const BYTE channel =
                m_pPlayDecoder->Decode(m_assembler.Block(), m_assembler.BlockSize(), FALSE);
            if (!ShowPlayback(notes, *m_pPlayDecoder, channel)) {
                return; // dropped by the skip rule, which leaves the receive state as it is
            }
        }
    }
    ResetReceive();
}

bool CRemoteControl::ShowPlayback(const PictureNotes& notes, CJpegFrame& decoder, BYTE decoded) {
    m_nDecodeChannel = decoded;
    if (notes.bFirst) {
        CheckFirstChunk(kPlayErrorSlot, kPlayTraceChannels, notes);
    }
    const int c = m_nDecodeChannel;
    if (c >= kHolderCount) {
        return true;
    }
    TRACE("PlayImage\r\n");
    if (m_byPlaySkip != 0) {
        ++m_byPlaySkip;
        if (m_byPlaySkip > 2) {
            m_byPlaySkip = 0;
            TRACE("First Return\r\n");
            return false;
        }
    }
    // The archive window keeps fewer channels than the holders; a mark beyond them has no pane.
    if (m_pPlayback->HasChannel(c)) {
        ShowOn(*m_pPlayback, c, decoder);
    }
    m_pPlayback->OnPlaybackPicture();
    return true;
}

// ---- decoding on workers

void CRemoteControl::SetDecodeWorkers(int nWorkers) {
    DropDecodes();
    m_pDecodePool.reset();
    if (nWorkers > 0) {
        m_pDecodePool = std::make_unique<CDecodePool>(
            nWorkers, [this] { PostMessage(WM_LINK_PICTURE_DECODED); });
    }
}

int CRemoteControl::DefaultDecodeWorkers() {
    // One worker would only move the work; with a second processor two decode side by side.
    const unsigned processors = std::thread::hardware_concurrency();
    return processors < 2 ? 0 : static_cast<int>(std::min(processors, kMostDecodeWorkers));
}

int CRemoteControl::DecodeWorkers() const {
    return m_pDecodePool ? m_pDecodePool->Workers() : 0;
}

void CRemoteControl::DecodeOnWorker(const PictureNotes& notes, BOOL bSkipCheck) {
    // A recorder faster than the workers waits in its socket instead of in memory.
    const std::size_t limit = static_cast<std::size_t>(kPicturesInFlightPerWorker) *
                              static_cast<std::size_t>(m_pDecodePool->Workers());
    while (m_pDecodePool->Pending() >= limit) {
        ShowDecoded(m_pDecodePool->WaitOldest());
    }
    if (m_assembler.Block() == nullptr) {
        return; // the session ended while an earlier picture was shown
    }
    // A job comes back with its decoder and its stream buffer, both kept for the next picture.
    std::unique_ptr<CDecodePool::Job> job;
    if (!m_freeJobs.empty()) {
        job = std::move(m_freeJobs.back());
        m_freeJobs.pop_back();
    } else {
        job = std::make_unique<CDecodePool::Job>();
        job->pFrame = std::make_unique<CJpegFrame>();
    }
    job->jpeg.assign(m_assembler.Block(), m_assembler.Block() + m_assembler.BlockSize());
    job->bSkipCheck = bSkipCheck;
    const std::array<CSize, kHolderCount> panes = PaneSizes(notes);
    job->largestPane = CSize();
    for (const CSize& pane : panes) {
        job->largestPane.cx = std::max(job->largestPane.cx, pane.cx);
        job->largestPane.cy = std::max(job->largestPane.cy, pane.cy);
    }
    job->afterDecode = PlanStretch(notes, panes);
    m_decodeNotes.push_back(notes);
    m_pDecodePool->Submit(std::move(job));
}

std::array<CSize, CRemoteControl::kHolderCount>
CRemoteControl::PaneSizes(const PictureNotes& notes) const {
    // The size of the pane each channel's picture goes to, as the windows stand now.
    std::array<CSize, kHolderCount> panes{};
    const CPictureSink* sink =
        notes.bLive ? m_pLive : static_cast<const CPictureSink*>(m_pPlayback);
    if (sink != nullptr) {
        for (int c = 0; c < kHolderCount; ++c) {
            if (sink->HasChannel(c)) {
                panes[static_cast<std::size_t>(c)] = sink->PaneSize(c);
            }
        }
    }
    return panes;
}

std::function<void(CJpegFrame&, BYTE)>
CRemoteControl::PlanStretch(const PictureNotes& notes,
                            const std::array<CSize, kHolderCount>& panes) const {
    const bool packetNamesChannel = notes.bLive && notes.bNoCheckJpeg;
    const BYTE named = notes.nCurrentChannel;
    // On the worker: the picture stretched ahead for its pane, so that the hand-over only
    // copies it. Should the pane have changed by then, the drawing stretches it again.
    return [panes, packetNamesChannel, named](CJpegFrame& frame, BYTE decoded) {
        if (decoded == CJpegFrame::kDecodeFailed || frame.m_pBits == nullptr) {
            return;
        }
        const std::size_t c = packetNamesChannel ? named : decoded;
        if (c >= panes.size() || panes[c].cx <= 0 || panes[c].cy <= 0) {
            frame.MakeBits();
            return;
        }
        frame.PrepareStretch(panes[c]);
    };
}

void CRemoteControl::ShowDecodedPictures() {
    if (!m_pDecodePool) {
        return;
    }
    while (std::unique_ptr<CDecodePool::Job> job = m_pDecodePool->TakeFinished()) {
        ShowDecoded(std::move(job));
    }
}

void CRemoteControl::DecodeHere() {
    if (!m_pDecodePool) {
        return;
    }
    m_pDecodePool->RunOneHere();
    ShowDecodedPictures();
}

void CRemoteControl::FinishDecodes() {
    while (m_pDecodePool && m_pDecodePool->Pending() > 0) {
        ShowDecoded(m_pDecodePool->WaitOldest());
    }
}

void CRemoteControl::ShowDecoded(std::unique_ptr<CDecodePool::Job> job) {
    if (job == nullptr || m_decodeNotes.empty()) {
        return;
    }
    const PictureNotes notes = m_decodeNotes.front();
    m_decodeNotes.pop_front();
    // The mode may have changed while the picture was decoding: it goes only where it was
    // meant to go.
    if (notes.bLive && !ArchiveActive()) {
        ShowLive(notes, *job->pFrame, job->nChannel);
    } else if (!notes.bLive && ArchiveActive()) {
        ShowPlayback(notes, *job->pFrame, job->nChannel);
    }
    job->afterDecode = nullptr;
    m_freeJobs.push_back(std::move(job));
}

void CRemoteControl::DropDecodes() {
    if (m_pDecodePool) {
        m_pDecodePool->Clear();
    }
    m_decodeNotes.clear();
}

void CRemoteControl::StoreEventFile() {
    m_byLastCommand = m_byPrevCommand;
    m_bEventLogRequested = FALSE;
    EnsureEventFileFolder();
    if (std::FILE* file = std::fopen(EventFilePath().c_str(), "wb")) {
        std::fwrite(m_assembler.Block(), 1, static_cast<std::size_t>(m_assembler.BlockSize()),
                    file);
        std::fclose(file);
    }
    if (m_pPlayback != nullptr) {
        m_pPlayback->OnEventFileStored();
    }
    ResetReceive();
}
