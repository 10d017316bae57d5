// The Wayland display: the saver as a client of the session's compositor.
//
// - The screen is the union of the outputs in the compositor's logical
//   layout, its top left at (0, 0), counted in pixels of the largest output
//   scale: each output at that scale shows the saver's pixels one for one,
//   and one at a smaller scale every second (third...) of them, so that no
//   output shows an enlargement. The monitors are the outputs, the first
//   announced first.
// - A top-level window, once shown, is one surface on each output, showing
//   that output's part of the window: an overlay-layer surface with the
//   keyboard exclusively where the compositor has the layer shell, else a
//   fullscreen toplevel on that output. An output that comes while the
//   window shows gets a surface; one that goes takes its surface with it.
//   Child windows and foreign windows are not shown (previews belong to
//   X11).
// - The screen's picture is each output's contents, copied through the
//   screencopy protocol before any surface of ours maps; else the desktop
//   portal's screenshot, over D-Bus (wayland_portal.h); where neither can
//   be had, the sample desktop, with one line on standard error saying why.
// - Presenting copies the presented rectangles into shared-memory buffers,
//   two an output, marks them alone as damage, and commits at most once per
//   frame callback: what comes before the callback waits for it, merged.
// - Input comes from the seat: keys (translated with the compositor's
//   keymap), buttons, pointer motion, and touch as the left button. The
//   keyboard, pointer and touch are taken anew each time the seat's
//   capabilities change. The cursor position moves only by the pointer's
//   own motion: where the pointer first enters a surface of ours is where
//   it rested all along. The keyboard leaving our surfaces, after one of
//   them had it, is the program losing activation.
// - SIGTERM posts WM_CLOSE to each top-level window of ours, as on X11.
#pragma once
#include <memory>
#include <string>

#include "backend/backend.h"

namespace winapi {

// Null when no compositor answers at WAYLAND_DISPLAY, or it lacks what a
// full-screen saver needs; `why` then says which (": ...").
std::unique_ptr<Backend> CreateWaylandBackend(std::string* why);

// The compositor at WAYLAND_DISPLAY (or WAYLAND_SOCKET), as
// wl_display_connect finds it; null, with `why` (": ..."), when none
// answers. A relative name with no XDG_RUNTIME_DIR to find it in is told
// in that one line, not in the library's own besides.
struct wl_display* ConnectWayland(std::string* why);

}  // namespace winapi
