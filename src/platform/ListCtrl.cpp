#include "platform/ListCtrl.h"

#include "platform/NativeWidget.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTableWidget>

#include <algorithm>

namespace {

QTableWidget* TableOf(const CWnd* wnd) {
    return static_cast<QTableWidget*>(platform::WidgetOf(wnd));
}

Qt::Alignment AlignmentOf(int nFormat) {
    switch (nFormat) {
    case LVCFMT_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Client coordinates of the whole control to those of the rows' area below the header.
QPoint ToViewport(const QTableWidget* table, CPoint point) {
    return table->viewport()->mapFrom(table, QPoint(point.x, point.y));
}

} // namespace

namespace platform {

// The table reports double clicks with the point, also on the empty space below the rows.
class ListViewWidget : public QTableWidget {
public:
    ListViewWidget(CListCtrl* owner, QWidget* parent) : QTableWidget(parent), m_owner(owner) {}
    void Detach() { m_owner = nullptr; }

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QTableWidget::mouseDoubleClickEvent(event);
        if (m_owner != nullptr && event->button() == Qt::LeftButton) {
            const QPoint at = viewport()->mapTo(this, event->position().toPoint());
            m_owner->DoubleClickAt(CPoint(at.x(), at.y()));
        }
    }

private:
    CListCtrl* m_owner;
};

} // namespace platform

CListCtrl::~CListCtrl() {
    DetachWidget();
}

BOOL CListCtrl::Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID) {
    return CWnd::Create(dwStyle | WS_CHILD, rect, pParent, nID);
}

platform::NativeWidget CListCtrl::CreateWidget(platform::NativeWidget parent) {
    auto* table = new platform::ListViewWidget(this, parent);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setHighlightSections(false);
    return table;
}

void CListCtrl::OnDestroy() {
    DetachWidget();
    CWnd::OnDestroy();
}

// The widget outlives the list by a turn of the loop; it must not call back meanwhile.
void CListCtrl::DetachWidget() {
    if (auto* table = dynamic_cast<platform::ListViewWidget*>(platform::WidgetOf(this))) {
        table->Detach();
    }
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwExStyle) {
    const DWORD dwOld = m_dwExStyle;
    m_dwExStyle = dwExStyle;
    if (QTableWidget* table = TableOf(this)) {
        table->setShowGrid((dwExStyle & LVS_EX_GRIDLINES) != 0);
        table->setSelectionBehavior((dwExStyle & LVS_EX_FULLROWSELECT) != 0
                                        ? QAbstractItemView::SelectRows
                                        : QAbstractItemView::SelectItems);
    }
    return dwOld;
}

int CListCtrl::InsertColumn(int nCol, const std::string& strHeading, int nFormat, int nWidth) {
    QTableWidget* table = TableOf(this);
    if (table == nullptr || nCol < 0) {
        return -1;
    }
    nCol = std::min(nCol, static_cast<int>(m_columnFormats.size()));
    m_columnFormats.insert(m_columnFormats.begin() + nCol, nFormat);
    for (Row& row : m_rows) {
        row.cells.insert(
            row.cells.begin() +
                std::min<std::ptrdiff_t>(nCol, static_cast<std::ptrdiff_t>(row.cells.size())),
            std::string());
    }
    table->insertColumn(nCol);
    auto* header = new QTableWidgetItem(QString::fromStdString(strHeading));
    header->setTextAlignment(AlignmentOf(nFormat));
    table->setHorizontalHeaderItem(nCol, header);
    if (nWidth >= 0) {
        table->setColumnWidth(nCol, nWidth);
    }
    return nCol;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    const QTableWidget* table = TableOf(this);
    if (table == nullptr || nCol < 0 || nCol >= static_cast<int>(m_columnFormats.size())) {
        return 0;
    }
    return table->columnWidth(nCol);
}

