#pragma once
// A list box: text entries, kept in text order when the sorted style is on, and the one selected
// entry. Without a window it is a plain list that code can fill and read; as a child control it
// shows the entries and, with LBS_NOTIFY, tells its parent when the user selects or
// double-clicks one.

#include "platform/Wnd.h"

#include <string>
#include <vector>

// List box styles.
constexpr DWORD LBS_NOTIFY = 0x0001;
// Keeps the entries sorted as text, without regard to case.
constexpr DWORD LBS_SORT = 0x0002;
constexpr int LB_ERR = -1;

// Notification codes, in the high word of WM_COMMAND's first parameter.
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;

class CListBox : public CWnd {
public:
    explicit CListBox(DWORD dwStyle = 0) : m_dwListStyle(dwStyle) {}
    ~CListBox() override;

    // The style given here replaces the one given at construction.
    BOOL Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID);

    void ResetContent();
    // The index of the new entry: at its place in text order when sorted, else at the end.
    int AddString(const std::string& strItem);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The length of the entry's text, or LB_ERR when there is no such entry.
    int GetText(int nIndex, std::string& rString) const;
    // The selected index, or LB_ERR when nothing is selected.
    int GetCurSel() const { return m_nCurSel; }
    // Selects an entry without telling the parent; -1 or an index out of range clears the
    // selection and gives LB_ERR.
    int SetCurSel(int nSelect);

    // What the user's click and double click on an entry do, for callers that act as the user.
    void ClickItem(int nIndex);
    void DoubleClickItem(int nIndex);

protected:
    platform::NativeWidget CreateWidget(platform::NativeWidget parent) override;
    void OnDestroy() override;

private:
    void Notify(UINT nCode);
    void OnUserSelect(int nIndex);
    void DetachWidget();

    DWORD m_dwListStyle;
    std::vector<std::string> m_items;
    int m_nCurSel = LB_ERR;
};
