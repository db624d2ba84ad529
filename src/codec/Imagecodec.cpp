#include "codec/Imagecodec.h"

#include <utility>

#include "platform/DebugOutput.h"
#include "platform/DrawDib.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The largest picture accepted, in pixels.
constexpr long long kMaxPixels = 220000;

// The JPEG start marker followed by the JFIF application marker with a length below 256.
constexpr BYTE kJfifStart[] = {0xFF, 0xD8, 0xFF, 0xE0, 0x00};

// Channel mark: five fields of 30 pixels, a field is set when more than 25 are bright.
constexpr int kMarkFieldStart[] = {90, 218, 346, 474, 602};
constexpr int kMarkFieldWidth = 30;
constexpr int kMarkFieldMinBright = 26;

// Picture crop: recorder pictures carry marks and blanking at their top and left edges (and
// one line at the bottom), a field of 240 lines less than a frame.
constexpr int kFieldLines = 240;
constexpr CPoint kFieldCrop{9, 8};
constexpr CPoint kFrameCrop{14, 12};

// Row offset standing for "no rows": every sample taken from it lies before the buffer.
constexpr long long kNoRow = LLONG_MIN / 2;

} // namespace

CJpegFrame::CJpegFrame() {
    m_bih.biSize = sizeof(BITMAPINFOHEADER);
    m_bih.biWidth = 320;
    m_bih.biHeight = 240;
    m_bih.biPlanes = 1;
    m_bih.biBitCount = 24;
}

CJpegFrame::~CJpegFrame() {
    DrawDibForget(m_pBits);
    std::free(m_pBits);
    std::free(m_pJpegBuf);
}

void CJpegFrame::SetFormat(WORD wBitCount, WORD wWidth, WORD wHeight) {
    if (static_cast<DWORD>(wWidth) * wHeight == 0) {
        return;
    }
    m_bih.biWidth = wWidth;
    m_bih.biHeight = wHeight;
    m_bih.biBitCount = wBitCount;
    m_bih.biCompression = BI_RGB;
    const unsigned long long size =
        static_cast<unsigned long long>(DibRowBytes(wWidth, wBitCount)) * wHeight;
    // A size the 32-bit header cannot state gets no buffer.
    m_bih.biSizeImage = size <= 0xFFFFFFFFull ? static_cast<DWORD>(size) : 0;
    AllocBits();
}

void CJpegFrame::AllocBits() {
    const DWORD size = m_bih.biSizeImage;
    // A buffer of the right size is kept: the next picture overwrites it, and a pointer handed
    // out earlier stays valid instead of dangling. A new buffer starts zeroed, so the row padding
    // the decoder never writes holds defined bytes.
    if (m_pBits != nullptr && size == m_dwBitsSize) {
        return;
    }
    DrawDibForget(m_pBits);
    std::free(m_pBits);
    m_pBits = nullptr;
    m_dwBitsSize = 0;
    if (size > 0) {
        m_pBits = static_cast<BYTE*>(std::calloc(size, 1));
        if (m_pBits != nullptr) {
            m_dwBitsSize = size;
        }
    }
}

void CJpegFrame::TakePicture(CJpegFrame& other) {
    // The header travels with its buffer: a frame whose next decode fails must not describe the
    // other frame's picture over this one's pixels.
    std::swap(m_pBits, other.m_pBits);
    std::swap(m_dwBitsSize, other.m_dwBitsSize);
    std::swap(m_bih, other.m_bih);
    std::swap(m_planes, other.m_planes);
    std::swap(m_bPlanesOnly, other.m_bPlanesOnly);
    m_bEvenField = other.m_bEvenField;
}