int CListCtrl::InsertItem(int nItem, const std::string& strText) {
    QTableWidget* table = TableOf(this);
    if (table == nullptr || nItem < 0 || m_columnFormats.empty()) {
        return -1;
    }
    nItem = std::min(nItem, GetItemCount());
    Row row;
    row.cells.assign(m_columnFormats.size(), std::string());
    row.cells[0] = strText;
    m_rows.insert(m_rows.begin() + nItem, row);
    table->insertRow(nItem);
    ShowRow(nItem);
    return nItem;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const std::string& strText) {
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 ||
        nSubItem >= static_cast<int>(m_columnFormats.size())) {
        return FALSE;
    }
    m_rows[static_cast<std::size_t>(nItem)].cells[static_cast<std::size_t>(nSubItem)] = strText;
    ShowRow(nItem);
    return TRUE;
}

std::string CListCtrl::GetItemText(int nItem, int nSubItem) const {
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 ||
        nSubItem >= static_cast<int>(m_columnFormats.size())) {
        return std::string();
    }
    return m_rows[static_cast<std::size_t>(nItem)].cells[static_cast<std::size_t>(nSubItem)];
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    if (nItem < 0 || nItem >= GetItemCount()) {
        return FALSE;
    }
    m_rows[static_cast<std::size_t>(nItem)].dwData = dwData;
    return TRUE;
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    if (nItem < 0 || nItem >= GetItemCount()) {
        return 0;
    }
    return m_rows[static_cast<std::size_t>(nItem)].dwData;
}

BOOL CListCtrl::DeleteAllItems() {
    m_rows.clear();
    if (QTableWidget* table = TableOf(this)) {
        table->setRowCount(0);
    }
    return TRUE;
}

void CListCtrl::ShowRow(int nItem) {
    QTableWidget* table = TableOf(this);
    if (table == nullptr) {
        return;
    }
    const Row& row = m_rows[static_cast<std::size_t>(nItem)];
    for (std::size_t nCol = 0; nCol < row.cells.size(); ++nCol) {
        auto* cell = new QTableWidgetItem(QString::fromStdString(row.cells[nCol]));
        cell->setTextAlignment(AlignmentOf(m_columnFormats[nCol]));
        table->setItem(nItem, static_cast<int>(nCol), cell);
    }
}

int CListCtrl::HitTest(CPoint point, UINT* pFlags) const {
    const QTableWidget* table = TableOf(this);
    int nItem = -1;
    if (table != nullptr) {
        const QPoint at = ToViewport(table, point);
        if (table->viewport()->rect().contains(at)) {
            nItem = table->rowAt(at.y());
        }
    }
    if (pFlags != nullptr) {
        *pFlags = nItem >= 0 ? LVHT_ONITEMLABEL : LVHT_NOWHERE;
    }
    return nItem;
}

BOOL CListCtrl::GetItemRect(int nItem, CRect* pRect) const {
    const QTableWidget* table = TableOf(this);
    if (table == nullptr || nItem < 0 || nItem >= GetItemCount()) {
        return FALSE;
    }
    const int top = table->rowViewportPosition(nItem);
    const QPoint origin = table->viewport()->mapTo(table, QPoint(0, top));
    *pRect = CRect(origin.x(), origin.y(), origin.x() + table->viewport()->width(),
                   origin.y() + table->rowHeight(nItem));
    return TRUE;
}

void CListCtrl::DoubleClickAt(CPoint point) {
    QTableWidget* table = TableOf(this);
    if (table == nullptr || !IsWindowEnabled()) {
        return;
    }
    const int nItem = HitTest(point);
    int nSubItem = -1;
    if (nItem >= 0) {
        nSubItem = table->columnAt(ToViewport(table, point).x());
        table->selectRow(nItem);
    }
    NotifyDoubleClick(nItem, nSubItem, point);
}

void CListCtrl::DoubleClickItem(int nItem) {
    CRect rect;
    if (GetItemRect(nItem, &rect)) {
        DoubleClickAt(CPoint(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2));
    }
}

void CListCtrl::NotifyDoubleClick(int nItem, int nSubItem, CPoint point) {
    if (GetParent() == nullptr) {
        return;
    }
    NMITEMACTIVATE notify;
    notify.hdr.hwndFrom = this;
    notify.hdr.idFrom = GetDlgCtrlID();
    notify.hdr.code = NM_DBLCLK;
    notify.iItem = nItem;
    notify.iSubItem = nSubItem;
    notify.ptAction = point;
    GetParent()->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&notify));
}
