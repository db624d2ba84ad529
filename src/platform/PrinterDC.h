#pragma once
// A device context on the desktop's default printer (the print service's default queue). One
// document of pages; device units are the printer's pixels, with the origin at the physical
// corner of the page.

#include "platform/Types.h"

#include <memory>

namespace platform {
struct PrinterState;
} // namespace platform

// Device capabilities.
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int PHYSICALWIDTH = 110;
constexpr int PHYSICALHEIGHT = 111;

class CPrinterDC {
public:
    CPrinterDC();
    ~CPrinterDC();
    CPrinterDC(const CPrinterDC&) = delete;
    CPrinterDC& operator=(const CPrinterDC&) = delete;

    // The context on the default printer; FALSE when there is none.
    BOOL CreateDefaultPrinterDC();
    void DeleteDC();

    int GetDeviceCaps(int index) const;

    // Positive on success.
    int StartDoc(const char* docName);
    int StartPage();
    int EndPage();
    int EndDoc();
    int AbortDoc();

    // Stretches the source rectangle of a bottom-up 24-bit picture onto the destination.
    int StretchDIBits(int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc,
                      int srcWidth, int srcHeight, const void* bits, const BITMAPINFOHEADER* pbih);

private:
    std::unique_ptr<platform::PrinterState> m_state;
};
