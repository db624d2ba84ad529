#include "link/PacketAssembler.h"

#include "platform/DebugOutput.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kMarkLength = static_cast<int>(sizeof(DVR_PACKET_MARK)) - 1;

} // namespace

CPacketAssembler::CPacketAssembler(CPacketHandler& handler) : m_handler(handler) {}

void CPacketAssembler::Open() {
    if (m_nBlockBufSize != kRecvBufSize) {
        m_pBlockBuf.reset();
        m_nBlockDirty = 0;
    }
    if (!m_pRecvBuf) {
        m_pRecvBuf = std::make_unique<BYTE[]>(kRecvBufSize);
    }
    if (!m_pBlockBuf) {
        m_pBlockBuf = std::make_unique<BYTE[]>(kRecvBufSize);
    }
    m_nBlockBufSize = kRecvBufSize;
}

void CPacketAssembler::Close() {
    m_pRecvBuf.reset();
    m_pBlockBuf.reset();
    m_nBlockSize = 0;
    m_nBlockRecv = 0;
    m_nBlockDirty = 0;
    m_nRecvLen = 0;
    m_nCarry = 0;
}

BYTE* CPacketAssembler::PrepareRead() {
    if (!m_pRecvBuf) {
        return nullptr;
    }
    std::memset(m_pRecvBuf.get() + m_nCarry, 0, static_cast<std::size_t>(ReadRoom()));
    return m_pRecvBuf.get() + m_nCarry;
}

// TCP keeps no packet boundaries: a read may end one packet and begin the next, or carry only
// part of a header. What follows a finished packet is parsed as a chunk of its own, from the next
// "DVR PACKET" on; a header cut short waits for the next read.
void CPacketAssembler::Parse(int n) {
    if (!m_pRecvBuf) {
        return;
    }
    m_nRecvLen = m_nCarry + std::clamp(n, 0, ReadRoom());
    m_nJoined = m_nCarry;
    m_nCarry = 0;
    while (m_pRecvBuf && m_nRecvLen > 0) {
        const int used = ParseChunk();
        m_nJoined = 0;
        if (!m_pRecvBuf) {
            return; // the connection ended while the packet was handled
        }
        BYTE* buf = m_pRecvBuf.get();
        int rest = m_nRecvLen - used;
        const int mark = FindPacketMark(buf + used, rest);
        if (mark < 0) {
            // Keep a tail that may be the start of a mark cut by the read.
            const int keep = std::min(rest, static_cast<int>(sizeof(DVR_PACKET_MARK)) - 2);
            std::memmove(buf, buf + m_nRecvLen - keep, static_cast<std::size_t>(keep));
            m_nCarry = keep;
            m_nRecvLen = 0;
            return;
        }
        rest -= mark;
        std::memmove(buf, buf + used + mark, static_cast<std::size_t>(rest));
        std::memset(buf + rest, 0, static_cast<std::size_t>(m_nRecvLen - rest));
        m_nRecvLen = rest;
        if (rest < DVR_PACKET_SIZE) {
            m_nCarry = rest;
            m_nRecvLen = 0;
            return;
        }
    }
}

