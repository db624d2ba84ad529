#pragma once
// The report list view: a header of columns over rows of text cells, each row with a number of
// item data. A double click tells the parent through WM_NOTIFY (NM_DBLCLK) with the row hit.
// The control keeps the rows; its view reads them as it draws. Rows added at the end reach the
// view together, when the control is next asked about its view, shown, or the loop turns, so
// filling a list of a hundred thousand rows costs the view one insertion.

#include "platform/CommonControls.h"
#include "platform/Wnd.h"

#include <cstdint>
#include <string>
#include <vector>

// List view styles: the report view with its column header, one row selected at a time; the
// control always shows that way.
constexpr DWORD LVS_REPORT = 0x0001;
constexpr DWORD LVS_SINGLESEL = 0x0004;

// Extended styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

// Column text alignment.
constexpr int LVCFMT_LEFT = 0;
constexpr int LVCFMT_RIGHT = 1;
constexpr int LVCFMT_CENTER = 2;

// Hit test results.
constexpr UINT LVHT_NOWHERE = 0x0001;
constexpr UINT LVHT_ONITEMLABEL = 0x0004;

using DWORD_PTR = std::uintptr_t;

namespace platform {
class ListViewModel;
} // namespace platform

// The double-click notification: the row and column hit (-1 when none) and the point in the
// list's client coordinates.
struct NMITEMACTIVATE {
    NMHDR hdr;
    int iItem = -1;
    int iSubItem = -1;
    CPoint ptAction;
};

class CListCtrl : public CWnd {
public:
    CListCtrl() = default;
    ~CListCtrl() override;

    BOOL Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID);

    DWORD SetExtendedStyle(DWORD dwExStyle);
    DWORD GetExtendedStyle() const { return m_dwExStyle; }
    // Returns the index of the new column, -1 on failure.
    int InsertColumn(int nCol, const std::string& strHeading, int nFormat = LVCFMT_LEFT,
                     int nWidth = -1);
    int GetColumnWidth(int nCol) const;

    // Inserts a row with its first cell; returns its index, -1 on failure. A cell's text ends at
    // its first zero byte.
    int InsertItem(int nItem, const std::string& strText);
    BOOL SetItemText(int nItem, int nSubItem, const std::string& strText);
    std::string GetItemText(int nItem, int nSubItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }

    // The row under a point of the client area, or -1; pFlags tells on or off a row.
    int HitTest(CPoint point, UINT* pFlags = nullptr) const;
    // The rectangle of a row in the client area; FALSE when there is no such row.
    BOOL GetItemRect(int nItem, CRect* pRect) const;

    // What the user's double click at a point of the client area does, for callers that act as
    // the user: the row under it is selected and the parent is told.
    void DoubleClickAt(CPoint point);
    // The same on the middle of a row.
    void DoubleClickItem(int nItem);

protected:
    platform::NativeWidget CreateWidget(platform::NativeWidget parent) override;
    void OnDestroy() override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    friend class platform::ListViewModel;

    // Posted to the control itself: the rows added since reach the view.
    static constexpr UINT kMsgShowRows = WM_USER + 0x100;

    struct Column {
        std::string strHeading;
        int nFormat = LVCFMT_LEFT;
    };
    struct Row {
        // Each cell's text followed by a zero byte, in column order: one allocation a row.
        std::string strCells;
        DWORD_PTR dwData = 0;
    };
    platform::ListViewModel* Model() const;
    void NotifyDoubleClick(int nItem, int nSubItem, CPoint point);
    void DetachWidget();

    DWORD m_dwExStyle = 0;
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
    BOOL m_bShowPosted = FALSE;
};
