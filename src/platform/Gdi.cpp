/*
 * Draws into image-backed surfaces in the manner of desktop GDI. CFont wraps a toolkit font,
 * CBitmap holds a shared Surface, and CDC holds a current surface plus the brush, font and colours
 * its drawing calls read. Every drawing call clips to the surface and reports what it changed
 * through MarkDirty, which tells the attached window and collects dirty rectangles. Present passes
 * those rectangles to the window and empties the list; the destructors of CDC, CClientDC and
 * CPaintDC run it. A memory context draws into a selected bitmap's surface, a window context into
 * the window's store.
 */
#include "platform/Gdi.h"

#include "platform/DrawnAreas.h"
#include "platform/PictureStretch.h"
#include "platform/PreparedStretch.h"
#include "platform/Resources.h"
#include "platform/Surface.h"
#include "platform/TextStamp.h"
#include "platform/Wnd.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using platform::FromPixel;
using platform::Surface;
using platform::ToPixel;

namespace {

// Opaque white and black in the surface's 32-bit pixel form; monochrome fills and blits write only
// these two.
constexpr QRgb kWhitePixel = 0xFFFFFFFFu;
constexpr QRgb kBlackPixel = 0xFF000000u;
constexpr int kDefaultGuiFontHeight = 12;

QFont MakeFont(int height, int width, int weight, const char* faceName) {
    QFont font;
    QStringList families;
    if (faceName != nullptr && faceName[0] != '\0') {
        families << QString::fromUtf8(faceName);
    }
    // Closest metric-compatible faces shipped with the desktop.
    families << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans");
    font.setFamilies(families);
    // The height is taken in pixels whatever its sign: -12 and 12 both give 12, and 0 gives 1.
    font.setPixelSize(std::max(1, height < 0 ? -height : height));
    font.setWeight(weight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    if (width > 0) {
        // width is an average character width, and the stretch is its percentage of the font's
        // natural one, clamped to 50..200: width 6 over a natural 8 gives 75.
        const int natural = QFontMetrics(font).averageCharWidth();
        if (natural > 0) {
            font.setStretch(std::clamp(width * 100 / natural, 50, 200));
        }
    }
    return font;
}

const QFont& DefaultFont() {
    static const QFont font = MakeFont(kDefaultGuiFontHeight, 0, FW_NORMAL, nullptr);
    return font;
}

int QtAlignment(UINT format) {
    int flags = 0;
    // Horizontally, centre wins over right and left is the default. Vertical placement applies
    // only to single-line text; multi-line text is top-aligned and wraps at words only with
    // DT_WORDBREAK.
    if ((format & DT_CENTER) != 0) {
        flags |= Qt::AlignHCenter;
    } else if ((format & DT_RIGHT) != 0) {
        flags |= Qt::AlignRight;
    } else {
        flags |= Qt::AlignLeft;
    }
    if ((format & DT_SINGLELINE) != 0) {
        flags |= Qt::TextSingleLine;
        if ((format & DT_VCENTER) != 0) {
            flags |= Qt::AlignVCenter;
        } else if ((format & DT_BOTTOM) != 0) {
            flags |= Qt::AlignBottom;
        } else {
            flags |= Qt::AlignTop;
        }
    } else {
        flags |= Qt::AlignTop;
        if ((format & DT_WORDBREAK) != 0) {
            flags |= Qt::TextWordWrap;
        }
    }
    return flags;
}

// A blit's destination and source corners and its size.
struct BlitArea {
    int dx, dy, sx, sy, w, h;
};

// The area clipped against both surfaces, source and destination moved together; an empty size
// when nothing of it lies on both.
BlitArea ClipBlit(BlitArea a, const Surface& src, const Surface& dst) {
    // A negative corner moves both corners by the same amount and shrinks the size: sx -3, dx 10,
    // w 20 becomes sx 0, dx 13, w 17.
    if (a.sx < 0) {
        a.dx -= a.sx;
        a.w += a.sx;
        a.sx = 0;
    }
    if (a.sy < 0) {
        a.dy -= a.sy;
        a.h += a.sy;
        a.sy = 0;
    }
    if (a.dx < 0) {
        a.sx -= a.dx;
        a.w += a.dx;
        a.dx = 0;
    }
    if (a.dy < 0) {
        a.sy -= a.dy;
        a.h += a.dy;
        a.dy = 0;
    }
    // The size is then trimmed to what fits on both surfaces; it can come out zero or negative,
    // which the caller treats as nothing to draw.
    a.w = std::min({a.w, src.Width() - a.sx, dst.Width() - a.dx});
    a.h = std::min({a.h, src.Height() - a.sy, dst.Height() - a.dy});
    return a;
}

} // namespace

// ---- CFont

CFont::CFont() = default;
CFont::~CFont() = default;

BOOL CFont::CreateFont(int nHeight, int nWidth, int nWeight, const char* faceName) {
    m_spec = std::make_unique<platform::FontSpec>();
    m_spec->font = MakeFont(nHeight, nWidth, nWeight, faceName);
    return TRUE;
}

BOOL CFont::CreateDefaultGuiFont() {
    m_spec = std::make_unique<platform::FontSpec>();
    m_spec->font = DefaultFont();
    return TRUE;
}

CSize CFont::GetAverageCharSize() const {
    // Without a created font, the default GUI font is measured.
    const QFontMetrics metrics(m_spec != nullptr ? m_spec->font : DefaultFont());
    // Average width over the alphabet, as dialog units are defined.
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The alphabet's advance over 26 gives the average width, and (average + 1) / 2 halves it,
    // rounding up: an advance of 182 gives 7, then 4.
    const int width = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    return CSize(width, metrics.height());
}

// ---- CBitmap

CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;

BOOL CBitmap::LoadBitmap(UINT nResourceId) {
    const platform::BitmapResource* res = platform::FindBitmapResource(nResourceId);
    if (res == nullptr) {
        return FALSE;
    }
    QImage image;
    // Any image format the toolkit can decode is accepted; the result is converted to 32-bit RGB
    // for the drawing code.
    if (!image.loadFromData(res->data, static_cast<int>(res->size))) {
        return FALSE;
    }
    m_surface = std::make_shared<platform::Surface>(image.convertToFormat(QImage::Format_RGB32));
    return TRUE;
}

BOOL CBitmap::LoadFromFile(const std::string& path) {
    QImage image;
    if (!image.load(QString::fromStdString(path))) {
        return FALSE;
    }
    m_surface = std::make_shared<platform::Surface>(image.convertToFormat(QImage::Format_RGB32));
    return TRUE;
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT bitsPerPixel) {
    if (width <= 0 || height <= 0) {
        return FALSE;
    }
    // Only 1 bit per pixel makes a monochrome surface; every other depth gives a 32-bit one.
    m_surface = std::make_shared<platform::Surface>(width, height, bitsPerPixel == 1);
    return TRUE;
}

void CBitmap::DeleteObject() {
    m_surface.reset();
}

CSize CBitmap::GetSize() const {
    return m_surface ? CSize(m_surface->Width(), m_surface->Height()) : CSize();
}

COLORREF CBitmap::GetPixel(int x, int y) const {
    if (!m_surface || x < 0 || y < 0 || x >= m_surface->Width() || y >= m_surface->Height()) {
        // An empty bitmap or a point outside it gives 0xFFFFFFFF.
        return 0xFFFFFFFFu;
    }
    return FromPixel(m_surface->image.pixel(x, y));
}

int CBitmap::GetDIBits(int startScan, int lines, BYTE* bits) const {
    if (!m_surface || bits == nullptr || startScan < 0 || lines <= 0) {
        return 0;
    }
    // Rows are written bottom-up, scan 0 being the image's last row, as blue, green, red bytes,
    // and each row is padded with zeros to DibRowBytes. bits must hold lines rows of that length.
    // Copying stops at the image's end: 10 lines from scan 95 of a 100-row bitmap copy 5 and
    // return 5.
    const int width = m_surface->Width();
    const int height = m_surface->Height();
    const std::size_t stride = DibRowBytes(width);
    int copied = 0;
    for (int scan = startScan; scan < startScan + lines && scan < height; ++scan, ++copied) {
        const auto* src =
            reinterpret_cast<const QRgb*>(m_surface->image.constScanLine(height - 1 - scan));
        BYTE* dst = bits + stride * static_cast<std::size_t>(copied);
        for (int x = 0; x < width; ++x) {
            // The pixel's low byte is blue, so it is written first.
            dst[3 * x] = static_cast<BYTE>(src[x] & 0xFF);
            dst[3 * x + 1] = static_cast<BYTE>((src[x] >> 8) & 0xFF);
            dst[3 * x + 2] = static_cast<BYTE>((src[x] >> 16) & 0xFF);
        }
        std::memset(dst + 3 * width, 0, stride - 3 * static_cast<std::size_t>(width));
    }
    return copied;
}

// ---- CDC

CDC::CDC() = default;

CDC::~CDC() {
    // A context still sends its drawing to the window when it goes out of scope.
    Present();
}

BOOL CDC::CreateCompatibleDC(CDC*) {
    // A memory context starts with a one-pixel monochrome bitmap, as on the desktop it mimics.
    m_surface = std::make_shared<platform::Surface>(1, 1, true);
    return TRUE;
}

void CDC::AttachWindow(CWnd* pWnd) {
    m_pWnd = pWnd;
    // The context shares the window's store and draws straight into it.
    m_surface = pWnd != nullptr ? pWnd->m_store : nullptr;
}

void CDC::MarkDirty(const CRect& rect) {
    if (rect.IsRectEmpty()) {
        return;
    }
    // The window hears of the change only while the context still draws into its store, not after
    // a bitmap has been selected.
    if (m_pWnd != nullptr && m_surface == m_pWnd->m_store) {
        m_pWnd->NoteDrawn(rect);
    }
    // The list stays at most kMostDirtyRects long: touching areas join, and a full list collapses
    // into one.
    platform::AddDrawnArea(m_dirtyRects, rect, kMostDirtyRects);
}

// Only what was drawn goes to the screen at the next frame.
void CDC::Present() {
    if (m_pWnd != nullptr) {
        for (const CRect& dirty : m_dirtyRects) {
            m_pWnd->PresentRect(dirty);
        }
    }
    m_dirtyRects.clear();
}

CBitmap* CDC::SelectObject(CBitmap* pBitmap) {
    CBitmap* old = m_pBitmap;
    m_pBitmap = pBitmap;
    if (pBitmap != nullptr && pBitmap->GetSurface()) {
        m_surface = pBitmap->GetSurface();
    } else {
        // A null or unloaded bitmap leaves a fresh 1x1 monochrome surface, so later drawing does
        // not reach the bitmap just deselected.
        m_surface = std::make_shared<platform::Surface>(1, 1, true);
    }
    return old;
}

CBrush* CDC::SelectObject(CBrush* pBrush) {
    CBrush* old = m_pBrush;
    m_pBrush = pBrush;
    return old;
}

CFont* CDC::SelectObject(CFont* pFont) {
    CFont* old = m_pFont;
    m_pFont = pFont;
    return old;
}

COLORREF CDC::SetTextColor(COLORREF color) {
    const COLORREF old = m_textColor;
    m_textColor = color;
    return old;
}

COLORREF CDC::SetBkColor(COLORREF color) {
    const COLORREF old = m_bkColor;
    m_bkColor = color;
    return old;
}

int CDC::SetBkMode(int mode) {
    const int old = m_bkMode;
    m_bkMode = mode;
    return old;
}

CRect CDC::ClipRect() const {
    if (!m_surface) {
        return CRect();
    }
    return CRect(0, 0, m_surface->Width(), m_surface->Height());
}

void CDC::FillSolidRect(const CRect& rect, COLORREF color) {
    // Clipping first keeps the scanline writes inside the image.
    const CRect r = rect.Intersect(ClipRect());
    if (r.IsRectEmpty()) {
        return;
    }
    QRgb pixel = ToPixel(color);
    if (m_surface->mono) {
        // On a monochrome surface only pure white stays white; every other colour becomes black.
        pixel = pixel == kWhitePixel ? kWhitePixel : kBlackPixel;
    }
    for (int y = r.top; y < r.bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_surface->image.scanLine(y));
        std::fill(line + r.left, line + r.right, pixel);
    }
    MarkDirty(r);
}

