// The archive window's snapshot and print keys: the picture area as drawn, with camera
// captions, into a JPEG file in the record folder or onto the default printer.
#include "archive/ArchiveDlg.h"

#include "codec/Imagecodec.h"
#include "platform/MessageBox.h"
#include "platform/MessageLoop.h"
#include "platform/PrinterDC.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kSnapWidth = 740;
constexpr int kSnapHeight = 560;
constexpr int kSnapQuality = 80;
constexpr std::int64_t kTickModulo = 100000;
constexpr COLORREF kCaptionColour = RGB(255, 0, 0);
constexpr UINT kCaptionFormat = DT_SINGLELINE;
constexpr const char* kDocName = "Record Image";
// What is printed of the captured area: the panes within their frames. The skin to their right
// and below them would print as dark strips along the picture's edges.
constexpr CRect kPrintedPanes{14, 19, 744, 574};
constexpr const char* kNoPrinterText = "No Printer Driver is installed";
constexpr const char* kCaption = "Tavorin";

struct Caption {
    const char* text;
    CRect rect;
};

// Quad captions in picture-area coordinates for the file, in window coordinates for print.
constexpr Caption kSaveQuadCaptions[CArchiveDlg::kChannelCount] = {{"CAM1", {170, 255, 335, 280}},
                                                                   {"CAM2", {535, 255, 740, 280}},
                                                                   {"CAM3", {170, 535, 335, 580}},
                                                                   {"CAM4", {535, 535, 740, 580}}};
constexpr CRect kSaveSingleRect{340, 535, 600, 555};
constexpr Caption kPrintQuadCaptions[CArchiveDlg::kChannelCount] = {{"CAM1", {170, 275, 340, 300}},
                                                                    {"CAM2", {535, 275, 760, 300}},
                                                                    {"CAM3", {170, 555, 340, 590}},
                                                                    {"CAM4", {535, 555, 760, 590}}};
constexpr CRect kPrintSingleRect{340, 555, 600, 575};

BITMAPINFOHEADER SnapshotHeader() {
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof(BITMAPINFOHEADER);
    bih.biWidth = kSnapWidth;
    bih.biHeight = kSnapHeight;
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    return bih;
}

void DrawCaption(CDC& dc, const std::string& text, CRect rect) {
    dc.DrawText(text, &rect, kCaptionFormat);
}

// Red captions on a transparent background: the four cameras, or the one shown.
void DrawCaptions(CDC& dc, BYTE bySelChannel, const Caption (&quad)[CArchiveDlg::kChannelCount],
                  const CRect& single, const char* singleFormat) {
    dc.SetTextColor(kCaptionColour);
    dc.SetBkMode(TRANSPARENT);
    if (bySelChannel == CArchiveDlg::kAllChannels) {
        for (const Caption& caption : quad) {
            DrawCaption(dc, caption.text, caption.rect);
        }
        return;
    }
    char text[16];
    std::snprintf(text, sizeof(text), singleFormat, bySelChannel + 1);
    DrawCaption(dc, text, single);
}

// One "/" between folder and file, whatever the folder ends with.
std::string SnapshotFileName(std::string folder, BYTE bySelChannel, const std::string& timeText,
                             std::int64_t tick) {
    while (!folder.empty() && folder.back() == '/') {
        folder.pop_back();
    }
    const int camera = bySelChannel == CArchiveDlg::kAllChannels ? 0 : bySelChannel + 1;
    char name[64];
    std::snprintf(name, sizeof(name), "/CAM%d_%s_%05d.jpg", camera, timeText.c_str(),
                  static_cast<int>(tick % kTickModulo));
    return folder + name;
}

} // namespace

