/*
 * Wraps a Qt printer and painter behind a device-context interface for the default printer.
 * CreateDefaultPrinterDC makes the printer, StartDoc begins a painter on it, StartPage counts
 * pages and asks for a new sheet after the first, and EndDoc ends the painter; drawing needs the
 * painter active between StartDoc and EndDoc. All state lives in one PrinterState, which DeleteDC
 * clears painter first, and the destructor calls DeleteDC.
 */
#include "platform/PrinterDC.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

// The printer exists from CreateDefaultPrinterDC until DeleteDC; the painter exists only while a
// document is open, and its presence makes StartDoc refuse a second document.
struct PrinterState {
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
    // Pages started in the current document; the first StartPage draws on the sheet the document
    // began on.
    int pages = 0;
};

} // namespace platform

CPrinterDC::CPrinterDC() : m_state(std::make_unique<platform::PrinterState>()) {}

CPrinterDC::~CPrinterDC() {
    DeleteDC();
}

BOOL CPrinterDC::CreateDefaultPrinterDC() {
    DeleteDC();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return FALSE;
    }
    m_state->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Device coordinates count from the corner of the sheet, not of the printable area.
    m_state->printer->setFullPage(true);
    return TRUE;
}

void CPrinterDC::DeleteDC() {
    // The painter is ended before either object is released, since it draws on the printer.
    if (m_state->painter && m_state->painter->isActive()) {
        m_state->painter->end();
    }
    m_state->painter.reset();
    m_state->printer.reset();
    m_state->pages = 0;
}

int CPrinterDC::GetDeviceCaps(int index) const {
    if (!m_state->printer) {
        return 0;
    }
    const int dpi = m_state->printer->resolution();
    // The full sheet in printer pixels at the printer's own resolution, so PHYSICALWIDTH and
    // PHYSICALHEIGHT are in the same units as LOGPIXELSX.
    const QRect paper = m_state->printer->pageLayout().fullRectPixels(dpi);
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return dpi;
    case PHYSICALWIDTH:
        return paper.width();
    case PHYSICALHEIGHT:
        return paper.height();
    default:
        return 0;
    }
}

int CPrinterDC::StartDoc(const char* docName) {
    if (!m_state->printer || m_state->painter) {
        return -1;
    }
    m_state->printer->setDocName(QString::fromUtf8(docName != nullptr ? docName : ""));
    m_state->painter = std::make_unique<QPainter>();
    // A painter that fails to begin is dropped, so a later StartDoc can try again.
    if (!m_state->painter->begin(m_state->printer.get())) {
        m_state->painter.reset();
        return -1;
    }
    m_state->pages = 0;
    return 1;
}

int CPrinterDC::StartPage() {
    if (!m_state->painter || !m_state->painter->isActive()) {
        return 0;
    }
    // The document starts on its first page; later pages need a new sheet.
    if (m_state->pages > 0 && !m_state->printer->newPage()) {
        return 0;
    }
    ++m_state->pages;
    return 1;
}

int CPrinterDC::EndPage() {
    return m_state->painter && m_state->painter->isActive() ? 1 : 0;
}

int CPrinterDC::EndDoc() {
    if (!m_state->painter || !m_state->painter->isActive()) {
        return 0;
    }
    const bool ok = m_state->painter->end();
    m_state->painter.reset();
    return ok ? 1 : 0;
}

int CPrinterDC::AbortDoc() {
    if (m_state->printer) {
        m_state->printer->abort();
    }
    m_state->painter.reset();
    return 1;
}

int CPrinterDC::StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                              int ySrc, int srcWidth, int srcHeight, const void* bits,
                              const BITMAPINFOHEADER* pbih) {
    // Only 24-bit pictures with positive width and height are drawn; a negative height is refused.
    if (!m_state->painter || !m_state->painter->isActive() || bits == nullptr || pbih == nullptr ||
        pbih->biBitCount != 24 || pbih->biWidth <= 0 || pbih->biHeight <= 0) {
        return 0;
    }
    const int width = pbih->biWidth;
    const int height = pbih->biHeight;
    const auto stride = static_cast<qsizetype>(DibRowBytes(width));
    // Stored bottom-up as blue, green, red: wrap the rows as they lie and turn them over.
    const QImage stored(static_cast<const uchar*>(bits), width, height, stride,
                        QImage::Format_BGR888);
    // mirrored makes a new image with the top row first, so the source rectangle is taken in that
    // turned image, counting from its top row.
    const QImage picture = stored.mirrored(false, true);
    m_state->painter->drawImage(QRect(xDest, yDest, destWidth, destHeight), picture,
                                QRect(xSrc, ySrc, srcWidth, srcHeight));
    // The source height is reported as the number of lines drawn.
    return srcHeight;
}
