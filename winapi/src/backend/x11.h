// The X11 display: the saver as a real program on an X server.
//
// - A top-level window is an X window on the root; WS_EX_TOPMOST makes it
//   override-redirect, above every other window and outside the window
//   manager's hands. It has no background of its own, so until its first
//   frame the desktop shows through. It takes keyboard focus when mapped and
//   receives keys, buttons and pointer motion; focus going elsewhere is the
//   program losing activation.
// - A window placed in a foreign window (a window of another program named
//   by its X id, as /p NUMBER names it) is an X child of that window, with
//   a black background and no input of its own: keys and the pointer belong
//   to the program that made the window. When that window is destroyed, so
//   are ours. Placed in the root window and covering it, ours is the root
//   window itself: frames are drawn on the desktop, under other windows.
// - The screen's picture (GetDC(NULL), and what a new window's surface
//   starts as) is the root window's contents, read while no window of ours
//   is shown; if a foreign window we are placed in carries a daemon's
//   screenshot, that picture instead: at that window's place when it is of
//   the window's size (a daemon with a window per monitor leaves each the
//   picture of its monitor), else from the screen's origin (the settings'
//   pane carries one of the whole screen). A display that gives nothing
//   (an error, or all black: a compositor or a rootless server hiding its
//   windows) gives the sample desktop. WinapiSetDesktopSource can
//   forbid reading either: the picture is then an image file's or the
//   sample desktop. A new top-level window reads the root straight into its
//   surface, so that a process that never asks for GetDC(NULL) holds no
//   picture of the screen.
// - The monitors are RandR's, else Xinerama's, else the screen
//   (x11_monitors.cpp). The virtual screen is the X screen.
// - Our windows carry their text, the class "quibex" and the process id
//   as window properties, and their USER class, by which FindWindowA finds
//   another process's window and SetForegroundWindow raises it
//   (x11_window_names.cpp).
// - Presenting writes the presented rectangle through MIT-SHM where the
//   server has it, else through XPutImage (QUIBEX_X11_NO_SHM=1 forces
//   that). An exposed part of a window is shown again from the surface that
//   was last presented on it; it makes no paint.
// - SIGTERM posts WM_CLOSE to each window of ours that has no parent of
//   ours (kernel/termination.h); with no window at all it ends the process as
//   it would have without us. Once that close has run, ExitProcess ends the
//   process by the signal.
// - The loop's wait polls the X connection and the signal's pipe with the
//   next timer's due time as the timeout.
#pragma once
#include <memory>
#include <string>

#include "backend/backend.h"

namespace winapi {

// Null when there is no X display to connect to, or none we can draw on;
// `why` then says which (": ...", to follow the backend's name).
std::unique_ptr<Backend> CreateX11Backend(std::string* why);

}  // namespace winapi
