#pragma once
// A window's control found by its id, as the operator finds it by its place on the window.

#include "controls/StaticButton.h"
#include "platform/Wnd.h"

#include <stdexcept>
#include <string>

template <typename Control = CStaticButton> Control& Item(const CWnd& wnd, UINT id) {
    auto* control = dynamic_cast<Control*>(wnd.GetDlgItem(id));
    if (control == nullptr) {
        throw std::logic_error("no control " + std::to_string(id) + " of that kind");
    }
    return *control;
}
