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

// Where a display backend's desktop picture comes from (X11's and
// Wayland's alike); to be set before the backend is first used.
enum WinapiDesktopSource {
  kWinapiDesktopGrab,    // the screen, or the daemon's screenshot (the default)
  kWinapiDesktopSample,  // the built-in sample desktop; the screen is never read
  kWinapiDesktopImage,   // the image file `image_path`, fitted to the screen
                         // (the sample desktop where it cannot be read); the
                         // screen is never read
};
void WinapiSetDesktopSource(enum WinapiDesktopSource source, const char* image_path);

#ifdef __cplusplus
}
#endif
