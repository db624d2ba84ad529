// The link's hand-over of a complete data block: live pictures to the view, playback pictures
// to the archive window, the event log to its file.
#include "link/RemoteControl.h"

#include "archive/ArchiveDlg.h"
#include "codec/Imagecodec.h"
#include "link/DvrPacket.h"
#include "link/EventFile.h"
#include "monitor/TavorinView.h"
#include "platform/DebugOutput.h"

#include <cstdio>
#include <cstring>

namespace {

// Trace numbers of the live and playback checks of a picture that came in one chunk.
constexpr int kLiveErrorSlot = 2;
constexpr int kPlayErrorSlot = 3;
constexpr BYTE kPlayTraceChannels = 8;
constexpr int kSearchPicturesShown = 3;
constexpr const char kSearchCleared[] = "                              "; // 30 blanks

} // namespace

void CRemoteControl::CheckFirstChunk(int errorSlot, BYTE maxShownChannel) {
    const DVR_PACKET_HEADER header = ReadPacketHeader(m_pHeaderBuf.get());
    if (m_nImageSize < kMinShownPictureSize) {
        m_nDecodeChannel = kMaxPictureChannel;
        TRACE("!!!!!!!!!!!!!!!\r\n%d Image Size ERROR %d\r\n", errorSlot, m_nImageSize);
    }
    if (header.dwPacketType < DVR_TYPE_NORMAL || header.dwPacketType > DVR_TYPE_MAX) {
        m_nDecodeChannel = kMaxPictureChannel;
        TRACE("!!!!!!!!!!!!!!!\r\n%d PACKET TYPE ERROR %08x\r\n", errorSlot, header.dwPacketType);
    }
    const BYTE* payload = m_pPayloadBuf.get();
    if (errorSlot == kLiveErrorSlot) {
        TRACE("Live m_nDecodeChannel:%d m_nCurrentChannel:%d\r\n", m_nDecodeChannel,
              m_nCurrentChannel);
    } else {
        TRACE("Play m_nDecodeChannel:%d m_nCurrentChannel:%d\r\n", m_nDecodeChannel,
              m_nCurrentChannel);
    }
    if (m_nDecodeChannel >= maxShownChannel) {
        TRACE("%s %08x %08x %08x(%08x %08x %08x %08x)\r\n",
              errorSlot == kLiveErrorSlot ? "Live" : "Play", header.dwCommand, header.dwStructSize,
              header.dwPacketType, PayloadWord(payload, 0), PayloadWord(payload, 1),
              PayloadWord(payload, 2), PayloadWord(payload, 3));
    }
}

CJpegFrame* CRemoteControl::StorePicture(int c, CJpegFrame& decoder) {
    if (m_pFrame[c] == nullptr) {
        m_pFrame[c] = new CJpegFrame;
    }
    // The holder takes the decoded pixels; the decoder reuses the holder's previous buffer,
    // which nothing points at once the channel's pointer moves to the new picture.
    m_pFrame[c]->TakePicture(decoder);
    return m_pFrame[c];
}

