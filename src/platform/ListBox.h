#pragma once
// A list box's content: text entries, kept in text order when the sorted style is on, and the
// one selected entry.

#include "platform/Types.h"

#include <string>
#include <vector>

// Keeps the entries sorted as text, without regard to case.
constexpr DWORD LBS_SORT = 0x0002;
constexpr int LB_ERR = -1;

class CListBox {
public:
    explicit CListBox(DWORD dwStyle = 0) : m_dwStyle(dwStyle) {}

    void ResetContent();
    // The index of the new entry: at its place in text order when sorted, else at the end.
    int AddString(const std::string& strItem);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // The length of the entry's text, or LB_ERR when there is no such entry.
    int GetText(int nIndex, std::string& rString) const;
    // The selected index, or LB_ERR when nothing is selected.
    int GetCurSel() const { return m_nCurSel; }
    // Selects an entry; -1 or an index out of range clears the selection and gives LB_ERR.
    int SetCurSel(int nSelect);

private:
    DWORD m_dwStyle;
    std::vector<std::string> m_items;
    int m_nCurSel = LB_ERR;
};
