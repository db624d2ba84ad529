#pragma once
// A combo box over the toolkit's combo: a closed field with a drop-down list of text entries,
// sorted as text when asked. Only positions count: entries are addressed by their 0-based index.
// The rectangle given at creation is the field with its list dropped down; the field itself is
// as tall as the font needs.

#include "platform/Wnd.h"

#include <string>

// Combo box styles: an editable field with a list, or a list alone; sorted entries.
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_SORT = 0x0100;
constexpr int CB_ERR = -1;

// Notification code of a selection the user made, in the high word of WM_COMMAND's first
// parameter.
constexpr UINT CBN_SELCHANGE = 1;

class CComboBox : public CWnd {
public:
    CComboBox() = default;
    ~CComboBox() override;

    BOOL Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID);
    // The field keeps the height the new font needs.
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);

    // The index of the new entry: at its place in text order when sorted, else at the end.
    int AddString(const std::string& strItem);
    int GetCount() const;
    // The length of the entry's text, or CB_ERR when there is no such entry.
    int GetLBText(int nIndex, std::string& rString) const;
    // The selected index, or CB_ERR when nothing is selected.
    int GetCurSel() const;
    // Selects an entry without telling the parent; an index out of range clears the selection
    // and gives CB_ERR.
    int SetCurSel(int nSelect);

    // The list drops down with room for at least this many entries; FALSE for fewer than one.
    BOOL SetMinVisibleItems(int nMinItems);
    // The width the field needs to show its widest entry whole in its font; 0 without a field.
    int GetIdealWidth() const;

    // What the user's pick of an entry from the list does, for callers that act as the user.
    void ClickItem(int nIndex);

protected:
    platform::NativeWidget CreateWidget(platform::NativeWidget parent) override;
    void OnDestroy() override;

private:
    void DetachWidget();

    DWORD m_dwComboStyle = CBS_DROPDOWNLIST;
    int m_nDroppedHeight = 0;
};