BYTE* CJpegFrame::PrepareJpeg(const BYTE* pSrc, int& nLen) {
    const int n = nLen;
    if (n < 0 || n > INT_MAX - 4 || (pSrc == nullptr && n > 0)) {
        return nullptr;
    }
    if (m_nJpegBufSize < n + 4) {
        std::free(m_pJpegBuf);
        m_pJpegBuf = static_cast<BYTE*>(std::calloc(static_cast<std::size_t>(n) + 4, 1));
        m_nJpegBufSize = m_pJpegBuf != nullptr ? n + 4 : 0;
    }
    if (m_pJpegBuf == nullptr) {
        return nullptr;
    }

    if (platform::DebugOutputEnabled()) {
        const int shown = n < 10 ? n : 10;
        platform::DebugOutputWrite("\r\nHeader:");
        for (int i = 0; i < shown; ++i) {
            platform::DebugOutputWrite("%02x ", pSrc[i]);
        }
        platform::DebugOutputWrite("\r\nTail:");
        for (int i = n - shown; i < n; ++i) {
            platform::DebugOutputWrite("%02x ", pSrc[i]);
        }
        platform::DebugOutputWrite("\r\n");
    }

    BYTE* const pDst = m_pJpegBuf;
    int copied = 0;
    if (n >= 5 && std::memcmp(pSrc, kJfifStart, 5) == 0) {
        std::memcpy(pDst, pSrc, n);
        copied = n;
    } else if (n >= 6 && pSrc[0] == 0xFF && std::memcmp(pSrc + 1, kJfifStart, 5) == 0) {
        std::memcpy(pDst, pSrc + 1, n - 1); // a doubled leading FF
        copied = n - 1;
    } else if (n >= 4 && std::memcmp(pSrc, kJfifStart + 1, 4) == 0) {
        pDst[0] = 0xFF; // the leading FF lost
        std::memcpy(pDst + 1, pSrc, n);
        copied = n + 1;
    } else if (n >= 7 && std::memcmp(pSrc + 2, kJfifStart, 5) == 0) {
        std::memcpy(pDst, pSrc + 2, n - 2); // two stray bytes in front
        copied = n - 2;
    } else {
        return nullptr;
    }
    if (pDst[copied - 2] != 0xFF || pDst[copied - 1] != 0xD9) {
        pDst[copied++] = 0xFF;
        pDst[copied++] = 0xD9;
    }
    nLen = copied;
    return pDst;
}

namespace {

// Whether the area shown of a picture in this format is larger than the pane: decoding only its
// planes then saves converting pixels no pane shows. Narrow pictures decode whole, so that their
// marks read the bitmap's bytes the way they always did.
constexpr int kPlanesMinWidth = 640;

} // namespace

bool CJpegFrame::ShownLarger(const BITMAPINFOHEADER& bih, CSize pane) {
    if (pane.cx <= 0 || pane.cy <= 0 || bih.biWidth < kPlanesMinWidth) {
        return false;
    }
    const CRect shown = ShownArea(bih, 1);
    return static_cast<long long>(pane.cx) * pane.cy <
           static_cast<long long>(shown.Width()) * shown.Height();
}

CRect CJpegFrame::ShownArea(const BITMAPINFOHEADER& bih, BYTE evenField) {
    const CPoint crop = bih.biHeight == kFieldLines ? kFieldCrop : kFrameCrop;
    const int top = evenField == 0 ? crop.y + 1 : crop.y;
    return CRect(crop.x, top, bih.biWidth, top + bih.biHeight - crop.y - 1);
}

BYTE CJpegFrame::Decode(const BYTE* pJpeg, int nLen, BOOL bSkipCheck) {
    return DecodeForPane(pJpeg, nLen, bSkipCheck, CSize());
}