void CDC::DimRect(const CRect& rect) {
    if (!m_surface) {
        return;
    }
    const CRect r = rect.Intersect(ClipRect());
    if (r.IsRectEmpty()) {
        return;
    }
    // Example: 0xFF804020 becomes 0xFF402010, with the alpha byte kept opaque.
    for (int y = r.top; y < r.bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(m_surface->image.scanLine(y));
        for (int x = r.left; x < r.right; ++x) {
            // Each level halved: the top bit of every byte goes, the rest moves down one.
            line[x] = ((line[x] >> 1) & 0x007F7F7Fu) | 0xFF000000u;
        }
    }
    MarkDirty(r);
}

void CDC::FillRect(const CRect& rect, const CBrush* pBrush) {
    // A null brush paints white.
    FillSolidRect(rect, pBrush != nullptr ? pBrush->GetColor() : RGB(255, 255, 255));
}

BOOL CDC::PatBlt(int x, int y, int width, int height, DWORD rop) {
    if (!m_surface) {
        return FALSE;
    }
    const CRect rect(x, y, x + width, y + height);
    switch (rop) {
    case PATCOPY:
        FillSolidRect(rect, m_pBrush != nullptr ? m_pBrush->GetColor() : RGB(255, 255, 255));
        return TRUE;
    case BLACKNESS:
        FillSolidRect(rect, RGB(0, 0, 0));
        return TRUE;
    case WHITENESS:
        FillSolidRect(rect, RGB(255, 255, 255));
        return TRUE;
    default:
        return FALSE;
    }
}

BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* pSrcDC, int xSrc, int ySrc, DWORD rop) {
    if (!m_surface) {
        return FALSE;
    }
    // Pattern operations ignore the source, so they go to PatBlt before the source is checked.
    if (rop == PATCOPY || rop == BLACKNESS || rop == WHITENESS) {
        return PatBlt(x, y, width, height, rop);
    }
    if (pSrcDC == nullptr || !pSrcDC->m_surface) {
        return FALSE;
    }
    const Surface& src = *pSrcDC->m_surface;
    Surface& dst = *m_surface;
    const BlitArea area = ClipBlit({x, y, xSrc, ySrc, width, height}, src, dst);
    const int dx = area.dx;
    const int dy = area.dy;
    const int sx = area.sx;
    const int sy = area.sy;
    const int w = area.w;
    const int h = area.h;
    // A blit clipped away entirely still counts as success.
    if (w <= 0 || h <= 0) {
        return TRUE;
    }
    // Colour to monochrome: the source's background colour becomes white, all else black.
    // Monochrome to colour: white becomes the destination's background colour, black its
    // text colour.
    const bool toMono = dst.mono && !src.mono;
    const bool fromMono = src.mono && !dst.mono;
    // The source's background colour is the key for colour-to-monochrome, compared against source
    // pixels with their alpha byte forced on.
    const QRgb srcKey = ToPixel(pSrcDC->m_bkColor);
    const QRgb monoOne = ToPixel(m_bkColor);
    const QRgb monoZero = ToPixel(m_textColor);
    // Within one surface, a destination below its source is written from the bottom row up, so
    // that every source row is read before a destination row covers it; rows that overlap
    // sideways are read whole before they are written.
    const bool bottomUp = &src == &dst && dy > sy;
    // A plain copy between surfaces of the same kind moves whole rows with memmove, which copes
    // with rows that overlap sideways on one surface.
    if (rop == SRCCOPY && !toMono && !fromMono) {
        const auto bytes = static_cast<std::size_t>(w) * sizeof(QRgb);
        for (int k = 0; k < h; ++k) {
            const int j = bottomUp ? h - 1 - k : k;
            std::memmove(reinterpret_cast<QRgb*>(dst.image.scanLine(dy + j)) + dx,
                         reinterpret_cast<const QRgb*>(src.image.constScanLine(sy + j)) + sx,
                         bytes);
        }
        MarkDirty(CRect(dx, dy, dx + w, dy + h));
        return TRUE;
    }
    std::vector<QRgb> row(static_cast<std::size_t>(w));
    for (int k = 0; k < h; ++k) {
        const int j = bottomUp ? h - 1 - k : k;
        const auto* s = reinterpret_cast<const QRgb*>(src.image.constScanLine(sy + j)) + sx;
        // Each source row is copied aside first, so a destination row overlapping it on the same
        // surface cannot change it mid-row.
        std::memcpy(row.data(), s, row.size() * sizeof(QRgb));
        auto* d = reinterpret_cast<QRgb*>(dst.image.scanLine(dy + j)) + dx;
        for (int i = 0; i < w; ++i) {
            QRgb p = row[static_cast<std::size_t>(i)];
            if (toMono) {
                p = (p | 0xFF000000u) == srcKey ? kWhitePixel : kBlackPixel;
            } else if (fromMono) {
                // Any non-zero colour counts as white and becomes monoOne, the background colour;
                // black becomes monoZero, the text colour.
                p = (p & 0x00FFFFFFu) != 0 ? monoOne : monoZero;
            }
            switch (rop) {
            case SRCCOPY:
                d[i] = p;
                break;
            case SRCINVERT:
                // XOR and AND would change the alpha byte, so it is forced back to opaque; OR of
                // two opaque pixels stays opaque.
                d[i] = (d[i] ^ p) | 0xFF000000u;
                break;
            case SRCAND:
                d[i] = (d[i] & p) | 0xFF000000u;
                break;
            case SRCPAINT:
                d[i] = d[i] | p;
                break;
            default:
                // An unknown operation returns FALSE at the first pixel, before anything is
                // written or marked.
                return FALSE;
            }
        }
    }
    MarkDirty(CRect(dx, dy, dx + w, dy + h));
    return TRUE;
}

