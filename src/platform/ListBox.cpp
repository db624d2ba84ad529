#include "platform/ListBox.h"

#include "platform/NativeWidget.h"

#include <QKeyEvent>
#include <QListWidget>

#include <algorithm>

namespace {

unsigned char FoldCase(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

// Character by character, so "1-..." comes before "10-..." and "10-..." before "2-...".
bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return FoldCase(x) < FoldCase(y); });
}

QListWidget* ListOf(const CWnd* wnd) {
    return static_cast<QListWidget*>(platform::WidgetOf(wnd));
}

// With nothing selected, a key that moves the caret selects the entry it leaves the caret on,
// also where the caret cannot move: a list of one entry could otherwise not be chosen from the
// keyboard at all.
class ListWidget : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        QListWidget::keyPressEvent(event);
        if (MovesCaret(event->key()) && selectedItems().isEmpty() && currentRow() >= 0) {
            setCurrentRow(currentRow(), QItemSelectionModel::ClearAndSelect);
        }
    }

private:
    static bool MovesCaret(int key) {
        switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

CListBox::~CListBox() {
    DetachWidget();
}

BOOL CListBox::Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID) {
    m_dwListStyle = dwStyle;
    return CWnd::Create(dwStyle | WS_CHILD, rect, pParent, nID);
}

platform::NativeWidget CListBox::CreateWidget(platform::NativeWidget parent) {
    auto* list = new ListWidget(parent);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformItemSizes(true);
    for (const std::string& item : m_items) {
        list->addItem(QString::fromStdString(item));
    }
    list->setCurrentRow(m_nCurSel);
    // Programmatic changes block the widget's signals, so these come from the user only. The
    // selection counts, not the current row: the toolkit makes the first row current when the
    // list gets the focus, which selects nothing.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this, list] {
        const QList<QListWidgetItem*> selected = list->selectedItems();
        if (!selected.isEmpty()) {
            OnUserSelect(list->row(selected.front()));
        }
    });
    // The first click of a double click has already selected the entry and told the parent.
    QObject::connect(list, &QListWidget::itemDoubleClicked, list,
                     [this](QListWidgetItem*) { Notify(LBN_DBLCLK); });
    return list;
}

void CListBox::OnDestroy() {
    DetachWidget();
    CWnd::OnDestroy();
}

// The widget outlives the list by a turn of the loop; it must not call back meanwhile.
void CListBox::DetachWidget() {
    if (platform::WidgetOf(this) != nullptr) {
        platform::WidgetOf(this)->blockSignals(true);
    }
}

void CListBox::ResetContent() {
    m_items.clear();
    m_nCurSel = LB_ERR;
    if (QListWidget* list = ListOf(this)) {
        const QSignalBlocker quiet(list);
        list->clear();
    }
}

int CListBox::AddString(const std::string& strItem) {
    auto at = m_items.end();
    if ((m_dwListStyle & LBS_SORT) != 0) {
        at = std::upper_bound(m_items.begin(), m_items.end(), strItem, LessNoCase);
    }
    const int nIndex = static_cast<int>(at - m_items.begin());
    m_items.insert(at, strItem);
    if (m_nCurSel >= nIndex) {
        ++m_nCurSel;
    }
    if (QListWidget* list = ListOf(this)) {
        const QSignalBlocker quiet(list);
        list->insertItem(nIndex, QString::fromStdString(strItem));
    }
    return nIndex;
}

int CListBox::GetText(int nIndex, std::string& rString) const {
    if (nIndex < 0 || nIndex >= GetCount()) {
        return LB_ERR;
    }
    rString = m_items[static_cast<std::size_t>(nIndex)];
    return static_cast<int>(rString.size());
}

int CListBox::SetCurSel(int nSelect) {
    m_nCurSel = nSelect < 0 || nSelect >= GetCount() ? LB_ERR : nSelect;
    if (QListWidget* list = ListOf(this)) {
        const QSignalBlocker quiet(list);
        list->setCurrentRow(m_nCurSel);
        if (m_nCurSel == LB_ERR) {
            list->clearSelection();
        }
    }
    return m_nCurSel;
}

void CListBox::ClickItem(int nIndex) {
    if (!IsWindowEnabled() || nIndex < 0 || nIndex >= GetCount()) {
        return;
    }
    QListWidget* list = ListOf(this);
    if (list != nullptr && list->currentRow() != nIndex) {
        // Through the widget, as a click goes: the selection signal does the rest.
        list->setCurrentRow(nIndex);
        return;
    }
    OnUserSelect(nIndex);
}

void CListBox::DoubleClickItem(int nIndex) {
    if (!IsWindowEnabled() || nIndex < 0 || nIndex >= GetCount()) {
        return;
    }
    ClickItem(nIndex);
    Notify(LBN_DBLCLK);
}

void CListBox::OnUserSelect(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) {
        return;
    }
    m_nCurSel = nIndex;
    Notify(LBN_SELCHANGE);
}

void CListBox::Notify(UINT nCode) {
    if ((m_dwListStyle & LBS_NOTIFY) != 0 && GetParent() != nullptr) {
        GetParent()->SendMessage(
            WM_COMMAND, MAKEWPARAM(static_cast<int>(GetDlgCtrlID()), static_cast<int>(nCode)),
            reinterpret_cast<LPARAM>(this));
    }
}
