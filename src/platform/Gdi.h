#pragma once
// Drawing objects and the device context. Every window with its own painting keeps a 32-bit
// backing store; a device context draws into such a store or into a bitmap selected into a
// memory context.

#include "platform/Types.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CWnd;

namespace platform {
struct Surface;
struct FontSpec;
} // namespace platform

// Raster operations.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// DrawText formats.
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;

// Font weights.
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

class CBrush {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) : m_color(color), m_created(true) {}
    COLORREF GetColor() const { return m_color; }
    BOOL IsCreated() const { return m_created; }

private:
    COLORREF m_color = RGB(255, 255, 255);
    bool m_created = false;
};

class CFont {
public:
    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Height and width in pixels (0 width: the face's natural width), weight 400 or 700, face
    // name; faces missing on this desktop fall back to the closest bold sans.
    BOOL CreateFont(int nHeight, int nWidth, int nWeight, const char* faceName);
    // The desktop's default user-interface font.
    BOOL CreateDefaultGuiFont();
    BOOL IsCreated() const { return m_spec != nullptr; }
    const platform::FontSpec* Spec() const { return m_spec.get(); }
    // Average character width and height, as dialog-unit conversion needs them.
    CSize GetAverageCharSize() const;

private:
    std::unique_ptr<platform::FontSpec> m_spec;
};

class CBitmap {
public:
    CBitmap();
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // A bitmap resource of the program, by resource number.
    BOOL LoadBitmap(UINT nResourceId);
    // A bitmap file (BMP, PNG) from disk.
    BOOL LoadFromFile(const std::string& path);
    // bitsPerPixel 1 gives a monochrome bitmap; anything else a colour one. Contents black.
    BOOL CreateBitmap(int width, int height, UINT bitsPerPixel);
    BOOL CreateCompatibleBitmap(int width, int height) { return CreateBitmap(width, height, 32); }
    void DeleteObject();

    BOOL IsLoaded() const { return m_surface != nullptr; }
    CSize GetSize() const;
    COLORREF GetPixel(int x, int y) const;
    // Copies `lines` rows from row `startScan` counted from the bottom into bits as a 24-bit
    // bottom-up picture (blue, green, red; rows padded to four bytes). Returns the rows copied.
    int GetDIBits(int startScan, int lines, BYTE* bits) const;
    const std::shared_ptr<platform::Surface>& GetSurface() const { return m_surface; }

private:
    std::shared_ptr<platform::Surface> m_surface;
};

class CDC {
public:
    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // A memory context with nothing selected; select a bitmap to draw into it.
    BOOL CreateCompatibleDC(CDC* pDC);
    BOOL IsValid() const { return m_surface != nullptr; }

    CBitmap* SelectObject(CBitmap* pBitmap);
    CBrush* SelectObject(CBrush* pBrush);
    CFont* SelectObject(CFont* pFont);

    COLORREF SetTextColor(COLORREF color);
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_bkColor; }
    COLORREF GetTextColor() const { return m_textColor; }
    int SetBkMode(int mode);

    void FillSolidRect(const CRect& rect, COLORREF color);
    void FillRect(const CRect& rect, const CBrush* pBrush);
    // Darkens what is drawn there to half its brightness.
    void DimRect(const CRect& rect);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL BitBlt(int x, int y, int width, int height, CDC* pSrcDC, int xSrc, int ySrc, DWORD rop);
    // Copies width x height from the bitmap's top-left corner to (x, y) through a memory
    // context selected with it, as SRCCOPY.
    BOOL DrawBitmap(int x, int y, int width, int height, CBitmap* pBitmap);

    // Text in the selected font and colours; returns the height of the text drawn.
    int DrawText(const std::string& text, CRect* pRect, UINT format);
    CSize GetTextExtent(const std::string& text);

    COLORREF GetPixel(int x, int y) const;
    COLORREF SetPixel(int x, int y, COLORREF color);

    // Stretches the source rectangle (origin at the picture's upper-left corner) of a 24- or
    // 32-bit picture into rcDest, averaging where it shrinks and interpolating where it grows.
    // Source coordinates outside the picture are clipped. cbBits is the size of the buffer at
    // pBits: a picture whose rows it cannot hold is refused.
    BOOL DrawDib(const CRect& rcDest, const BITMAPINFOHEADER* pbih, const void* pBits,
                 std::size_t cbBits, int xSrc, int ySrc, int dxSrc, int dySrc);

protected:
    // Window contexts: draw into the window's backing store and present it when released.
    void AttachWindow(CWnd* pWnd);
    void Present();

private:
    CRect ClipRect() const;
    void MarkDirty(const CRect& rect);
    std::shared_ptr<platform::Surface> m_surface;
    CWnd* m_pWnd = nullptr;
    CBitmap* m_pBitmap = nullptr;
    CBrush* m_pBrush = nullptr;
    CFont* m_pFont = nullptr;
    COLORREF m_textColor = RGB(0, 0, 0);
    COLORREF m_bkColor = RGB(255, 255, 255);
    int m_bkMode = OPAQUE;
    static constexpr std::size_t kMostDirtyRects = 4; // beyond that, one rectangle holds them
    std::vector<CRect> m_dirtyRects;                  // drawn since the last presentation
};

// A context on a window's client area outside painting: what it draws reaches the screen at
// the next frame.
class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;
};

// The context a paint handler draws with.
class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
};
