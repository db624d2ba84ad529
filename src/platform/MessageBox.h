#pragma once
// Modal message boxes. Tests install a handler that answers instead of a person.

#include "platform/Messages.h"

#include <functional>
#include <string>

class CWnd;

constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;

// Shows the box and returns the button pressed.
int MessageBox(CWnd* pOwner, const std::string& text, const std::string& caption, UINT type);

namespace platform {

using MessageBoxHandler =
    std::function<int(const std::string& text, const std::string& caption, UINT type)>;
// Replaces the box for tests; an empty handler restores it.
void SetMessageBoxHandler(MessageBoxHandler handler);

} // namespace platform
