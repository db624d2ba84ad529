/*
 * Fixed answers for a few colour and size indexes; nothing here reads the toolkit's theme, so
 * these values never change at run time.
 */
#include "platform/SystemMetrics.h"

COLORREF GetSysColor(int nIndex) {
    switch (nIndex) {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_HIGHLIGHT:
        return RGB(10, 36, 106);
    case COLOR_BTNFACE:
        return RGB(212, 208, 200);
    case COLOR_3DLIGHT:
        return RGB(212, 208, 200);
    case COLOR_BTNSHADOW:
        return RGB(128, 128, 128);
    case COLOR_3DDKSHADOW:
        return RGB(64, 64, 64);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    default:
        return RGB(0, 0, 0);
    }
}

int GetSystemMetrics(int nIndex) {
    switch (nIndex) {
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    // This also covers every index that has no case of its own.
    default:
        return 0;
    }
}
