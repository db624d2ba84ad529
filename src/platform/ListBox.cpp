#include "platform/ListBox.h"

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

} // namespace

void CListBox::ResetContent() {
    m_items.clear();
    m_nCurSel = LB_ERR;
}

int CListBox::AddString(const std::string& strItem) {
    auto at = m_items.end();
    if ((m_dwStyle & LBS_SORT) != 0) {
        at = std::upper_bound(m_items.begin(), m_items.end(), strItem, LessNoCase);
    }
    const int nIndex = static_cast<int>(at - m_items.begin());
    m_items.insert(at, strItem);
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
    if (nSelect < 0 || nSelect >= GetCount()) {
        m_nCurSel = LB_ERR;
        return LB_ERR;
    }
    m_nCurSel = nSelect;
    return m_nCurSel;
}