BYTE CJpegFrame::DecodeForPane(const BYTE* pJpeg, int nLen, BOOL bSkipCheck, CSize largestPane) {
    // A stretch made from the picture this buffer held no longer shows it.
    DrawDibForget(m_pBits);
    m_bPlanesOnly = false;
    int nStreamLen = nLen;
    const BYTE* pStream = PrepareJpeg(pJpeg, nStreamLen);
    if (pStream == nullptr) {
        return kDecodeFailed;
    }
    if (!m_codec.OpenDecoder()) {
        TRACE("Cannot initialize JPEG library\n");
        return kDecodeFailed;
    }
    platform::JpegHeader header;
    if (!platform::JpegCodec::ReadHeader(pStream, static_cast<std::size_t>(nStreamLen), header)) {
        TRACE("Cannot read JPEG header.\n");
        return kDecodeFailed;
    }
    const long long pixels = static_cast<long long>(header.width) * header.height;
    if (pixels < 1 || pixels > kMaxPixels || header.width > 0xFFFF || header.height > 0xFFFF) {
        TRACE("Invalid Image.\n");
        return kDecodeFailed;
    }

    // Grey and colour pictures become blue-green-red; four-channel data keeps four bytes.
    const int channels = header.channels == 4 ? 4 : 3;
    SetFormat(static_cast<WORD>(8 * channels), static_cast<WORD>(header.width),
              static_cast<WORD>(header.height));
    if (m_pBits == nullptr) {
        TRACE("Cannot read image data.\n");
        return kDecodeFailed;
    }
    const bool shownSmaller = header.channels == 3 && ShownLarger(m_bih, largestPane);
    if (shownSmaller &&
        m_codec.DecodePlanes(pStream, static_cast<std::size_t>(nStreamLen), m_planes)) {
        m_bPlanesOnly = true;
    } else if (!m_codec.Decode(
                   pStream, static_cast<std::size_t>(nStreamLen), m_pBits, header.width,
                   static_cast<int>(DibRowBytes(header.width, static_cast<WORD>(8 * channels))),
                   header.height, channels)) {
        TRACE("Cannot read image data.\n");
        return kDecodeFailed;
    }

    if (channels == 4) {
        // Red and blue swapped, the colours multiplied by the fourth byte.
        BYTE* p = m_pBits;
        for (const BYTE* end = m_pBits + m_dwBitsSize; p + 4 <= end; p += 4) {
            const unsigned p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3];
            p[0] = static_cast<BYTE>((p2 * p3 + 1) >> 8);
            p[1] = static_cast<BYTE>((p1 * p3 + 1) >> 8);
            p[2] = static_cast<BYTE>((p0 * p3 + 1) >> 8);
        }
    }

    if (bSkipCheck) {
        return 0;
    }
    const BYTE channel = ReadChannelMark(2);
    if (TestFieldIndex(3)) {
        m_bEvenField = 0;
        TRACE("ODD IMAGE\r\n");
    } else {
        m_bEvenField = 1;
        TRACE("EVEN IMAGE\r\n");
    }
    return channel;
}

long long CJpegFrame::RowOffset(long long r) const {
    if (m_bih.biHeight <= 0) {
        return kNoRow;
    }
    const DWORD stride = m_bih.biSizeImage / static_cast<DWORD>(m_bih.biHeight);
    return r * stride;
}

void CJpegFrame::BytesAt(long long offset, BYTE bytes[3]) const {
    if (!m_bPlanesOnly) {
        std::memcpy(bytes, m_pBits + offset, 3);
        return;
    }
    // The bytes the bitmap will hold there: row padding is zero. Each pixel is converted once.
    const long long stride = static_cast<long long>(DibRowBytes(m_bih.biWidth, m_bih.biBitCount));
    long long converted = -1;
    BYTE bgr[3] = {};
    for (int k = 0; k < 3; ++k) {
        const long long at = offset + k;
        const long long column = at % stride;
        if (column >= 3LL * m_bih.biWidth) {
            bytes[k] = 0;
            continue;
        }
        const long long pixel = at - column % 3;
        if (pixel != converted) {
            platform::YuvPixel(m_planes.View(), static_cast<int>(column / 3),
                               static_cast<int>(m_bih.biHeight - 1 - at / stride), bgr);
            converted = pixel;
        }
        bytes[k] = bgr[column % 3];
    }
}

BYTE CJpegFrame::LevelAt(long long offset) const {
    // Samples whose bytes are not all inside the buffer read as dark.
    if (offset < 0 || offset > static_cast<long long>(m_dwBitsSize) - 3) {
        return 0;
    }
    BYTE bytes[3];
    BytesAt(offset, bytes);
    return static_cast<BYTE>((bytes[0] + bytes[1] + bytes[2]) / 3);
}