BOOL CDC::DrawBitmap(int x, int y, int width, int height, CBitmap* pBitmap) {
    if (pBitmap == nullptr || !pBitmap->IsLoaded()) {
        return FALSE;
    }
    // A temporary memory context lends the bitmap's surface as the source; the old selection is
    // restored before the context goes out of scope.
    CDC memDC;
    memDC.CreateCompatibleDC(this);
    CBitmap* old = memDC.SelectObject(pBitmap);
    const BOOL done = BitBlt(x, y, width, height, &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(old);
    return done;
}

int CDC::DrawText(const std::string& text, CRect* pRect, UINT format) {
    if (!m_surface || pRect == nullptr) {
        return 0;
    }
    const QString qtext = QString::fromUtf8(text.c_str());
    const QFont& font =
        m_pFont != nullptr && m_pFont->Spec() != nullptr ? m_pFont->Spec()->font : DefaultFont();
    const int flags = QtAlignment(format);
    const QRect box(pRect->left, pRect->top, pRect->Width(), pRect->Height());
    // DT_CALCRECT only measures: the rectangle keeps its corner and takes the size the text needs,
    // and nothing is drawn.
    if ((format & DT_CALCRECT) != 0) {
        const QFontMetrics metrics(font);
        const QRect needed = metrics.boundingRect(box, flags, qtext);
        pRect->right = pRect->left + needed.width();
        pRect->bottom = pRect->top + needed.height();
        return needed.height();
    }
    // The background is filled only in OPAQUE mode, and the text is clipped to the box unless
    // DT_NOCLIP is set.
    const QRect drawn = platform::DrawTextStamp(
        m_surface->image, box, flags, qtext, font, ToPixel(m_textColor),
        m_bkMode == OPAQUE ? std::optional<QRgb>(ToPixel(m_bkColor)) : std::nullopt,
        (format & DT_NOCLIP) == 0);
    // The dirty area covers the box and any text drawn past it. The toolkit rectangle's right and
    // bottom are inclusive, hence the + 1 for the exclusive CRect.
    const QRect touched = drawn.united(box);
    MarkDirty(CRect(touched.left(), touched.top(), touched.right() + 1, touched.bottom() + 1));
    return drawn.height();
}

CSize CDC::GetTextExtent(const std::string& text) {
    const QFont& font =
        m_pFont != nullptr && m_pFont->Spec() != nullptr ? m_pFont->Spec()->font : DefaultFont();
    const QFontMetrics metrics(font);
    return CSize(metrics.horizontalAdvance(QString::fromUtf8(text.c_str())), metrics.height());
}

COLORREF CDC::GetPixel(int x, int y) const {
    if (!m_surface || !ClipRect().PtInRect(CPoint(x, y))) {
        return 0xFFFFFFFFu;
    }
    return FromPixel(m_surface->image.pixel(x, y));
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) {
    if (!m_surface || !ClipRect().PtInRect(CPoint(x, y))) {
        return 0xFFFFFFFFu;
    }
    // The colour is written as given, with no monochrome reduction, and the same colour is
    // returned rather than the old one.
    m_surface->image.setPixel(x, y, ToPixel(color));
    MarkDirty(CRect(x, y, x + 1, y + 1));
    return color;
}

BOOL CDC::DrawDib(const CRect& rcDest, const BITMAPINFOHEADER* pbih, const void* pBits,
                  std::size_t cbBits, int xSrc, int ySrc, int dxSrc, int dySrc) {
    platform::PictureRegion region;
    if (!m_surface || rcDest.IsRectEmpty() ||
        !platform::DibRegion(pbih, pBits, cbBits, xSrc, ySrc, dxSrc, dySrc, region)) {
        return FALSE;
    }
    const CRect visible = rcDest.Intersect(ClipRect());
    if (visible.IsRectEmpty()) {
        // A destination lying wholly off the surface is success with nothing drawn.
        return TRUE;
    }
    QImage& image = m_surface->image;
    const platform::PixelTarget target{reinterpret_cast<std::uint32_t*>(image.bits()),
                                       static_cast<std::size_t>(image.bytesPerLine()) / 4};
    const CRect source(region.x, region.y, region.x + region.width, region.y + region.rows);
    const std::shared_ptr<const platform::PreparedStretch> prepared =
        platform::FindPreparedStretch(pBits);
    // A kept stretch is used only when it was made for the same header, bits, source rectangle and
    // destination size. Rows and columns off the surface are skipped by starting at visible:
    // rcDest (-10,0)-(90,50) on a surface 80 wide copies 80 pixels of each kept row, starting 10
    // pixels in.
    if (prepared != nullptr &&
        prepared->Matches(*pbih, pBits, source, CSize(rcDest.Width(), rcDest.Height()))) {
        const std::size_t width = static_cast<std::size_t>(visible.Width());
        for (int y = visible.top; y < visible.bottom; ++y) {
            const std::uint32_t* from = prepared->pixels.data() +
                                        static_cast<std::size_t>(y - rcDest.top) *
                                            static_cast<std::size_t>(rcDest.Width()) +
                                        static_cast<std::size_t>(visible.left - rcDest.left);
            std::memcpy(target.pixels + target.stride * static_cast<std::size_t>(y) +
                            static_cast<std::size_t>(visible.left),
                        from, width * sizeof(std::uint32_t));
        }
    } else {
        if (prepared != nullptr && prepared->pendingBits != nullptr) {
            // The direct stretch reads pBits, so bits that are still pending are first made from
            // their planes.
            platform::MakePendingBits(pBits);
        }
        platform::StretchPicture(region, target, rcDest, visible);
    }
    MarkDirty(visible);
    return TRUE;
}

// ---- window contexts

CClientDC::CClientDC(CWnd* pWnd) {
    AttachWindow(pWnd);
}

CClientDC::~CClientDC() {
    // Present runs here while the object is still a client context; the base destructor's Present
    // then finds the list empty.
    Present();
}

CPaintDC::CPaintDC(CWnd* pWnd) {
    AttachWindow(pWnd);
    if (pWnd != nullptr) {
        const bool erase = pWnd->m_eraseOnPaint;
        // The flags are cleared before WM_ERASEBKGND is sent, so an erase handler that invalidates
        // the window again sets them afresh.
        pWnd->m_invalid = false;
        pWnd->m_eraseOnPaint = false;
        if (erase) {
            // The context itself travels as wParam, so the erase handler draws through it.
            pWnd->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(static_cast<CDC*>(this)));
        }
    }
}

CPaintDC::~CPaintDC() {
    Present();
}
