// Showing and hiding, activation, keyboard focus, and which window is under
// a point.
#include "backend/backend.h"
#include "user/user.h"

namespace winapi::user {
namespace {

// The window last activated, kept as a bare handle that can outlive its window. ForegroundWin and
// FocusWin check their handle on each read and drop it once FindOwnWin no longer knows it.
HWND g_foreground = nullptr;
HWND g_focus = nullptr;
bool g_app_active = false;
uint64_t g_raise_count = 1ull << 40;  // above every creation order

// Climbs parent by parent and stops at the last window that FindOwnWin knows, so a window whose
// parent it does not know counts as top-level itself. Null when `window` is unknown to it.
HWND TopLevelOf(HWND window) {
  Window* w = FindOwnWin(window);
  while (w && w->parent && FindOwnWin(w->parent)) w = FindOwnWin(w->parent);
  return w ? w->handle : nullptr;
}

// Right and bottom edges are outside: a rectangle from 0 to 10 holds 9 but not 10, so two windows
// that share an edge never both claim a point.
bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Descends one level for each call: the first visible child in ChildrenOf's order whose client
// area holds the point is searched in turn, and a window with no such child is the answer.
HWND DeepestAt(HWND window, POINT screen) {
  for (HWND child : ChildrenOf(window)) {
    Window* c = FindOwnWin(child);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    POINT at = ClientOriginOnScreen(c);
    RECT r = {at.x, at.y, at.x + c->surface.width, at.y + c->surface.height};
    if (Contains(r, screen)) return DeepestAt(child, screen);
  }
  return window;
}

// Messages go out in a fixed order: the old window hears WA_INACTIVE, all top-level windows hear
// WM_ACTIVATEAPP if the program was inactive, then the new window hears WA_ACTIVE.
void Activate(HWND top) {
  if (!top || top == g_foreground) return;
  HWND previous = g_foreground;
  if (previous && FindOwnWin(previous)) SendMessageA(previous, WM_ACTIVATE, WA_INACTIVE, (LPARAM)top);
  if (!g_app_active) {
    // Set before the broadcast, so a handler that activates another window does not start a second
    // one.
    g_app_active = true;
    for (HWND w : TopLevelWindows()) SendMessageA(w, WM_ACTIVATEAPP, TRUE, 0);
  }
  // Looked up only now because the handlers called above may have destroyed the window.
  Window* w = FindOwnWin(top);
  if (!w) return;
  // Changed before WM_ACTIVATE is sent, so a handler that asks for the foreground window already
  // gets the new one.
  g_foreground = top;
  w->z = ++g_raise_count;
  if (w->native) ActiveBackend().RaiseNativeWindow(w->native);
  SendMessageA(top, WM_ACTIVATE, WA_ACTIVE, (LPARAM)previous);
}

}  // namespace

HWND ForegroundWin() {
  if (g_foreground && !FindOwnWin(g_foreground)) g_foreground = nullptr;
  return g_foreground;
}

HWND FocusWin() {
  if (g_focus && !FindOwnWin(g_focus)) g_focus = nullptr;
  return g_focus;
}

// The foreground is cleared before any message, so handlers see none. Calling this again while
// inactive sends no second WM_ACTIVATEAPP.
void DeactivateApp() {
  HWND previous = ForegroundWin();
  g_foreground = nullptr;
  if (previous) SendMessageA(previous, WM_ACTIVATE, WA_INACTIVE, 0);
  if (g_app_active) {
    g_app_active = false;
    for (HWND w : TopLevelWindows()) SendMessageA(w, WM_ACTIVATEAPP, FALSE, 0);
  }
  if (FocusWin()) SetFocus(nullptr);
}

// Picks the first visible top-level window other than `leaving` that is not being destroyed. With
// none left, the whole program becomes inactive.
void ActivateOther(HWND leaving) {
  for (HWND w : TopLevelWindows()) {
    Window* other = FindOwnWin(w);
    if (w != leaving && other && !other->destroying && (other->style & WS_VISIBLE)) {
      Activate(w);
      return;
    }
  }
  DeactivateApp();
}

HWND WindowAtPoint(POINT screen) {
  for (HWND top : TopLevelWindows()) {
    Window* w = FindOwnWin(top);
    // The whole window rectangle is tested here, while DeepestAt tests the children's client
    // areas, so a point on the frame yields the top-level window itself.
    if (!w || !(w->style & WS_VISIBLE) || !Contains(w->rect, screen)) continue;
    return DeepestAt(top, screen);
  }
  // Below our top-level windows: ours placed inside other programs' windows.
  for (HWND hosted : ForeignHostedWindows()) {
    Window* w = FindOwnWin(hosted);
    if (!w || !IsShown(w)) continue;
    POINT at = ClientOriginOnScreen(w);
    RECT r = {at.x, at.y, at.x + w->surface.width, at.y + w->surface.height};
    if (Contains(r, screen)) return DeepestAt(hosted, screen);
  }
  return nullptr;
}

// Sends no messages, unlike DeactivateApp, and leaves the raise counter where it stands.
void ResetActivation() {
  g_foreground = g_focus = nullptr;
  g_app_active = false;
}

}  // namespace winapi::user

