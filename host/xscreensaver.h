// XScreenSaver's ways of starting a display program, turned into the
// host's own arguments before the host reads its command line (Linux).
//
//   -root          draw into the window that XSCREENSAVER_WINDOW names (the
//                  daemon's full-screen window, or the settings' preview),
//                  else into the root window itself
//   -window-id ID  draw into window ID (decimal, or hex after 0x)
//   -window        the full saver in an ordinary window of our own
//                  (saver_frame.h), when neither of the above is given
//   no arguments   with XSCREENSAVER_WINDOW set, as -root
//
// Each becomes the host's child-of-window mode: "-p NUMBER" for a window
// that covers the screen or one of its monitors (the saver as it runs full
// screen inside the daemon's window; the daemon makes one per monitor, and
// the copy on the monitor at the origin plays the sounds), "/p NUMBER" for
// a window smaller than every monitor (the miniature preview). The daemon
// owns input and locking, and ends the program with SIGTERM, which the
// display backend turns into WM_CLOSE.
// The program's own options (options.h) are read first: they refuse any
// word that is not an option, and take off the command line all but the
// host's words and -root and -window-id.
#pragma once
#include <cstdint>
#include <string>

#include "host/options.h"

struct XScreenSaverSystem {
  const char* xscreensaver_window;        // the variable's value, or null
  uintptr_t (*root_window)();             // the root window's number
  bool (*covers_screen)(uintptr_t number);
  bool in_window;                         // -window was given
  uintptr_t (*open_window)();             // makes that window: its number, or 0
};

// The host's arguments for `arguments` (the text after the program's
// name), or "" when they follow none of the conventions above. A window
// number that cannot be read gives "/p 0", which the host refuses.
std::string XScreenSaverArguments(const char* arguments, const XScreenSaverSystem& system);

// Replaces the command line's arguments by XScreenSaverArguments' answer;
// then, for the saver modes (full screen and child of a window), picks the
// display unless a display backend was chosen by name (QUIBEX_BACKEND): the
// Wayland compositor for the full-screen saver where WAYLAND_DISPLAY is
// set, else the X display. `in_window` and `geometry`: -window and -geometry.
void ApplyXScreenSaverConventions(bool in_window = false, const WindowGeometry& geometry = {});

// Once the command line is the host's: a child-of-window mode whose window
// is not there ends the program with one line naming the window as `given`
// (the arguments before ApplyXScreenSaverConventions) and status 2.
void RequireNamedWindow(const char* given);