void CJpegFrame::MakeBits() {
    if (m_bPlanesOnly && m_pBits != nullptr) {
        platform::YuvToDib(m_planes.View(), m_pBits, DibRowBytes(m_bih.biWidth, m_bih.biBitCount));
    }
    m_bPlanesOnly = false;
}

void CJpegFrame::PrepareStretch(CSize pane) {
    const CRect src = ShownArea(m_bih, m_bEvenField);
    if (!m_bPlanesOnly) {
        DrawDibPrepare(&m_bih, m_pBits, m_dwBitsSize, src.left, src.top, src.Width(), src.Height(),
                       pane.cx, pane.cy);
        return;
    }
    // Once prepared, the drawing makes the bits from the planes if it ever needs them.
    if (!DrawDibPrepareYuv(&m_bih, m_pBits, m_dwBitsSize, m_planes.View(), src.left, src.top,
                           src.Width(), src.Height(), pane.cx, pane.cy)) {
        MakeBits();
    }
}

int CJpegFrame::CountLevels(long long row, int x0, int count, int low, int high) const {
    int found = 0;
    for (int x = x0; x < x0 + count; ++x) {
        const int level = LevelAt(row + 3LL * x);
        if (level >= low && level <= high) {
            ++found;
        }
    }
    return found;
}

BYTE CJpegFrame::PixelLevel(int x, int r) const {
    return LevelAt(RowOffset(r) + 3LL * x);
}

BYTE CJpegFrame::ReadChannelMark(int n) const {
    const long long row = RowOffset(static_cast<long long>(m_bih.biHeight) - n);
    int bits[5];
    for (int i = 0; i < 5; ++i) {
        const int bright = CountLevels(row, kMarkFieldStart[i], kMarkFieldWidth, 201, 255);
        bits[i] = bright >= kMarkFieldMinBright ? 1 : 0;
    }
    int a = bits[0], b = bits[1], c = bits[2], d = bits[3];
    const int sel = bits[4];
    TRACE("Ch Num a:%d b:%d c:%d d:%d sel:%d\r\n", a, b, c, d, sel);
    if (sel) {
        a ^= 1;
        b ^= 1;
        c ^= 1;
        d ^= 1;
    }
    const int sum = 8 * a + 4 * b + 2 * c + d;
    const int channel = sum % 4;
    TRACE("sum %d ch %d\r\n", sum, channel);
    return static_cast<BYTE>(channel);
}

BOOL CJpegFrame::TestFieldIndex(int n) const {
    const long long row = RowOffset(static_cast<long long>(m_bih.biHeight) - n);
    TRACE("\r\n%d index test\r\n", n);
    // 16 dark pixels, 31 bright, 31 dark; up to 5 strays in each run are tolerated.
    int count = CountLevels(row, 0, 16, 51, 255);
    if (count > 5) {
        TRACE("FIRST BLACK ERROR %d\r\n", count);
        return FALSE;
    }
    count = CountLevels(row, 16, 31, 0, 199);
    if (count > 5) {
        TRACE("2n WHITE ERROR %d\r\n", count);
        return FALSE;
    }
    count = CountLevels(row, 47, 31, 51, 255);
    if (count > 5) {
        TRACE("3TH BLACK ERROR %d\r\n", count);
        return FALSE;
    }
    TRACE("index OK\r\n");
    return TRUE;
}

BOOL CJpegFrame::WriteJpegFile(const char* pszFileName, const BYTE* pBits, int nWidth, int nHeight,
                               int nQuality) {
    if (!m_codec.OpenEncoder()) {
        TRACE("JPEG WRITE ERROR :%d\r\n", -1);
        return FALSE;
    }
    if (!m_codec.WriteFile(pszFileName, pBits, nWidth, nHeight, nQuality)) {
        TRACE("JPEG WRITE ERROR\n");
        return FALSE;
    }
    return TRUE;
}
