// The link's life: its window, picture holders and decoders, and the buffers of a connection.
#include "link/RemoteControl.h"

#include "codec/Imagecodec.h"
#include "link/DvrPacket.h"
#include "link/MySocket.h"
#include "platform/DebugOutput.h"
#include "platform/TraceConsole.h"

#include <cstddef>
#include <memory>

CRemoteControl::CRemoteControl() = default;

CRemoteControl::~CRemoteControl() {
    // The workers decode into the holders' decoders: they end first.
    m_pDecodePool.reset();
}

// When the window cannot be created, FALSE returns before the interfaces are kept and before any
// holder or decoder exists.
BOOL CRemoteControl::Create(CWnd* pParent, CLinkEvents* pEvents, CPictureSink* pLive) {
    SetBackgroundColor(RGB(0, 0, 0));
    if (!CWnd::Create(WS_CHILD, CRect(), pParent, 0)) {
        return FALSE;
    }
    m_pEvents = pEvents;
    m_pLive = pLive;
    for (std::unique_ptr<CJpegFrame>& holder : m_pHolders) {
        holder = std::make_unique<CJpegFrame>();
    }
    m_pLiveDecoder = std::make_unique<CJpegFrame>();
    m_pPlayDecoder = std::make_unique<CJpegFrame>();
    return TRUE;
}

void CRemoteControl::OnDestroy() {
    // The workers post to this window: they end before it does.
    m_pDecodePool.reset();
    // Each note stands for a picture handed to the pool, so the notes are cleared only once the
    // pool is gone.
    m_decodeNotes.clear();
    FreeBuffers();
    SetResponseTimer(FALSE);
    SetReconnectTimer(FALSE, FALSE);
    WriteTrace("6 false\r\n");
    // The holders go after the decode pool, whose workers decoded for them.
    for (std::unique_ptr<CJpegFrame>& holder : m_pHolders) {
        holder.reset();
    }
    m_pLiveDecoder.reset();
    m_pPlayDecoder.reset();
}

void CRemoteControl::AllocBuffers() {
    // Allocates only a missing buffer, so buffers still held are reused; after FreeBuffers the
    // next call allocates afresh.
    auto fresh = [](std::unique_ptr<BYTE[]>& buf, int size) {
        if (!buf) {
            buf = std::make_unique<BYTE[]>(static_cast<std::size_t>(size));
        }
    };
    m_assembler.Open();
    fresh(m_pSendBuf, kSendBufSize);
    fresh(m_pHeaderBuf, DVR_HEADER_SIZE);
    fresh(m_pPayloadBuf, DVR_PAYLOAD_SIZE);
    fresh(m_pLoginBuf, DVR_LOGIN_PAYLOAD_SIZE);
}

void CRemoteControl::FreeBuffers() {
    TRACE("\r\nm_pSendBuf:%p", static_cast<void*>(m_pSendBuf.get()));
    // The block pointer is traced before Close, which frees it with the receive buffer and resets
    // the block and carry counts.
    TRACE("\r\nblock buffer:%p", static_cast<const void*>(m_assembler.Block()));
    m_assembler.Close();
    m_pSendBuf.reset();
    m_pHeaderBuf.reset();
    m_pPayloadBuf.reset();
    m_pLoginBuf.reset();
}
