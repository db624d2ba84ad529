#pragma once
// Packet assembly: the bytes the socket hands over, read after read, become whole packets and
// the data blocks that follow them. No window and no timer: what a packet means is the
// handler's business.

#include "link/DvrPacket.h"
#include "platform/Types.h"

#include <memory>

class CPacketHandler {
public:
    enum class PacketAction {
        kPacketOnly,   // the packet is handled; the bytes after it are looked at afresh
        kCollectBlock, // the data block its header announces follows and is collected
    };

    // A whole packet at the start of a chunk (DVR_PACKET_SIZE bytes from packet).
    virtual PacketAction OnPacket(const DVR_PACKET_HEADER& header, const BYTE* packet) = 0;
    // Bytes without a header: whether they go on with the block being collected.
    virtual bool OnContinuation() = 0;
    // The block being collected is complete; bFirst when it came in the chunk of its header.
    virtual void OnBlockComplete(BOOL bFirst) = 0;
    // A chunk's block bytes were taken (after OnBlockComplete when they completed it).
    virtual void OnBlockChunk() = 0;

protected:
    ~CPacketHandler() = default;
};

class CPacketAssembler {
public:
    // Bytes read at most at once, with those kept from the read before.
    static constexpr int kRecvBufSize = 9129;
    // Largest data block accepted: far above any picture or event file; a larger announced
    // block is dropped instead of allocated.
    static constexpr int kMaxBlockSize = 16 * 1024 * 1024;
    // Block buffers above this size are given back once a block fits in it again.
    static constexpr int kKeptBlockBufSize = 1024 * 1024;

    explicit CPacketAssembler(CPacketHandler& handler);

    // The buffers of a connection; a block buffer grown in an earlier one is given back.
    void Open();
    void Close();
    bool IsOpen() const { return m_pRecvBuf != nullptr; }

    // Where the next read goes (after the bytes kept from the last one), cleared, and how much
    // it may write there.
    BYTE* PrepareRead();
    int ReadRoom() const { return kRecvBufSize - m_nCarry; }
    // Parses the kept bytes and the n bytes just read into PrepareRead()'s place.
    void Parse(int n);
    // Forgets the start of a packet kept from the last read: the connection it came on ended.
    void DropCarry() { m_nCarry = 0; }
    int Carried() const { return m_nCarry; }

    // The data block being collected, or complete.
    const BYTE* Block() const { return m_pBlockBuf.get(); }
    int BlockSize() const { return m_nBlockSize; }
    int BlockReceived() const { return m_nBlockRecv; }
    int BlockCapacity() const { return m_nBlockBufSize; }
    // Forgets the block; only the bytes written since the last reset are cleared, so a block of
    // the largest size does not cost every block after it a clearing of its size.
    void ResetBlock();

private:
    // One packet's chunk at the start of the buffer; returns the bytes it used.
    int ParseChunk();
    int ParseContinuation();
    int CollectBlock(const DVR_PACKET_HEADER& header);
    // Replaces the block buffer by a zeroed one of the given size.
    void SizeBlockBuffer(int size);

    CPacketHandler& m_handler;
    std::unique_ptr<BYTE[]> m_pRecvBuf;
    int m_nRecvLen = 0;
    // Bytes at the start of m_pRecvBuf kept from the last read: a packet's beginning.
    int m_nCarry = 0;
    // Bytes of the chunk being parsed that were carried from the read before.
    int m_nJoined = 0;
    std::unique_ptr<BYTE[]> m_pBlockBuf;
    int m_nBlockBufSize = 0;
    int m_nBlockSize = 0;
    int m_nBlockRecv = 0;
    // Bytes at the start of the block buffer written since it was last cleared.
    int m_nBlockDirty = 0;
};
