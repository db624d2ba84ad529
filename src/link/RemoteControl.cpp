// The link's life: its window, picture holders and decoders, and the buffers of a connection.
#include "link/RemoteControl.h"

#include "app/Debug.h"
#include "codec/Imagecodec.h"
#include "link/DvrPacket.h"
#include "link/MySocket.h"
#include "monitor/TavorinView.h"
#include "platform/DebugOutput.h"

#include <cstddef>
#include <memory>

CRemoteControl::CRemoteControl() = default;

CRemoteControl::~CRemoteControl() {
    m_pDecodePool.reset();
    FreeBuffers();
    ReleaseHolders();
    delete m_pSocket;
    m_pSocket = nullptr;
}

BOOL CRemoteControl::Create(CTavorinView* pView) {
    SetBackgroundColor(RGB(0, 0, 0));
    if (!CWnd::Create(WS_CHILD, CRect(), pView, 0)) {
        return FALSE;
    }
    m_pView = pView;
    for (CJpegFrame*& holder : m_pFrame) {
        holder = new CJpegFrame;
    }
    m_pLiveDecoder = new CJpegFrame;
    m_pPlayDecoder = new CJpegFrame;
    return TRUE;
}

void CRemoteControl::OnDestroy() {
    // The workers post to this window: they end before it does.
    m_pDecodePool.reset();
    m_decodeNotes.clear();
    FreeBuffers();
    SetResponseTimer(FALSE);
    SetReconnectTimer(FALSE, FALSE);
    WriteTrace("6 false\r\n");
    ReleaseHolders();
}

void CRemoteControl::ReleaseHolders() {
    for (CJpegFrame*& holder : m_pFrame) {
        delete holder;
        holder = nullptr;
    }
    delete m_pLiveDecoder;
    m_pLiveDecoder = nullptr;
    delete m_pPlayDecoder;
    m_pPlayDecoder = nullptr;
}

void CRemoteControl::AllocBuffers() {
    auto fresh = [](std::unique_ptr<BYTE[]>& buf, int size) {
        if (!buf) {
            buf = std::make_unique<BYTE[]>(static_cast<std::size_t>(size));
        }
    };
    // Picture buffers grown in an earlier connection are given back.
    if (m_nImageBufSize != kRecvBufSize) {
        m_pImageDataBuf.reset();
        m_pDecodeBuf.reset();
        m_nImageDirty = 0;
    }
    fresh(SendDataBuf, kSendBufSize);
    fresh(m_pRecvBuf, kRecvBufSize);
    fresh(m_pImageDataBuf, kRecvBufSize);
    fresh(m_pDecodeBuf, kRecvBufSize);
    fresh(m_pHeaderBuf, DVR_HEADER_SIZE);
    fresh(m_pPayloadBuf, DVR_PAYLOAD_SIZE);
    fresh(m_pLoginBuf, DVR_LOGIN_PAYLOAD_SIZE);
    m_nImageBufSize = kRecvBufSize;
}

void CRemoteControl::FreeBuffers() {
    TRACE("\r\nSendDataBuf:%p", static_cast<void*>(SendDataBuf.get()));
    TRACE("\r\nm_pImageDataBuf:%p", static_cast<void*>(m_pImageDataBuf.get()));
    SendDataBuf.reset();
    m_pRecvBuf.reset();
    m_pImageDataBuf.reset();
    m_pDecodeBuf.reset();
    m_pHeaderBuf.reset();
    m_pPayloadBuf.reset();
    m_pLoginBuf.reset();
    m_nImageSize = 0;
    m_nImageRecv = 0;
    m_nImageDirty = 0;
    m_nRecvLen = 0;
    m_nCarry = 0;
}
