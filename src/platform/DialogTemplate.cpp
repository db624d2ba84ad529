/*
 * Turns a dialog template's measures into pixels and its items into control objects. Rounding goes
 * through a 64-bit MulDiv, so font heights and rectangles come out at the nearest pixel.
 * NewControl picks the control class of a kind, and CreateControl then checks by dynamic_cast that
 * the object it is handed, new or a member bound by the dialog, is of that class before creating
 * it and filling any list entries.
 */
#include "platform/DialogTemplate.h"

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Edit.h"
#include "platform/IPAddressCtrl.h"
#include "platform/ListBox.h"
#include "platform/ListCtrl.h"
#include "platform/SpinButtonCtrl.h"
#include "platform/Static.h"

namespace {

// A 96 dpi screen at 72 points per inch; a dialog unit is a quarter of the average character width
// across and an eighth of its height down.
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
constexpr int kUnitsAcross = 4;
constexpr int kUnitsDown = 8;

// a * b / c rounded to the nearest, halves away from zero.
int MulDiv(int a, int b, int c) {
    // The product is taken in 64 bits so that it cannot overflow an int. Halves round away from
    // zero: MulDiv(5, 7, 4) is (35 + 2) / 4 = 9, and MulDiv(-5, 7, 4) is (-35 - 2) / 4 = -9, since
    // the division truncates toward zero.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

template <class T> T* As(CWnd& control) {
    return dynamic_cast<T*>(&control);
}

} // namespace

int CDialogTemplate::FontPixelHeight() const {
    // A 9-point font gives (864 + 36) / 72 = 12 pixels, an 8-point font (768 + 36) / 72 = 11.
    return MulDiv(nPointSize, kScreenDpi, kPointsPerInch);
}

CRect CDialogTemplate::MapDialogRect(const CRect& rcUnits, CSize baseUnits) {
    // Each edge is rounded on its own, so a width depends on where it starts: with a base width of
    // 7, two units from x 0 give 4 pixels but from x 1 give 5 - 2 = 3.
    return CRect(MulDiv(rcUnits.left, baseUnits.cx, kUnitsAcross),
                 MulDiv(rcUnits.top, baseUnits.cy, kUnitsDown),
                 MulDiv(rcUnits.right, baseUnits.cx, kUnitsAcross),
                 MulDiv(rcUnits.bottom, baseUnits.cy, kUnitsDown));
}

CRect CDialogTemplate::ItemRect(const Item& item, CSize baseUnits) {
    return MapDialogRect(CRect(item.x, item.y, item.x + item.cx, item.y + item.cy), baseUnits);
}

// Group boxes and buttons share CButton; a group box only gets BS_GROUPBOX when created. Null for
// a value outside the enumerators.
std::unique_ptr<CWnd> CDialogTemplate::NewControl(Kind kind) {
    switch (kind) {
    case Kind::GroupBox:
    case Kind::Button:
        return std::make_unique<CButton>();
    case Kind::Label:
        return std::make_unique<CStatic>();
    case Kind::Edit:
        return std::make_unique<CEdit>();
    case Kind::IPAddress:
        return std::make_unique<CIPAddressCtrl>();
    case Kind::ComboBox:
        return std::make_unique<CComboBox>();
    case Kind::ListBox:
        return std::make_unique<CListBox>();
    case Kind::ListView:
        return std::make_unique<CListCtrl>();
    case Kind::UpDown:
        return std::make_unique<CSpinButtonCtrl>();
    }
    return nullptr;
}

BOOL CDialogTemplate::CreateControl(CWnd& control, const Item& item, const CRect& rect,
                                    CWnd* pParent) {
    switch (item.kind) {
    case Kind::GroupBox:
        // A bound member of the wrong class makes the cast fail, so this returns FALSE and the
        // dialog is not created.
        if (auto* box = As<CButton>(control)) {
            return box->Create(item.strText, item.dwStyle | BS_GROUPBOX, rect, pParent, item.nID);
        }
        return FALSE;
    case Kind::Button:
        if (auto* button = As<CButton>(control)) {
            return button->Create(item.strText, item.dwStyle, rect, pParent, item.nID);
        }
        return FALSE;
    case Kind::Label:
        if (auto* label = As<CStatic>(control)) {
            return label->Create(item.strText, item.dwStyle, rect, pParent, item.nID);
        }
        return FALSE;
    case Kind::Edit:
        if (auto* edit = As<CEdit>(control)) {
            return edit->Create(item.dwStyle, rect, pParent, item.nID);
        }
        return FALSE;
    case Kind::IPAddress:
        if (auto* address = As<CIPAddressCtrl>(control)) {
            return address->Create(item.dwStyle, rect, pParent, item.nID);
        }
        return FALSE;
    case Kind::ComboBox:
        if (auto* combo = As<CComboBox>(control)) {
            // List entries are added only after creation succeeds, in the order the template gives
            // them.
            if (!combo->Create(item.dwStyle, rect, pParent, item.nID)) {
                return FALSE;
            }
            for (const std::string& entry : item.initData) {
                combo->AddString(entry);
            }
            return TRUE;
        }
        return FALSE;
    case Kind::ListBox:
        if (auto* list = As<CListBox>(control)) {
            if (!list->Create(item.dwStyle, rect, pParent, item.nID)) {
                return FALSE;
            }
            for (const std::string& entry : item.initData) {
                list->AddString(entry);
            }
            return TRUE;
        }
        return FALSE;
    case Kind::ListView:
        if (auto* view = As<CListCtrl>(control)) {
            return view->Create(item.dwStyle, rect, pParent, item.nID);
        }
        return FALSE;
    case Kind::UpDown:
        if (auto* spin = As<CSpinButtonCtrl>(control)) {
            return spin->Create(item.dwStyle, rect, pParent, item.nID);
        }
        return FALSE;
    }
    return FALSE;
}
