/*
 * Keeps a report list's columns and rows in the control itself and shows them through a Qt table
 * view whose model reads those vectors directly through friend access. Each row is a single string
 * of zero-terminated cells. Rows appended past the count the model has announced are held back,
 * and ShowPendingRows announces them in one insertion. That happens on the posted kMsgShowRows
 * message, when the view is shown, or when HitTest, GetItemRect or DoubleClickAt need the view's
 * geometry. Any other change to the vectors sits between the model's begin and end calls, and on
 * destroy the model is detached so the lingering widget reads nothing.
 */
#include "platform/ListCtrl.h"

#include "platform/NativeWidget.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTableView>

#include <algorithm>
#include <string_view>

namespace {

// Only LVCFMT_RIGHT and LVCFMT_CENTER change the horizontal alignment; any other format value is
// left-aligned, and text is always centred vertically.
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

// Where a cell's text begins in a row's texts; the end of them for the cell after the last.
std::size_t CellBegin(const std::string& cells, std::size_t nCol) {
    // Each step moves past the next zero byte. For "a\0bc\0", nCol 1 gives find 1, so begin is 2;
    // nCol 2 gives find 4, so begin is 5, the string's size.
    std::size_t begin = 0;
    for (std::size_t n = 0; n < nCol; ++n) {
        begin = cells.find('\0', begin) + 1;
    }
    return begin;
}

std::string_view CellText(const std::string& cells, std::size_t nCol) {
    const std::size_t begin = CellBegin(cells, nCol);
    // The cell runs up to its own terminating zero. For "a\0bc\0" and nCol 1, begin is 2 and the
    // zero is at 4, so the text is "bc".
    return std::string_view(cells).substr(begin, cells.find('\0', begin) - begin);
}

} // namespace

namespace platform {

// The view's window on the rows the control keeps. The view knows of the first m_nShown rows;
// those the control appends after them wait for ShowPendingRows.
class ListViewModel : public QAbstractTableModel {
public:
    ListViewModel(const CListCtrl* owner, QObject* parent)
        : QAbstractTableModel(parent), m_owner(owner) {}

    int ShownRows() const { return m_nShown; }

    // A detached model counts 0 held rows and so announces nothing. m_nShown changes between begin
    // and end, so rowCount already gives the new count when the view is told of rows m_nShown to
    // nHeld - 1.
    void ShowPendingRows() {
        const int nHeld = m_owner != nullptr ? m_owner->GetItemCount() : 0;
        if (nHeld > m_nShown) {
            beginInsertRows(QModelIndex(), m_nShown, nHeld - 1);
            m_nShown = nHeld;
            endInsertRows();
        }
    }

    // The control inserts a row among the shown ones between the two.
    void BeginInsertShownRow(int nItem) { beginInsertRows(QModelIndex(), nItem, nItem); }
    void EndInsertShownRow() {
        // The control has already put the row into m_rows, so the shown count grows by one to
        // match before the view is told.
        ++m_nShown;
        endInsertRows();
    }
    void BeginInsertColumn(int nCol) { beginInsertColumns(QModelIndex(), nCol, nCol); }
    void EndInsertColumn() { endInsertColumns(); }
    // The control empties its rows between the two.
    void BeginClear() { beginResetModel(); }
    void EndClear() {
        // The control has emptied m_rows, so nothing is shown until ShowPendingRows or another
        // insertion.
        m_nShown = 0;
        endResetModel();
    }

    void CellChanged(int nItem, int nSubItem) {
        // Rows the view does not know yet get no signal; it reads their current text once they are
        // announced.
        if (nItem < m_nShown) {
            const QModelIndex cell = index(nItem, nSubItem);
            emit dataChanged(cell, cell, {Qt::DisplayRole});
        }
    }

