#pragma once
// Real toolkit input for tests: mouse, key and tooltip events go through the toolkit's own
// delivery (window routing, the implicit grab of a pressed button, focus, key propagation) and
// the platform's translation into window messages, exactly as a person's input would. Points
// are in the client coordinates of the window named.

#include "platform/Wnd.h"

#include <string>

namespace testinput {

void Press(CWnd& wnd, CPoint point);
// Released at a point of wnd, wherever the button went down.
void Release(CWnd& wnd, CPoint point);
void Move(CWnd& wnd, CPoint point);
void Click(CWnd& wnd, CPoint point);
void DoubleClick(CWnd& wnd, CPoint point);
// The pointer leaves wnd.
void Leave(CWnd& wnd);

// Keys by virtual key code (a letter or digit is its capital character code), sent to the
// widget that has the keyboard focus in wnd's top-level window, or to wnd when none has.
// An auto-repeated press or release is what the desktop sends while a key is held.
void KeyDown(CWnd& wnd, UINT vk, bool bAutoRepeat = false);
void KeyUp(CWnd& wnd, UINT vk, bool bAutoRepeat = false);
void Key(CWnd& wnd, UINT vk);
// Shift+Tab and the like.
void KeyWithShift(CWnd& wnd, UINT vk);
// TRUE when the keyboard focus is in wnd or in a part of it.
bool HasFocus(const CWnd& wnd);
// The toolkit name of the focused part of a compound control (an address field: "0" to "3").
std::string FocusName();

// The tip shown when the pointer rests at point of wnd; empty when none shows.
std::string ToolTipAt(CWnd& wnd, CPoint point);

// The desktop takes the activation away from wnd's top-level window.
void Deactivate(CWnd& wnd);

} // namespace testinput
