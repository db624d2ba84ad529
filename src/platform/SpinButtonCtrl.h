#pragma once
// The up-down control: two arrow buttons that step a position within a range, optionally
// wrapping, and write it into a buddy window as text. Before a step the parent is asked through
// WM_NOTIFY (UDN_DELTAPOS) with the proposed change; a non-zero answer refuses it.

#include "platform/CommonControls.h"
#include "platform/Wnd.h"

#include <string>

// Up-down styles.
constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

constexpr UINT UDN_DELTAPOS = 0u - 722u;

// The proposed step: the position before it and the change. The parent may alter iDelta.
struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};

class CSpinButtonCtrl : public CWnd {
public:
    // The platform's range until one is set: the up arrow steps towards the upper end, here 0.
    static constexpr int kDefaultLower = 100;
    static constexpr int kDefaultUpper = 0;

    CSpinButtonCtrl() = default;
    ~CSpinButtonCtrl() override;

    BOOL Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID);

    // The window whose text shows the position (with UDS_SETBUDDYINT).
    CWnd* SetBuddy(CWnd* pWndBuddy);
    // The lower end may be above the upper end; the up arrow always steps towards the upper.
    void SetRange32(int nLower, int nUpper);
    void GetRange32(int& nLower, int& nUpper) const;
    // Sets the position, kept within the range; returns the previous one.
    int SetPos32(int nPos);
    int GetPos32() const { return m_nPos; }

    // What a press of an arrow does, for callers that act as the user.
    void ClickUp() { Step(+1); }
    void ClickDown() { Step(-1); }

    // The position as the buddy shows it: thousands grouped with "," unless UDS_NOTHOUSANDS.
    static std::string FormatPosition(int nPos, BOOL bThousands);

protected:
    platform::NativeWidget CreateWidget(platform::NativeWidget parent) override;
    void OnDestroy() override;

private:
    void Step(int nDirection);
    void ReadBuddy();
    void WriteBuddy();
    void DetachWidget();

    DWORD m_dwSpinStyle = 0;
    int m_nLower = kDefaultLower;
    int m_nUpper = kDefaultUpper;
    int m_nPos = kDefaultLower;
    CWnd* m_pBuddy = nullptr;
};
