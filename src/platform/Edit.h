#pragma once
// A single-line edit control over the toolkit's line edit. Key presses pass through the window's
// message switch: WM_KEYDOWN for every key, then WM_CHAR for a key that types a character
// (backspace and control shortcuts included). The default handlers edit the text as the
// desktop's edit does; a subclass that overrides them decides what reaches the text.

#include "platform/Wnd.h"

#include <string>

// Edit styles: the text shown as bullets, digits only. The text always scrolls sideways as it is
// typed.
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_NUMBER = 0x2000;

class CEdit : public CWnd {
public:
    CEdit() = default;
    ~CEdit() override;

    BOOL Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID);
    // The text stays in step with what the user types; GetWindowText reads it.
    void SetWindowText(const std::string& text);
    void SetFont(CFont* pFont, BOOL bRedraw = TRUE);
    // The most characters the user can type; 0 lifts the limit.
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const { return m_nLimitText; }

protected:
    platform::NativeWidget CreateWidget(platform::NativeWidget parent) override;
    void OnDestroy() override;
    // Moves the caret and deletes for keys that type nothing.
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    // Types the character; backspace deletes the one before the caret.
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    void DetachWidget();

    DWORD m_dwEditStyle = 0;
    UINT m_nLimitText = 0;
};