void CRemoteControl::OnPictureComplete(BOOL bFirst) {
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

void CRemoteControl::HandOverLive(BOOL bFirst) {
    if (m_pArchiveDlg != nullptr && m_pArchiveDlg->m_bArchiveActive) {
        return;
    }
    if (m_nCurrentChannel > kMaxPictureChannel) {
        return;
    }
    if (m_pLiveDecoder == nullptr) {
        m_pLiveDecoder = new CJpegFrame;
    }
    std::memcpy(m_pDecodeBuf.get(), m_pImageDataBuf.get(), static_cast<std::size_t>(m_nImageSize));
    m_nDecodeChannel = m_pLiveDecoder->Decode(m_pDecodeBuf.get(), m_nImageSize, m_bNoCheckJpeg);
    TRACE("m_nCurrentChannel :%d m_nDecodeChannel:%d\r\n", m_nCurrentChannel, m_nDecodeChannel);
    // Without the mark check the packet names the channel, but only for a picture that decoded.
    if (m_bNoCheckJpeg && m_nDecodeChannel != CJpegFrame::kDecodeFailed) {
        m_nDecodeChannel = m_nCurrentChannel;
    }
    if (bFirst) {
        CheckFirstChunk(kLiveErrorSlot, CTavorinView::kPaneChannels);
    }
    const int c = m_nDecodeChannel;
    if (c < kHolderCount && m_pView != nullptr) {
        TRACE("LiveImage\r\n");
        if (m_pLiveDecoder->m_pBits != nullptr) {
            CJpegFrame* holder = StorePicture(c, *m_pLiveDecoder);
            m_pView->m_pChannelBits[c] = holder->m_pBits;
            m_pView->m_dwChannelBitsSize[c] = holder->BitsSize();
            m_pView->m_bihChannel[c] = holder->m_bih;
        }
        m_pView->m_byEvenField[c] = m_pLiveDecoder->m_bEvenField;
        m_pView->DrawChannel(c, nullptr);
    }
    ResetReceive();
}

void CRemoteControl::HandOverPlayback(BOOL bFirst) {
    if (m_nCurrentChannel > kMaxPictureChannel) {
        return;
    }
    if (m_pArchiveDlg != nullptr && m_pArchiveDlg->m_bArchiveActive) {
        if (m_pPlayDecoder == nullptr) {
            m_pPlayDecoder = new CJpegFrame;
        }
        std::memcpy(m_pDecodeBuf.get(), m_pImageDataBuf.get(),
                    static_cast<std::size_t>(m_nImageSize));
        // Playback pictures always carry their mark.
        m_nDecodeChannel = m_pPlayDecoder->Decode(m_pDecodeBuf.get(), m_nImageSize, FALSE);
        if (bFirst) {
            CheckFirstChunk(kPlayErrorSlot, kPlayTraceChannels);
        }
        const int c = m_nDecodeChannel;
        if (c < kHolderCount) {
            TRACE("PlayImage\r\n");
            if (m_byPlaySkip != 0) {
                ++m_byPlaySkip;
                if (m_byPlaySkip > 2) {
                    m_byPlaySkip = 0;
                    TRACE("First Return\r\n");
                    return;
                }
            }
            // The archive window keeps four channels; a mark beyond them has no pane there.
            if (c < CArchiveDlg::kChannelCount) {
                if (m_pPlayDecoder->m_pBits != nullptr) {
                    CJpegFrame* holder = StorePicture(c, *m_pPlayDecoder);
                    m_pArchiveDlg->m_pChannelBits[c] = holder->m_pBits;
                    m_pArchiveDlg->m_dwChannelBitsSize[c] = holder->BitsSize();
                    m_pArchiveDlg->m_bihChannel[c] = holder->m_bih;
                }
                m_pArchiveDlg->m_byEvenField[c] = m_pPlayDecoder->m_bEvenField;
                m_pArchiveDlg->DrawChannel(c, nullptr);
            }
            if (m_pArchiveDlg->m_bSearching) {
                ++m_pArchiveDlg->m_nSearchPictureCount;
                if (m_pArchiveDlg->m_nSearchPictureCount > kSearchPicturesShown) {
                    m_pArchiveDlg->m_bSearching = FALSE;
                    m_pArchiveDlg->m_nSearchPictureCount = 0;
                    m_pArchiveDlg->ShowSearchStatus(kSearchCleared);
                }
            }
        }
    }
    ResetReceive();
}

void CRemoteControl::StoreEventFile() {
    m_byLastCommand = m_byPrevCommand;
    m_bEventLogRequested = FALSE;
    EnsureEventFileFolder();
    if (std::FILE* file = std::fopen(EventFilePath().c_str(), "wb")) {
        std::fwrite(m_pImageDataBuf.get(), 1, static_cast<std::size_t>(m_nImageSize), file);
        std::fclose(file);
    }
    if (m_pArchiveDlg != nullptr) {
        m_pArchiveDlg->OnEventFileStored();
    }
    ResetReceive();
}

// Only what was written since the last reset is cleared: a block of the largest size must not
// cost every picture after it a clearing of its size.
void CRemoteControl::ResetReceive() {
    m_nImageSize = 0;
    m_nImageRecv = 0;
    if (m_pImageDataBuf) {
        std::memset(m_pImageDataBuf.get(), 0, static_cast<std::size_t>(m_nImageDirty));
    }
    if (m_pDecodeBuf) {
        std::memset(m_pDecodeBuf.get(), 0, static_cast<std::size_t>(m_nImageDirty));
    }
    m_nImageDirty = 0;
}

void CRemoteControl::GrowImageBuffers(int n) {
    if (m_nImageBufSize >= n) {
        return;
    }
    SizeImageBuffers(n + 1);
}

void CRemoteControl::SizeImageBuffers(int size) {
    m_pImageDataBuf.reset();
    m_pDecodeBuf.reset();
    m_nImageBufSize = size;
    m_pImageDataBuf = std::make_unique<BYTE[]>(static_cast<std::size_t>(size));
    m_pDecodeBuf = std::make_unique<BYTE[]>(static_cast<std::size_t>(size));
    m_nImageDirty = 0;
}