    // The control is going away: the view shows nothing more of it.
    void Detach() {
        // The reset wraps clearing the owner, so the view asks again for rowCount and columnCount,
        // gets 0 for both, and never reaches the control's vectors after it is gone.
        beginResetModel();
        m_owner = nullptr;
        m_nShown = 0;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        // A flat table: only the invisible root has rows, and it has only the announced ones, not
        // every row held.
        return parent.isValid() ? 0 : m_nShown;
    }

    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() || m_owner == nullptr ? 0
                                                      : static_cast<int>(m_owner->m_columns.size());
    }

    QVariant data(const QModelIndex& cell, int role) const override {
        // Out-of-range cells give an empty value; after Detach, m_owner is null and every cell
        // does.
        if (m_owner == nullptr || !cell.isValid() || cell.row() >= m_nShown ||
            cell.column() >= columnCount(QModelIndex())) {
            return QVariant();
        }
        const auto nCol = static_cast<std::size_t>(cell.column());
        if (role == Qt::DisplayRole) {
            // The cell's bytes are read as UTF-8 straight from the row's cell string.
            const std::string_view text =
                CellText(m_owner->m_rows[static_cast<std::size_t>(cell.row())].strCells, nCol);
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
        if (role == Qt::TextAlignmentRole) {
            return AlignmentOf(m_owner->m_columns[nCol].nFormat).toInt();
        }
        return QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Vertical headers and sections outside the columns go to the base class. A detached model
        // has 0 columns, so m_owner is never used here once it is null.
        if (orientation != Qt::Horizontal || section < 0 || section >= columnCount(QModelIndex())) {
            return QAbstractTableModel::headerData(section, orientation, role);
        }
        const CListCtrl::Column& column = m_owner->m_columns[static_cast<std::size_t>(section)];
        if (role == Qt::DisplayRole) {
            return QString::fromStdString(column.strHeading);
        }
        if (role == Qt::TextAlignmentRole) {
            return AlignmentOf(column.nFormat).toInt();
        }
        return QVariant();
    }

private:
    const CListCtrl* m_owner;
    int m_nShown = 0;
};

// The table reports double clicks with the point, also on the empty space below the rows.
class ListViewWidget : public QTableView {
public:
    // The model is parented to the view, so Qt deletes it with the widget.
    ListViewWidget(CListCtrl* owner, QWidget* parent)
        : QTableView(parent), m_owner(owner), m_model(new ListViewModel(owner, this)) {
        setModel(m_model);
    }
    ListViewModel* Model() const { return m_model; }
    void Detach() {
        m_owner = nullptr;
        m_model->Detach();
    }

protected:
    void showEvent(QShowEvent* event) override {
        // Rows held back are announced before the view first paints.
        m_model->ShowPendingRows();
        QTableView::showEvent(event);
    }

    // The base handler runs first, then the point goes from viewport to widget coordinates, the
    // control's client area, which DoubleClickAt expects. Only the left button counts, and the
    // point is passed on even below the last row.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        QTableView::mouseDoubleClickEvent(event);
        if (m_owner != nullptr && event->button() == Qt::LeftButton) {
            const QPoint at = viewport()->mapTo(this, event->position().toPoint());
            m_owner->DoubleClickAt(CPoint(at.x(), at.y()));
        }
    }

private:
    CListCtrl* m_owner;
    ListViewModel* m_model;
};

} // namespace platform

namespace {

// The view with every row the control holds made known to it, or null before creation.
QTableView* ShownTableOf(const CListCtrl* list, platform::ListViewModel* model) {
    // No model means the widget has not been made, or is not the table this control creates.
    if (model == nullptr) {
        return nullptr;
    }
    // Announcing held rows first lets rowAt and rowViewportPosition see every row the control
    // holds.
    model->ShowPendingRows();
    return static_cast<QTableView*>(platform::WidgetOf(list));
}

// Client coordinates of the whole control to those of the rows' area below the header.
QPoint ToViewport(const QTableView* table, CPoint point) {
    // The reverse of the mapping in mouseDoubleClickEvent: it takes off the header's height, so a
    // client point at the top of the header lands above the viewport.
    return table->viewport()->mapFrom(table, QPoint(point.x, point.y));
}

} // namespace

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
    // The row height is the font's line height plus 4 pixels.
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
    table->horizontalHeader()->setStretchLastSection(false);
    table->horizontalHeader()->setHighlightSections(false);
    return table;
}

