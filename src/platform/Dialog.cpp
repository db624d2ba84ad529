/*
 * Runs a modal dialog from its size and placement to its result. DoModal centres the window on its
 * owner or the screen, creates it and, when there is a template, builds the template's controls
 * before OnInitDialog pushes the members into them. CreateTemplateControls first runs a
 * binding-only data exchange so that DDX_Control members take the place of the controls the dialog
 * would otherwise create and own. DoModal then loops until EndDialog clears m_running, and returns
 * the m_result it left. Under virtual time the loop is replaced by one call of the modal hook.
 */
#include "platform/Dialog.h"

#include "platform/Button.h"
#include "platform/DataExchange.h"
#include "platform/DialogTemplate.h"
#include "platform/MessageLoop.h"
#include "platform/NativeWidget.h"
#include "platform/Surface.h"
#include "platform/WindowImage.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace {

// The desktop's face colour behind dialog controls, and the edges of a frame drawn without a
// caption.
constexpr COLORREF kFaceColor = RGB(240, 240, 240);
constexpr COLORREF kFrameLight = RGB(255, 255, 255);
constexpr COLORREF kFrameShadow = RGB(160, 160, 160);
constexpr COLORREF kFrameDark = RGB(105, 105, 105);
// Pixels kept between a widened label and the control to its right.
constexpr int kLabelGap = 2;

// A function-local static, built on first use; SetModalHook replaces it, and while it is empty
// DoModal calls no hook.
platform::ModalHook& Hook() {
    static platform::ModalHook hook;
    return hook;
}

} // namespace

namespace platform {

void SetModalHook(ModalHook hook) {
    Hook() = std::move(hook);
}

} // namespace platform

CDialog::~CDialog() = default;

// Template units become pixels through the font's average character size: with base units of 7 by
// 16, a 200 by 100 template gives MulDiv(200, 7, 4) = 350 by MulDiv(100, 16, 8) = 200. Without a
// template the size is a fixed 300 by 200 pixels.
CSize CDialog::GetDialogSize() const {
    if (const CDialogTemplate* dlgTemplate = GetTemplate()) {
        CFont font;
        font.CreateFont(dlgTemplate->FontPixelHeight(), 0, dlgTemplate->nFontWeight,
                        dlgTemplate->strFontFace.c_str());
        const CRect rect = CDialogTemplate::MapDialogRect(
            CRect(0, 0, dlgTemplate->cx, dlgTemplate->cy), font.GetAverageCharSize());
        return CSize(rect.Width(), rect.Height());
    }
    return CSize(300, 200);
}

// A missing template and an empty caption both fall back to the fixed default title.
std::string CDialog::GetDialogTitle() const {
    const CDialogTemplate* dlgTemplate = GetTemplate();
    if (dlgTemplate != nullptr && !dlgTemplate->strCaption.empty()) {
        return dlgTemplate->strCaption;
    }
    return "Tavorin";
}

