#pragma once
// A static control: a child window that shows one line of text in its font. Skinned controls
// derive from it and paint themselves.

#include "platform/Wnd.h"

#include <string>

class CStatic : public CWnd {
public:
    // Id a static gets when its owner never addresses it.
    static constexpr UINT kStaticId = 0xFFFF;

    CStatic();
    ~CStatic() override = default;

    BOOL Create(const std::string& text, DWORD dwStyle, const CRect& rect, CWnd* pParent,
                UINT nID = kStaticId);
    // Changes the text and repaints.
    void SetWindowText(const std::string& text);

protected:
    void OnPaint() override;
};