using namespace winapi;
using namespace winapi::user;

// The result is the earlier visibility, not success: showing a hidden window returns FALSE.
BOOL WINAPI ShowWindow(HWND window, int command) {
  Window* w = FindOwnWin(window);
  if (!w) return FALSE;
  bool was_visible = w->style & WS_VISIBLE;
  bool show = command != SW_HIDE;
  // With no change of visibility there is no WM_SHOWWINDOW and no repaint, but showing a visible
  // top-level window can still activate it.
  if (show == was_visible) {
    if (show && !w->parent && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) Activate(window);
    return was_visible;
  }
  SendMessageA(window, WM_SHOWWINDOW, show, 0);
  // The WM_SHOWWINDOW handler may have destroyed the window, so the pointer from before the call
  // must not be used.
  if (!(w = FindOwnWin(window))) return was_visible;
  if (show) {
    w->style |= WS_VISIBLE;
    MarkShown(w);
    if (w->native) ActiveBackend().ShowNativeWindow(w->native, true);
    InvalidateAll(w);
    if (!w->parent && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE) Activate(window);
    // The background is erased at once; the paint comes through the loop.
    EraseNow(window);
    // Activation runs program code that may destroy or hide the window, so it is looked up and
    // tested afresh.
    if ((w = FindOwnWin(window)) && IsShown(w)) {
      // A window that appears under the resting cursor gets a mouse move.
      HWND under = WindowAtPoint(ActiveBackend().CursorPos());
      if (under && (under == window || IsDescendant(window, under))) QueueMouseMoveAtCursor();
    }
  } else {
    w->style &= ~WS_VISIBLE;
    // A hidden window owes no paint. Nothing is lost by dropping the update rectangle, as showing
    // it again invalidates all of it.
    w->update = RECT{};
    w->erase_pending = w->erase_refused = false;
    if (w->native) ActiveBackend().ShowNativeWindow(w->native, false);
    if (window == ForegroundWin()) ActivateOther(window);
    // The focus is read after ActivateOther, whose messages may already have moved it.
    if (FocusWin() == window || IsDescendant(window, FocusWin())) SetFocus(nullptr);
  }
  return was_visible;
}

// A child's handle is accepted and activates the top-level window above it.
BOOL WINAPI SetForegroundWindow(HWND window) {
  HWND top = TopLevelOf(window);
  if (!top) {
    // Another program's window: the display raises it and gives it the keys.
    Window* w = FindWin(window);
    if (!w || !w->foreign) return FALSE;
    ActiveBackend().ActivateForeignWindow(w->foreign);
    return TRUE;
  }
  Activate(top);
  return TRUE;
}

HWND WINAPI GetForegroundWindow(void) { return ForegroundWin(); }

// Returns the window that had the focus on entry, so null can mean either that none had it or that
// `window` is unknown.
HWND WINAPI SetFocus(HWND window) {
  HWND previous = FocusWin();
  if (window && !FindOwnWin(window)) return nullptr;
  if (window == previous) return previous;
  if (window && TopLevelOf(window) != ForegroundWin()) {
    Activate(TopLevelOf(window));
    // A WM_ACTIVATE handler may have set the focus to this very window already. Stopping here
    // keeps it from getting WM_SETFOCUS twice.
    if (FocusWin() == window) return previous;
  }
  // Read again because activation may have moved the focus: WM_KILLFOCUS must go to the present
  // holder, which can differ from `previous`.
  HWND losing = FocusWin();
  g_focus = window;
  if (losing) SendMessageA(losing, WM_KILLFOCUS, (WPARAM)window, 0);
  // Skipped when the WM_KILLFOCUS handler moved the focus elsewhere or destroyed the window.
  if (window && FocusWin() == window) SendMessageA(window, WM_SETFOCUS, (WPARAM)losing, 0);
  return previous;
}


HWND WINAPI GetFocus(void) { return FocusWin(); }
