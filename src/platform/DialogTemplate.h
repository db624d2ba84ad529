#pragma once
// A dialog template as data: the dialog's caption, style, size and font, and its controls in tab
// order, each with its kind, id, text, rectangle and style. Sizes and rectangles are in dialog
// units: a quarter of the font's average character width across, an eighth of its height down.

#include "platform/Gdi.h"
#include "platform/Types.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;

// Dialog and window styles a template uses beside those of Wnd.h.
constexpr DWORD DS_MODALFRAME = 0x00000080;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_TABSTOP = 0x00010000;

class CDialogTemplate {
public:
    enum class Kind {
        GroupBox,
        Label,
        Edit,
        IPAddress,
        ComboBox,
        ListBox,
        Button,
        ListView,
        UpDown
    };

    struct Item {
        Kind kind = Kind::Label;
        UINT nID = 0;
        std::string strText;
        // Left, top, width and height in dialog units.
        int x = 0;
        int y = 0;
        int cx = 0;
        int cy = 0;
        DWORD dwStyle = 0;
        // Entries a list or combo box is filled with, in this order.
        std::vector<std::string> initData;
    };

    std::string strCaption;
    DWORD dwStyle = 0;
    int cx = 0;
    int cy = 0;
    std::string strFontFace;
    int nPointSize = 0;
    int nFontWeight = FW_NORMAL;
    std::vector<Item> items;

    // The template font's height in pixels on a 96 dpi screen.
    int FontPixelHeight() const;

    // Dialog units to pixels with the font's average character size, rounded to the nearest.
    static CRect MapDialogRect(const CRect& rcUnits, CSize baseUnits);
    static CRect ItemRect(const Item& item, CSize baseUnits);

    // A control object of the class that stands for the kind.
    static std::unique_ptr<CWnd> NewControl(Kind kind);
    // Creates the control of an item, as a child of the dialog at rect. FALSE when the object is
    // not of the item's kind or the creation fails.
    static BOOL CreateControl(CWnd& control, const Item& item, const CRect& rect, CWnd* pParent);
};
