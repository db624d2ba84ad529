#include "platform/PrinterDC.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

CPrinterDC::CPrinterDC() = default;

CPrinterDC::~CPrinterDC() {
    DeleteDC();
}

BOOL CPrinterDC::HasDefaultPrinter() {
    return QPrinterInfo::defaultPrinter().isNull() ? FALSE : TRUE;
}

BOOL CPrinterDC::CreateDefaultPrinterDC() {
    DeleteDC();
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return FALSE;
    }
    m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // Device coordinates count from the corner of the sheet, not of the printable area.
    m_printer->setFullPage(true);
    return TRUE;
}

void CPrinterDC::DeleteDC() {
    if (m_painter && m_painter->isActive()) {
        m_painter->end();
    }
    m_painter.reset();
    m_printer.reset();
    m_nPages = 0;
}

int CPrinterDC::GetDeviceCaps(int index) const {
    if (!m_printer) {
        return 0;
    }
    const int dpi = m_printer->resolution();
    const QRect paper = m_printer->pageLayout().fullRectPixels(dpi);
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
    if (!m_printer || m_painter) {
        return -1;
    }
    m_printer->setDocName(QString::fromUtf8(docName != nullptr ? docName : ""));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        m_painter.reset();
        return -1;
    }
    m_nPages = 0;
    return 1;
}

int CPrinterDC::StartPage() {
    if (!m_painter || !m_painter->isActive()) {
        return 0;
    }
    // The document starts on its first page; later pages need a new sheet.
    if (m_nPages > 0 && !m_printer->newPage()) {
        return 0;
    }
    ++m_nPages;
    return 1;
}

int CPrinterDC::EndPage() {
    return m_painter && m_painter->isActive() ? 1 : 0;
}

int CPrinterDC::EndDoc() {
    if (!m_painter || !m_painter->isActive()) {
        return 0;
    }
    const bool ok = m_painter->end();
    m_painter.reset();
    return ok ? 1 : 0;
}

int CPrinterDC::AbortDoc() {
    if (m_printer) {
        m_printer->abort();
    }
    m_painter.reset();
    return 1;
}

int CPrinterDC::StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc,
                              int ySrc, int srcWidth, int srcHeight, const void* bits,
                              const BITMAPINFOHEADER* pbih) {
    if (!m_painter || !m_painter->isActive() || bits == nullptr || pbih == nullptr ||
        pbih->biBitCount != 24 || pbih->biWidth <= 0 || pbih->biHeight <= 0) {
        return 0;
    }
    const int width = pbih->biWidth;
    const int height = pbih->biHeight;
    const auto stride = static_cast<qsizetype>(DibRowBytes(width));
    // Stored bottom-up as blue, green, red: wrap the rows as they lie and turn them over.
    const QImage stored(static_cast<const uchar*>(bits), width, height, stride,
                        QImage::Format_BGR888);
    const QImage picture = stored.mirrored(false, true);
    m_painter->drawImage(QRect(xDest, yDest, destWidth, destHeight), picture,
                         QRect(xSrc, ySrc, srcWidth, srcHeight));
    return srcHeight;
}
