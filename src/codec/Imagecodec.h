#pragma once
// CJpegFrame: one picture of the recorder. Decode turns a JPEG stream into a 24-bit bitmap
// (blue-green-red, rows bottom-up, each row padded to 4 bytes), after repairing damaged start
// and end markers, and reads the two marks the recorder paints into the top rows: the channel
// number and the odd/even field index. The same class holds the last picture of a channel for
// the link, and writes the JFIF files of the archive's snapshots.

#include "platform/JpegCodec.h"
#include "platform/Types.h"

class CJpegFrame {
public:
    CJpegFrame();
    virtual ~CJpegFrame();
    CJpegFrame(const CJpegFrame&) = delete;
    CJpegFrame& operator=(const CJpegFrame&) = delete;

    // What Decode returns for a stream it refuses or cannot decode.
    static constexpr BYTE kDecodeFailed = 255;

    // The part of a picture shown in a pane: the recorder's pictures carry a border (and a
    // field's lines sit one line lower in an odd field).
    static CRect ShownArea(const BITMAPINFOHEADER& bih, BYTE evenField);
    // Whether a picture of that format shows more pixels than the pane has.
    static bool ShownLarger(const BITMAPINFOHEADER& bih, CSize pane);

    // Decodes a picture; returns the channel of its mark (0 to 3), 0 when bSkipCheck is set,
    // kDecodeFailed when the stream is refused or cannot be decoded.
    BYTE Decode(const BYTE* pJpeg, int nLen, BOOL bSkipCheck);
    // The same for a picture that will be drawn into a pane no larger than `largestPane`. A
    // colour picture whose shown area is larger is decoded only into its planes: the marks are
    // read from them, PrepareStretch stretches them, and the bitmap is made only when needed.
    BYTE DecodeForPane(const BYTE* pJpeg, int nLen, BOOL bSkipCheck, CSize largestPane);
    // Stretches the shown area ahead for a pane of that size (see DrawDibPrepare); a picture
    // decoded only into its planes that cannot be drawn so gets its bitmap now.
    void PrepareStretch(CSize pane);
    // Makes the bitmap of a picture decoded only into its planes.
    void MakeBits();

    // Sets the bitmap format (when width x height > 0) and gives the pixel buffer its size.
    void SetFormat(WORD wBitCount, WORD wWidth, WORD wHeight);
    // Gives the pixel buffer m_bih's image size: a buffer of that size is kept, any other is
    // replaced by a zeroed one (none for size 0).
    void AllocBits();
    // Takes over the other frame's picture (header and pixels) and gives it this frame's pixel
    // buffer in exchange, with the header that describes it, to be overwritten by its next
    // picture. Cheaper than a copy.
    void TakePicture(CJpegFrame& other);
    // Bytes allocated at m_pBits.
    DWORD BitsSize() const { return m_dwBitsSize; }

    // Copies the stream into the work buffer, repairing its start and end markers; returns the
    // work buffer and sets nLen to the copy's length, or returns null for a stream that does not
    // start with a recognisable JPEG start.
    BYTE* PrepareJpeg(const BYTE* pSrc, int& nLen);

    // The channel spelt by the mark on stored row height - n.
    BYTE ReadChannelMark(int n) const;
    // 1 when the odd-field index pattern is on stored row height - n, else 0.
    BOOL TestFieldIndex(int n) const;
    // Mean of blue, green and red at byte offset r x stride + 3x; a sample outside the pixel
    // buffer reads as 0 (dark).
    BYTE PixelLevel(int x, int r) const;

    // Writes top-down blue-green-red rows (width x 3 bytes, no gaps) to a JFIF file, YCbCr with
    // one chroma sample per 2 x 2 pixels at the given quality. FALSE when it cannot be written.
    BOOL WriteJpegFile(const char* pszFileName, const BYTE* pBits, int nWidth, int nHeight,
                       int nQuality);

    BITMAPINFOHEADER m_bih;
    BYTE* m_pBits = nullptr;
    BYTE m_bEvenField = 1; // 1 even field, 0 odd field
    BYTE* m_pJpegBuf = nullptr;
    int m_nJpegBufSize = 0;

private:
    long long RowOffset(long long r) const;
    // The three bytes of the bitmap from offset on, from the planes while it is not made.
    void BytesAt(long long offset, BYTE bytes[3]) const;
    BYTE LevelAt(long long offset) const;
    int CountLevels(long long row, int x0, int count, int low, int high) const;

    DWORD m_dwBitsSize = 0; // bytes allocated at m_pBits
    // The picture's planes; they travel with the bits, which may be made from them later.
    platform::YuvPlanes m_planes;
    bool m_bPlanesOnly = false; // the bits are not made yet: the planes hold the picture
    platform::JpegCodec m_codec;
};
