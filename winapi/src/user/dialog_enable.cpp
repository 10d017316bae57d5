// Enabling and disabling windows: WS_DISABLED, WM_ENABLE, and the focus
// leaving a window that is disabled. The modal loop disables a dialog's
// owner with it; the display shows a disabled control greyed.
#include "user/dialog.h"
#include "user/user.h"

using namespace winapi;

BOOL WINAPI EnableWindow(HWND window, BOOL enable) {
  user::Window* w = user::FindOwnWin(window);
  if (!w) return FALSE;
  bool was_disabled = (w->style & WS_DISABLED) != 0;
  if (was_disabled == !enable) return was_disabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    HWND focus = GetFocus();
    if (focus == window || user::IsDescendant(window, focus)) SetFocus(nullptr);
  }
  SendMessageA(window, WM_ENABLE, enable, 0);
  dialog::ControlChanged(window);
  return was_disabled;
}

BOOL WINAPI IsWindowEnabled(HWND window) {
  user::Window* w = user::FindWin(window);
  return w && !(w->style & WS_DISABLED);
}
