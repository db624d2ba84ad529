#pragma once
// The address control: four number fields of 0 to 255 in one frame, read and written as dotted
// text. A blank field reads as 0, so the text is always four numbers ("0.0.0.0" when blank).

#include "platform/Wnd.h"

#include <array>
#include <string>

class CIPAddressCtrl : public CWnd {
public:
    static constexpr int kFields = 4;
    static constexpr int kFieldMax = 255;

    CIPAddressCtrl() = default;
    ~CIPAddressCtrl() override;

    BOOL Create(DWORD dwStyle, const CRect& rect, CWnd* pParent, UINT nID);
    // Fills the fields from dotted text: each part gives its leading digits (at most 255), a
    // part without digits and a missing part leave the field blank. GetWindowText gives the
    // fields back as dotted text.
    void SetWindowText(const std::string& text);

    // Splits dotted text into the four fields as SetWindowText does; -1 marks a blank field.
    static std::array<int, kFields> ParseFields(const std::string& text);
    static std::string FormatFields(const std::array<int, kFields>& fields);

protected:
    platform::NativeWidget CreateWidget(platform::NativeWidget parent) override;
    void OnDestroy() override;

private:
    void ShowFields();
    void OnFieldEdited(int nField, const std::string& strText);
    void DetachWidget();

    std::array<int, kFields> m_nFields = {-1, -1, -1, -1};
};
