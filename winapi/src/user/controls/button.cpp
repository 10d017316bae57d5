// Push buttons, the default push button and group boxes.
#include "user/controls/controls.h"
#include "user/dialog.h"

namespace winapi::controls {
namespace {

// The type bits form one value, not separate flags, so callers compare the masked result with ==.
DWORD ButtonType(HWND window) { return (DWORD)GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK; }

bool IsPushButton(HWND window) {
  DWORD type = ButtonType(window);
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

}  // namespace

LRESULT CALLBACK ButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT answer;
  // The record itself is not needed here; only null matters, meaning the prologue has already
  // filled in `answer`.
  if (!ControlPrologue(window, Kind::kButton, message, wparam, lparam, &answer)) return answer;
  switch (message) {
    case WM_GETDLGCODE:
      if (ButtonType(window) == BS_GROUPBOX) return DLGC_STATIC;
      return DLGC_BUTTON |
             (ButtonType(window) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case BM_SETSTYLE: {
      DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
      // Only the low 16 bits are replaced, so the WS_ bits in the high half survive: 0x50010000
      // with wparam 1 becomes 0x50010001.
      SetWindowLongA(window, GWL_STYLE, (LONG)((style & ~0xFFFFu) | (wparam & 0xFFFF)));
      dialog::ControlChanged(window);
      return 0;
    }
    case BM_GETSTATE:
      return GetFocus() == window ? BST_FOCUS : 0;
    case BM_CLICK:
      if (IsPushButton(window) && IsWindowEnabled(window)) NotifyParent(window, BN_CLICKED);
      return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

// A handle without a record, a disabled button or a group box sends nothing. Otherwise the parent
// has handled BN_CLICKED before this returns.
void UserClicksButton(HWND button) {
  if (ControlOf(button) && IsPushButton(button) && IsWindowEnabled(button))
    NotifyParent(button, BN_CLICKED);
}

}  // namespace winapi::controls