int CDialog::DoModal() {
    const CSize size = GetDialogSize();
    CRect owner;
    // Centred on the owner's window rectangle when it exists, else on the screen: a 350-pixel
    // dialog on a 1000-pixel owner at 0 gets x = (1000 - 350) / 2 = 325. A dialog larger than its
    // owner gets a position left of or above it.
    if (m_pParentWnd != nullptr && m_pParentWnd->IsCreated()) {
        m_pParentWnd->GetWindowRect(&owner);
    } else {
        const CSize screen = GetScreenSize();
        owner = CRect(0, 0, screen.cx, screen.cy);
    }
    const int x = owner.left + (owner.Width() - size.cx) / 2;
    const int y = owner.top + (owner.Height() - size.cy) / 2;
    SetBackgroundColor(kFaceColor);
    const CRect rect(x, y, x + size.cx, y + size.cy);
    if (!Create(WS_POPUP, rect, nullptr, m_nTemplateId, GetDialogTitle())) {
        return -1;
    }
    if (const CDialogTemplate* dlgTemplate = GetTemplate()) {
        // A caption without buttons, or no frame of the desktop's at all.
        platform::WidgetOf(this)->setWindowFlags((dlgTemplate->dwStyle & WS_CAPTION) == WS_CAPTION
                                                     ? Qt::Dialog | Qt::CustomizeWindowHint |
                                                           Qt::WindowTitleHint
                                                     : Qt::Dialog | Qt::FramelessWindowHint);
        // Puts the window back at the centred rectangle after its window flags have changed.
        MoveWindow(rect, FALSE);
        // A failed control leaves the window and the controls made so far; both are torn down
        // here, and the result is -1 as for a failed Create.
        if (!CreateTemplateControls(*dlgTemplate)) {
            DestroyWindow();
            m_ownedControls.clear();
            return -1;
        }
    }
    // The result starts as IDCANCEL so that a run ending without EndDialog reports a cancel.
    // m_running is set before OnInitDialog, so an EndDialog called there ends the dialog before it
    // waits for anything.
    m_result = IDCANCEL;
    m_running = true;
    if (OnInitDialog()) {
        FocusFirstTabStop();
    }
    if (platform::WidgetOf(this) != nullptr) {
        platform::WidgetOf(this)->setWindowModality(Qt::ApplicationModal);
    }
    ShowWindow(SW_SHOW);
    platform::MessageLoop& loop = platform::MessageLoop::Instance();
    // Pending messages run before and after the hook; the hook runs only if the dialog is still
    // running, and m_running is then cleared whatever the hook did.
    if (loop.IsVirtualTime()) {
        loop.ProcessPending();
        if (m_running && Hook()) {
            Hook()(*this);
            loop.ProcessPending();
        }
        m_running = false;
    } else {
        // EndDialog is reached from a handler run inside processEvents, so the test sees m_running
        // cleared once that event returns.
        QEventLoop nested;
        while (m_running) {
            nested.processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    // The window goes before the controls it owns are freed; bound controls belong to the derived
    // dialog, so only the pointers to them are dropped.
    DestroyWindow();
    m_ownedControls.clear();
    m_boundControls.clear();
    return m_result;
}

BOOL CDialog::CreateTemplateControls(const CDialogTemplate& dlgTemplate) {
    m_fontDialog.CreateFont(dlgTemplate.FontPixelHeight(), 0, dlgTemplate.nFontWeight,
                            dlgTemplate.strFontFace.c_str());
    m_baseUnits = m_fontDialog.GetAverageCharSize();
    // The toolkit font is set on the dialog's widget before its children exist, so each control
    // takes it on.
    CWnd::SetFont(&m_fontDialog, FALSE);
    // Every toolkit control inherits the dialog's font.
    platform::WidgetOf(this)->setFont(m_fontDialog.Spec()->font);

    // In the binding run IsExchanging is FALSE, so the dialog's DoDataExchange only reports its
    // DDX_Control members through BindControl, before any control exists.
    m_boundControls.clear();
    CDataExchange collect(this, FALSE, TRUE);
    DoDataExchange(&collect);

    for (std::size_t nItem = 0; nItem < dlgTemplate.items.size(); ++nItem) {
        const CDialogTemplate::Item& item = dlgTemplate.items[nItem];
        CRect rect = CDialogTemplate::ItemRect(item, m_baseUnits);
        if (item.kind == CDialogTemplate::Kind::Label) {
            rect = FitLabel(dlgTemplate, nItem, rect);
        }
        // The first binding with the item's id is used; an item that no member binds gets a new
        // control of its kind, owned by the dialog.
        const auto bound =
            std::find_if(m_boundControls.begin(), m_boundControls.end(),
                         [&item](const std::pair<UINT, CWnd*>& b) { return b.first == item.nID; });
        CWnd* pControl = nullptr;
        if (bound != m_boundControls.end()) {
            pControl = bound->second;
        } else {
            m_ownedControls.push_back(CDialogTemplate::NewControl(item.kind));
            pControl = m_ownedControls.back().get();
        }
        // Creation stops at the first failing item, and the controls made so far stay for DoModal
        // to destroy.
        if (!CDialogTemplate::CreateControl(*pControl, item, rect, this)) {
            return FALSE;
        }
        pControl->CWnd::SetFont(&m_fontDialog, FALSE);
        // A toolkit child shows with its parent unless it was hidden itself.
        if ((item.dwStyle & WS_VISIBLE) == 0) {
            pControl->ShowWindow(SW_HIDE);
        }
    }
    return TRUE;
}

// A label keeps its text on one line when it is wider than the template allows, as far as the
// nearest control to its right leaves room.
CRect CDialog::FitLabel(const CDialogTemplate& dlgTemplate, std::size_t nItem,
                        const CRect& rect) const {
    // Widened only when the text, measured in the dialog's font, is wider than the template's
    // rectangle. The new right edge is the least of the text's end, the client's right edge less
    // the gap, and the left edge less the gap of each control on the same row starting at or right
    // of the label's right edge. Label 10..60 with text 90 wide: 100, then a control at 80 gives
    // 78, a client right of 300 gives 298, so the result is 78.
    const int textWidth =
        QFontMetrics(m_fontDialog.Spec()->font)
            .horizontalAdvance(QString::fromStdString(dlgTemplate.items[nItem].strText));
    if (textWidth <= rect.Width()) {
        return rect;
    }
    int right = rect.left + textWidth;
    const CRect client =
        CDialogTemplate::MapDialogRect(CRect(0, 0, dlgTemplate.cx, dlgTemplate.cy), m_baseUnits);
    right = std::min(right, client.right - kLabelGap);
    for (std::size_t nOther = 0; nOther < dlgTemplate.items.size(); ++nOther) {
        const CDialogTemplate::Item& other = dlgTemplate.items[nOther];
        // Group boxes never limit the width.
        if (nOther == nItem || other.kind == CDialogTemplate::Kind::GroupBox) {
            continue;
        }
        const CRect otherRect = CDialogTemplate::ItemRect(other, m_baseUnits);
        // Rows overlap only when the spans share a pixel; a control whose top equals the label's
        // bottom is on another row.
        const bool sameRow = otherRect.top < rect.bottom && otherRect.bottom > rect.top;
        if (sameRow && otherRect.left >= rect.right) {
            right = std::min(right, otherRect.left - kLabelGap);
        }
    }
    // The max keeps the template's width when every limit falls left of it.
    return CRect(rect.left, rect.top, std::max(rect.right, right), rect.bottom);
}

void CDialog::CheckDlgButton(UINT nIDButton, int nCheck) {
    // Ids that are missing or not buttons are ignored; IsDlgButtonChecked reports them as
    // BST_UNCHECKED.
    if (auto* button = dynamic_cast<CButton*>(GetDlgItem(nIDButton))) {
        button->SetCheck(nCheck);
    }
}

int CDialog::IsDlgButtonChecked(UINT nIDButton) const {
    const auto* button = dynamic_cast<const CButton*>(GetDlgItem(nIDButton));
    return button != nullptr ? button->GetCheck() : BST_UNCHECKED;
}

// Appends, so the first binding of a repeated id is the one CreateTemplateControls uses; that
// method clears the list before each binding run.
void CDialog::BindControl(UINT nIDC, CWnd& rControl) {
    m_boundControls.emplace_back(nIDC, &rControl);
}

CRect CDialog::MapDialogRect(const CRect& rcUnits) const {
    return CDialogTemplate::MapDialogRect(rcUnits, m_baseUnits);
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

// A new exchange each call; a failed check skips every later binding of the run, whose members
// keep their values.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    return exchange.IsFailed() ? FALSE : TRUE;
}

// The dialog stays open when validation fails; the failed control has been given the focus.
void CDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::EndDialog(int nResult) {
    m_result = nResult;
    m_running = false;
}

// Only button clicks are handled; any other notification returns FALSE.
BOOL CDialog::OnCommand(WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) != BN_CLICKED) {
        return FALSE;
    }
    switch (LOWORD(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        OnCancel();
        return TRUE;
    default:
        return FALSE;
    }
}

void CDialog::OnKeyDown(UINT nChar, UINT, UINT) {
    if (nChar == VK_ESCAPE) {
        OnCancel();
    } else if (nChar == VK_RETURN) {
        // The default button's click takes the path of its own command, so Enter on it reaches
        // OnOK only through OnCommand; without a default button OnOK is called directly.
        if (CButton* pDefault = GetDefaultButton()) {
            pDefault->Click();
        } else {
            OnOK();
        }
    }
}

// The first button of the template whose type is BS_DEFPUSHBUTTON; null when there is no template
// or that id's control is not a CButton.
CButton* CDialog::GetDefaultButton() const {
    const CDialogTemplate* dlgTemplate = GetTemplate();
    if (dlgTemplate == nullptr) {
        return nullptr;
    }
    for (const CDialogTemplate::Item& item : dlgTemplate->items) {
        if (item.kind == CDialogTemplate::Kind::Button &&
            (item.dwStyle & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
            return dynamic_cast<CButton*>(GetDlgItem(item.nID));
        }
    }
    return nullptr;
}

// Tested against the template's styles for tab stop and visibility, but against the control's
// current enabled state; the first item passing all three gets the focus.
void CDialog::FocusFirstTabStop() {
    const CDialogTemplate* dlgTemplate = GetTemplate();
    if (dlgTemplate == nullptr) {
        return;
    }
    for (const CDialogTemplate::Item& item : dlgTemplate->items) {
        CWnd* pCtrl = (item.dwStyle & WS_TABSTOP) != 0 ? GetDlgItem(item.nID) : nullptr;
        if (pCtrl != nullptr && pCtrl->IsWindowEnabled() && (item.dwStyle & WS_VISIBLE) != 0) {
            GotoDlgCtrl(pCtrl);
            return;
        }
    }
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl == nullptr || platform::WidgetOf(pWndCtrl) == nullptr) {
        return;
    }
    platform::WidgetOf(pWndCtrl)->setFocus(Qt::TabFocusReason);
    // The text is selected in the control's focus proxy when it has one, so a composite control
    // selects the edit within it.
    if (auto* edit = dynamic_cast<QLineEdit*>(platform::WidgetOf(pWndCtrl)->focusProxy() != nullptr
                                                  ? platform::WidgetOf(pWndCtrl)->focusProxy()
                                                  : platform::WidgetOf(pWndCtrl))) {
        edit->selectAll();
    }
}

// The focused widget maps to the first template control that is that widget or an ancestor of it,
// so focus inside a composite control is reported as the whole control.
CWnd* CDialog::GetFocusCtrl() const {
    const CDialogTemplate* dlgTemplate = GetTemplate();
    const QWidget* focus =
        platform::WidgetOf(this) != nullptr ? platform::WidgetOf(this)->focusWidget() : nullptr;
    if (dlgTemplate == nullptr || focus == nullptr) {
        return nullptr;
    }
    for (const CDialogTemplate::Item& item : dlgTemplate->items) {
        CWnd* pCtrl = GetDlgItem(item.nID);
        if (pCtrl != nullptr && platform::WidgetOf(pCtrl) != nullptr &&
            (platform::WidgetOf(pCtrl) == focus ||
             platform::WidgetOf(pCtrl)->isAncestorOf(focus))) {
            return pCtrl;
        }
    }
    return nullptr;
}

void CDialog::OnPaint() {
    CPaintDC dc(this);
    const CDialogTemplate* dlgTemplate = GetTemplate();
    // A captioned dialog has the desktop's frame, so nothing is drawn then, nor without a
    // template.
    if (dlgTemplate == nullptr || (dlgTemplate->dwStyle & WS_CAPTION) == WS_CAPTION) {
        return;
    }
    // A raised edge stands for the frame the desktop draws around a dialog without a caption.
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    // Light top and left edges, dark bottom and right outer edges, and a shadow line just inside
    // them: with a width of 100 the dark column is x 99 and the shadow column x 98, rows 1 to h -
    // 2.
    dc.FillSolidRect(CRect(0, 0, w, 1), kFrameLight);
    dc.FillSolidRect(CRect(0, 0, 1, h), kFrameLight);
    dc.FillSolidRect(CRect(0, h - 1, w, h), kFrameDark);
    dc.FillSolidRect(CRect(w - 1, 0, w, h), kFrameDark);
    dc.FillSolidRect(CRect(1, h - 2, w - 1, h - 1), kFrameShadow);
    dc.FillSolidRect(CRect(w - 2, 1, w - 1, h - 1), kFrameShadow);
}

BOOL CDialog::SaveImage(const std::string& path) {
    return platform::SaveWindowImage(this, path);
}
