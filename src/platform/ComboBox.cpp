/*
 * Builds a CComboBox on a toolkit combo while keeping the platform's behaviour: nothing is
 * selected until asked for. Only the user's pick, or ClickItem, tells the parent with
 * CBN_SELCHANGE. The field is sized to its font, while the height given at creation sets how many
 * entries the list shows. Without a widget, the accessors answer CB_ERR, 0 or FALSE.
 */
#include "platform/ComboBox.h"

#include "platform/NativeWidget.h"
#include "platform/Surface.h"

#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

QComboBox* ComboOf(const CWnd* wnd) {
    return static_cast<QComboBox*>(platform::WidgetOf(wnd));
}

bool LessNoCase(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

CComboBox::~CComboBox() {
    DetachWidget();
}

BOOL CComboBox::Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID) {
    m_dwComboStyle = dwStyle;
    // The creation height is the dropped-down size and is kept for CreateWidget. The window then
    // shrinks to the field's height: given 200 and needing 24, it leaves a 24-pixel field.
    m_nDroppedHeight = rect.Height();
    if (!CWnd::Create(dwStyle | WS_CHILD, rect, pParent, nID)) {
        return FALSE;
    }
    QComboBox* combo = ComboOf(this);
    MoveWindow(rect.left, rect.top, rect.Width(), combo->sizeHint().height(), FALSE);
    return TRUE;
}

void CComboBox::SetFont(CFont* pFont, BOOL bRedraw) {
    CWnd::SetFont(pFont, bRedraw);
    QComboBox* combo = ComboOf(this);
    if (combo == nullptr || pFont == nullptr || pFont->Spec() == nullptr) {
        return;
    }
    combo->setFont(pFont->Spec()->font);
    CRect rect;
    // The window rectangle is in screen coordinates, while MoveWindow takes the parent's client
    // coordinates, so the corner is converted first.
    GetWindowRect(&rect);
    CPoint origin(rect.left, rect.top);
    if (GetParent() != nullptr) {
        GetParent()->ScreenToClient(&origin);
    }
    MoveWindow(origin.x, origin.y, rect.Width(), combo->sizeHint().height(), bRedraw);
}

platform::NativeWidget CComboBox::CreateWidget(platform::NativeWidget parent) {
    auto* combo = new QComboBox(parent);
    // Only CBS_DROPDOWN is editable: masked with 3, it gives 2, while CBS_DROPDOWNLIST gives 3.
    combo->setEditable((m_dwComboStyle & CBS_DROPDOWNLIST) == CBS_DROPDOWN);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // The size hint follows every entry added, not just those present when first shown.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // As many entries as the dropped-down rectangle holds below the field, at least one.
    const int nItemHeight = std::max(1, combo->fontMetrics().height() + 2);
    const int nFieldHeight = combo->sizeHint().height();
    // For example, a 200-pixel drop, a 24-pixel field and a 16-pixel font make entries 18 high, so
    // (200 - 24) / 18 = 9 are visible.
    combo->setMaxVisibleItems(std::max(1, (m_nDroppedHeight - nFieldHeight) / nItemHeight));
    combo->setCurrentIndex(-1);
    // Programmatic changes never raise activated; it is the user's pick.
    QObject::connect(combo, &QComboBox::activated, combo, [this](int) {
        if (GetParent() != nullptr) {
            GetParent()->SendMessage(WM_COMMAND,
                                     MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), CBN_SELCHANGE),
                                     reinterpret_cast<LPARAM>(this));
        }
    });
    return combo;
}

void CComboBox::OnDestroy() {
    DetachWidget();
    CWnd::OnDestroy();
}

// The widget outlives the combo by a turn of the loop; it must not call back meanwhile.
void CComboBox::DetachWidget() {
    if (platform::WidgetOf(this) != nullptr) {
        platform::WidgetOf(this)->blockSignals(true);
    }
}

int CComboBox::AddString(const std::string& strItem) {
    QComboBox* combo = ComboOf(this);
    if (combo == nullptr) {
        return CB_ERR;
    }
    const QString text = QString::fromStdString(strItem);
    int nIndex = combo->count();
    if ((m_dwComboStyle & CBS_SORT) != 0) {
        nIndex = 0;
        // The scan stops at the first entry the new text sorts before, ignoring case, so equal
        // entries are passed: adding "b" to "A", "B", "c" gives index 2.
        while (nIndex < combo->count() && !LessNoCase(text, combo->itemText(nIndex))) {
            ++nIndex;
        }
    }
    const int nSel = combo->currentIndex();
    combo->insertItem(nIndex, text);
    // The toolkit selects the first entry of an empty combo; the platform selects nothing.
    combo->setCurrentIndex(nSel >= nIndex ? nSel + 1 : nSel);
    return nIndex;
}

int CComboBox::GetCount() const {
    const QComboBox* combo = ComboOf(this);
    return combo != nullptr ? combo->count() : 0;
}

int CComboBox::GetLBText(int nIndex, std::string& rString) const {
    if (nIndex < 0 || nIndex >= GetCount()) {
        return CB_ERR;
    }
    // GetCount is 0 without a widget, so the combo exists here. The length is in UTF-8 bytes, so
    // "é" counts 2.
    rString = ComboOf(this)->itemText(nIndex).toStdString();
    return static_cast<int>(rString.size());
}

int CComboBox::GetCurSel() const {
    const QComboBox* combo = ComboOf(this);
    return combo != nullptr && combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
}

int CComboBox::SetCurSel(int nSelect) {
    QComboBox* combo = ComboOf(this);
    if (combo == nullptr) {
        return CB_ERR;
    }
    const int nIndex = nSelect >= 0 && nSelect < combo->count() ? nSelect : CB_ERR;
    combo->setCurrentIndex(nIndex);
    if (nIndex == CB_ERR && combo->lineEdit() != nullptr) {
        combo->lineEdit()->clear();
    }
    return nIndex;
}

void CComboBox::ClickItem(int nIndex) {
    QComboBox* combo = ComboOf(this);
    if (combo == nullptr || !IsWindowEnabled() || nIndex < 0 || nIndex >= combo->count()) {
        return;
    }
    combo->setCurrentIndex(nIndex);
    // The toolkit raises activated only for the user's pick, so it is raised here by hand to reach
    // the parent as one.
    emit combo->activated(nIndex);
}

int CComboBox::GetIdealWidth() const {
    const QComboBox* combo = ComboOf(this);
    return combo != nullptr ? combo->sizeHint().width() : 0;
}

BOOL CComboBox::SetMinVisibleItems(int nMinItems) {
    QComboBox* combo = ComboOf(this);
    if (combo == nullptr || nMinItems < 1) {
        return FALSE;
    }
    // This replaces the count worked out from the drop height at creation.
    combo->setMaxVisibleItems(nMinItems);
    return TRUE;
}