void CListCtrl::OnDestroy() {
    DetachWidget();
    CWnd::OnDestroy();
}

LRESULT CListCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    // The flag is cleared first, so the next row appended after this posts a fresh message.
    if (message == kMsgShowRows) {
        m_bShowPosted = FALSE;
        if (platform::ListViewModel* model = Model()) {
            model->ShowPendingRows();
        }
        return 0;
    }
    return CWnd::OnMessage(message, wParam, lParam);
}

platform::ListViewModel* CListCtrl::Model() const {
    // WidgetOf gives a general widget; the cast gives null before creation or when it is some
    // other widget.
    auto* table = dynamic_cast<platform::ListViewWidget*>(platform::WidgetOf(this));
    return table != nullptr ? table->Model() : nullptr;
}

// The widget outlives the list by a turn of the loop; it must neither call back nor read the
// rows meanwhile.
void CListCtrl::DetachWidget() {
    if (auto* table = dynamic_cast<platform::ListViewWidget*>(platform::WidgetOf(this))) {
        table->Detach();
    }
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwExStyle) {
    const DWORD dwOld = m_dwExStyle;
    m_dwExStyle = dwExStyle;
    // The styles reach the view only when it exists; before that they are only stored.
    if (auto* table = static_cast<QTableView*>(platform::WidgetOf(this))) {
        table->setShowGrid((dwExStyle & LVS_EX_GRIDLINES) != 0);
        table->setSelectionBehavior((dwExStyle & LVS_EX_FULLROWSELECT) != 0
                                        ? QAbstractItemView::SelectRows
                                        : QAbstractItemView::SelectItems);
    }
    return dwOld;
}

int CListCtrl::InsertColumn(int nCol, const std::string& strHeading, int nFormat, int nWidth) {
    platform::ListViewModel* model = Model();
    // Columns need the model, so they can be added only after the widget exists. An index past the
    // end is clamped so the column is appended.
    if (model == nullptr || nCol < 0) {
        return -1;
    }
    nCol = std::min(nCol, static_cast<int>(m_columns.size()));
    model->BeginInsertColumn(nCol);
    m_columns.insert(m_columns.begin() + nCol, Column{strHeading, nFormat});
    for (Row& row : m_rows) {
        // Each row gets an empty cell, a lone zero, at the new column's place. Inserting at 1 into
        // "a\0b\0" gives CellBegin 2 and "a\0\0b\0".
        row.strCells.insert(CellBegin(row.strCells, static_cast<std::size_t>(nCol)), 1, '\0');
    }
    model->EndInsertColumn();
    if (nWidth >= 0) {
        // A negative width leaves the view's default width.
        static_cast<QTableView*>(platform::WidgetOf(this))->setColumnWidth(nCol, nWidth);
    }
    return nCol;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    const auto* table = static_cast<const QTableView*>(platform::WidgetOf(this));
    if (table == nullptr || nCol < 0 || nCol >= static_cast<int>(m_columns.size())) {
        return 0;
    }
    return table->columnWidth(nCol);
}