void CArchiveDlg::OnSave() {
    CClientDC dcWindow(this);
    if (!dcWindow.IsValid()) {
        return;
    }
    CDC dcMem;
    CBitmap bitmap;
    if (!dcMem.CreateCompatibleDC(&dcWindow) ||
        !bitmap.CreateCompatibleBitmap(kSnapWidth, kSnapHeight)) {
        return;
    }
    CBitmap* pOldBitmap = dcMem.SelectObject(&bitmap);
    dcMem.BitBlt(0, 0, kSnapWidth, kSnapHeight, &dcWindow, kPictureArea.left, kPictureArea.top,
                 SRCCOPY);
    DrawCaptions(dcMem, m_bySelChannel, kSaveQuadCaptions, kSaveSingleRect, "CAM%d ");

    const BITMAPINFOHEADER bih = SnapshotHeader();
    const std::size_t stride = DibRowBytes(bih.biWidth);
    std::vector<BYTE> bits(stride * kSnapHeight);
    bitmap.GetDIBits(0, kSnapHeight, bits.data());
    dcMem.SelectObject(pOldBitmap);

    const std::string folder = RecordFolder();
    const std::string fileName = SnapshotFileName(folder, m_bySelChannel, GetPictureTimeText(),
                                                  platform::MessageLoop::Instance().Now());

    // Top row first, each row without its padding, as the encoder takes it.
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(kSnapWidth);
    std::vector<BYTE> rows(rowBytes * kSnapHeight);
    for (int y = 0; y < kSnapHeight; ++y) {
        const BYTE* src = bits.data() + stride * static_cast<std::size_t>(kSnapHeight - 1 - y);
        std::copy(src, src + rowBytes, rows.data() + rowBytes * static_cast<std::size_t>(y));
    }
    CJpegFrame encoder;
    if (!encoder.WriteJpegFile(fileName.c_str(), rows.data(), kSnapWidth, kSnapHeight,
                               kSnapQuality)) {
        // A picture that silently fails to land is evidence lost: say where it should have gone.
        const std::string where = fileName.substr(0, fileName.rfind('/') + 1);
        MessageBox(this, "Could not save the picture in " + where, kCaption, MB_OK | MB_ICONERROR);
    }
}

void CArchiveDlg::OnPrint() {
    CClientDC dcWindow(this);
    if (!dcWindow.IsValid()) {
        return;
    }
    CDC dcMem;
    CBitmap bitmap;
    if (!dcMem.CreateCompatibleDC(&dcWindow) ||
        !bitmap.CreateCompatibleBitmap(kSnapWidth, kSnapHeight)) {
        return;
    }
    CBitmap* pOldBitmap = dcMem.SelectObject(&bitmap);
    // On the window itself: the captions stay on screen until the next paint.
    DrawCaptions(dcWindow, m_bySelChannel, kPrintQuadCaptions, kPrintSingleRect, "CAM%d");
    dcMem.BitBlt(0, 0, kSnapWidth, kSnapHeight, &dcWindow, kPictureArea.left, kPictureArea.top,
                 SRCCOPY);
    const BITMAPINFOHEADER bih = SnapshotHeader();
    std::vector<BYTE> bits(DibRowBytes(bih.biWidth) * kSnapHeight);
    bitmap.GetDIBits(0, kSnapHeight, bits.data());

    CPrinterDC dcPrinter;
    if (!dcPrinter.CreateDefaultPrinterDC()) {
        MessageBox(this, kNoPrinterText, kCaption, MB_OK);
    } else {
        const int dx = dcPrinter.GetDeviceCaps(LOGPIXELSX);
        const int dy = dcPrinter.GetDeviceCaps(LOGPIXELSY);
        const int pw = dcPrinter.GetDeviceCaps(PHYSICALWIDTH);
        const int w = pw - 2 * dx - dx / 2;
        const int h = (3 * w) / 4;
        if (dcPrinter.StartDoc(kDocName) <= 0) {
            dcPrinter.AbortDoc();
        } else {
            if (dcPrinter.StartPage() > 0) {
                dcPrinter.StretchDIBits(
                    dx, dy, w, h, kPrintedPanes.left - CArchiveDlg::kPictureArea.left,
                    kPrintedPanes.top - CArchiveDlg::kPictureArea.top, kPrintedPanes.Width(),
                    kPrintedPanes.Height(), bits.data(), &bih);
                dcPrinter.EndPage();
            }
            dcPrinter.EndDoc();
        }
        dcPrinter.DeleteDC();
    }
    dcMem.SelectObject(pOldBitmap);
}
