// The platform's virtual-key codes for X key symbols.
#pragma once
#include <X11/X.h>
#include <windows.h>

namespace winapi::x11 {

// The virtual key of the key whose unshifted symbol is `symbol`. A key the
// platform has no code for gets 0xFF, which still reaches the program as a
// key press.
UINT VirtualKeyOf(KeySym symbol);

}  // namespace winapi::x11