int CListCtrl::InsertItem(int nItem, const std::string& strText) {
    platform::ListViewModel* model = Model();
    // A row is at least its first cell, so there must be a column to hold it.
    if (model == nullptr || nItem < 0 || m_columns.empty()) {
        return -1;
    }
    nItem = std::min(nItem, GetItemCount());
    Row row;
    // Assigning through c_str cuts the text at its first zero byte. Then one zero per column ends
    // the first cell and makes the others empty: with 3 columns, "x" becomes "x\0\0\0".
    row.strCells = strText.c_str();
    row.strCells.append(m_columns.size(), '\0');
    // A row put among the announced ones shifts them, so the view must be told at once. A row at
    // or past the shown count waits for the batch.
    if (nItem < model->ShownRows()) {
        model->BeginInsertShownRow(nItem);
        m_rows.insert(m_rows.begin() + nItem, std::move(row));
        model->EndInsertShownRow();
        return nItem;
    }
    m_rows.insert(m_rows.begin() + nItem, std::move(row));
    // At most one message is pending per batch. PostMessage's result is kept, so a post that fails
    // leaves the flag false and the next insert tries again.
    if (!m_bShowPosted) {
        m_bShowPosted = PostMessage(kMsgShowRows);
    }
    return nItem;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, const std::string& strText) {
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 ||
        nSubItem >= static_cast<int>(m_columns.size())) {
        return FALSE;
    }
    std::string& cells = m_rows[static_cast<std::size_t>(nItem)].strCells;
    const auto nCol = static_cast<std::size_t>(nSubItem);
    const std::size_t begin = CellBegin(cells, nCol);
    // As in InsertItem, the new text stops at its first zero byte, so it cannot split the cell;
    // only the old cell's characters are replaced.
    cells.replace(begin, cells.find('\0', begin) - begin, strText.c_str());
    if (platform::ListViewModel* model = Model()) {
        model->CellChanged(nItem, nSubItem);
    }
    return TRUE;
}

std::string CListCtrl::GetItemText(int nItem, int nSubItem) const {
    if (nItem < 0 || nItem >= GetItemCount() || nSubItem < 0 ||
        nSubItem >= static_cast<int>(m_columns.size())) {
        return std::string();
    }
    return std::string(CellText(m_rows[static_cast<std::size_t>(nItem)].strCells,
                                static_cast<std::size_t>(nSubItem)));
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
    platform::ListViewModel* model = Model();
    if (model != nullptr) {
        // Clearing the rows between the model's begin and end keeps the view from reading them
        // while they change.
        model->BeginClear();
    }
    m_rows.clear();
    if (model != nullptr) {
        model->EndClear();
    }
    return TRUE;
}

int CListCtrl::HitTest(CPoint point, UINT* pFlags) const {
    const QTableView* table = ShownTableOf(this, Model());
    int nItem = -1;
    if (table != nullptr) {
        const QPoint at = ToViewport(table, point);
        // Points over the header or outside the viewport hit no row, and rowAt gives -1 below the
        // last row.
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
    const QTableView* table = ShownTableOf(this, Model());
    if (table == nullptr || nItem < 0 || nItem >= GetItemCount()) {
        return FALSE;
    }
    // The row's top is relative to the viewport; mapping it to the widget adds the header's
    // height. The rectangle spans the whole viewport width.
    const int top = table->rowViewportPosition(nItem);
    const QPoint origin = table->viewport()->mapTo(table, QPoint(0, top));
    *pRect = CRect(origin.x(), origin.y(), origin.x() + table->viewport()->width(),
                   origin.y() + table->rowHeight(nItem));
    return TRUE;
}

void CListCtrl::DoubleClickAt(CPoint point) {
    QTableView* table = ShownTableOf(this, Model());
    // A disabled control ignores double clicks and tells the parent nothing.
    if (table == nullptr || !IsWindowEnabled()) {
        return;
    }
    const int nItem = HitTest(point);
    int nSubItem = -1;
    if (nItem >= 0) {
        // columnAt gives -1 to the right of the last column.
        nSubItem = table->columnAt(ToViewport(table, point).x());
        // The whole row is selected even when the view selects single cells.
        table->selectRow(nItem);
    }
    // The parent is told even when no row was hit, with -1 for row and column.
    NotifyDoubleClick(nItem, nSubItem, point);
}

void CListCtrl::DoubleClickItem(int nItem) {
    CRect rect;
    if (GetItemRect(nItem, &rect)) {
        // The centre of the row's rectangle: for (0, 20, 300, 38) the click lands at (150, 29).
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
    // The notification structure is a local of this call; the parent gets its address in lParam.
    GetParent()->SendMessage(WM_NOTIFY, GetDlgCtrlID(), reinterpret_cast<LPARAM>(&notify));
}