int CPacketAssembler::ParseChunk() {
    const BYTE* chunk = m_pRecvBuf.get();
    // A read may begin with the last bytes of the block being collected and go on with the next
    // header: those bytes finish the block.
    if (m_nBlockRecv < m_nBlockSize &&
        FindPacketMark(chunk, std::min(m_nRecvLen, DVR_HEADER_SIZE)) >=
            m_nBlockSize - m_nBlockRecv) {
        return ParseContinuation();
    }
    if (!IsPacketStart(chunk, m_nRecvLen)) {
        return ParseContinuation();
    }

    const int kind = ClassifyChunk(chunk, m_nRecvLen);
    const DVR_PACKET_HEADER header = ReadPacketHeader(chunk);
    if (kind == DVR_CHUNK_BAD_TYPE) {
        TRACE("!!!!!!!!!!!!!!!\r\n1 PACKET TYPE ERROR %08x\r\n", header.dwPacketType);
        return 1; // look for the next packet after this mark
    }
    if (kind != DVR_CHUNK_PACKET) {
        return 0;
    }
    // A header whose remainder never came is followed by the next packet's bytes: resynchronise
    // at a mark that starts inside the first 60 bytes, or, for a header joined from two reads,
    // at the next mark when it announces a size no packet has.
    const int first = FindPacketMark(chunk, DVR_HEADER_SIZE);
    const int window = std::min(m_nRecvLen, DVR_PACKET_SIZE + kMarkLength - 1);
    const int next = FindPacketMark(chunk + first + 1, window - first - 1);
    if (next >= 0) {
        return first + 1 + next;
    }
    if (m_nJoined > 0 && (header.dwStructSize < static_cast<DWORD>(DVR_PACKET_SIZE) ||
                          DataBlockSize(header.dwStructSize) > static_cast<DWORD>(kMaxBlockSize))) {
        return first + 1;
    }
    if (m_handler.OnPacket(header, chunk) == CPacketHandler::PacketAction::kPacketOnly ||
        !m_pRecvBuf) {
        return DVR_PACKET_SIZE;
    }
    return CollectBlock(header);
}

// A chunk without a header goes on with the data block being collected.
int CPacketAssembler::ParseContinuation() {
    if (!m_handler.OnContinuation() || !m_pRecvBuf) {
        return 0;
    }
    const int take = std::clamp(m_nBlockSize - m_nBlockRecv, 0, m_nRecvLen);
    if (take > 0) {
        std::memcpy(m_pBlockBuf.get() + m_nBlockRecv, m_pRecvBuf.get(),
                    static_cast<std::size_t>(take));
        m_nBlockRecv += take;
        m_nBlockDirty = std::max(m_nBlockDirty, m_nBlockRecv);
        if (m_nBlockRecv == m_nBlockSize) {
            m_handler.OnBlockComplete(FALSE);
        }
    }
    m_handler.OnBlockChunk();
    return take;
}

// The data block a packet announces, as far as this chunk carries it. One too large to hold is
// not collected: its bytes are dropped until the next packet.
int CPacketAssembler::CollectBlock(const DVR_PACKET_HEADER& header) {
    int used = DVR_PACKET_SIZE;
    const DWORD blockSize = DataBlockSize(header.dwStructSize);
    if (blockSize > static_cast<DWORD>(kMaxBlockSize)) {
        TRACE("block of %u bytes dropped\r\n", blockSize);
        ResetBlock();
    } else {
        m_nBlockSize = static_cast<int>(blockSize);
        if (m_nBlockSize > m_nBlockBufSize) {
            SizeBlockBuffer(m_nBlockSize + 1);
        } else if (m_nBlockBufSize > kKeptBlockBufSize && m_nBlockSize <= kKeptBlockBufSize) {
            SizeBlockBuffer(std::max(kRecvBufSize, m_nBlockSize + 1));
        }
        m_nBlockRecv = std::clamp(m_nRecvLen - DVR_PACKET_SIZE, 0, m_nBlockSize);
        if (m_nBlockRecv > 0) {
            std::memcpy(m_pBlockBuf.get(), m_pRecvBuf.get() + DVR_PACKET_SIZE,
                        static_cast<std::size_t>(m_nBlockRecv));
        }
        m_nBlockDirty = std::max(m_nBlockDirty, m_nBlockRecv);
        used += m_nBlockRecv;
        if (m_nBlockRecv == m_nBlockSize && m_nBlockSize != 0) {
            m_handler.OnBlockComplete(TRUE);
        }
    }
    m_handler.OnBlockChunk();
    return used;
}

void CPacketAssembler::ResetBlock() {
    m_nBlockSize = 0;
    m_nBlockRecv = 0;
    if (m_pBlockBuf) {
        std::memset(m_pBlockBuf.get(), 0, static_cast<std::size_t>(m_nBlockDirty));
    }
    m_nBlockDirty = 0;
}

void CPacketAssembler::SizeBlockBuffer(int size) {
    m_pBlockBuf = std::make_unique<BYTE[]>(static_cast<std::size_t>(size));
    m_nBlockBufSize = size;
    m_nBlockDirty = 0;
}
