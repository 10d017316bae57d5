// winapi's own extension for the X11 display backend (QUIBEX_BACKEND=x11).
// Nothing here exists on Windows; code that uses it builds natively only.
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// The X display's root window as a window number: IsWindow and
// GetClientRect know it, and a WS_CHILD window created in it that covers it
// draws on the desktop itself. 0 when the active backend is not X11.
DWORD_PTR WinapiX11RootWindow(void);

#ifdef __cplusplus
}
#endif
