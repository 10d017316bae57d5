// The records of all control windows, and what the controls share.
#include <map>

#include "user/controls/controls.h"
#include "user/dialog.h"

namespace winapi::controls {
namespace {

// Built on first use. A map keeps its elements in place, so a Control pointer stays good while
// other records come and go, until its own is erased.
std::map<HWND, Control>& Records() {
  static std::map<HWND, Control> records;
  return records;
}

}  // namespace

Control* ControlOf(HWND window) {
  auto it = Records().find(window);
  return it == Records().end() ? nullptr : &it->second;
}

// A window that already has a record gets it reset to the defaults.
Control* AddControl(HWND window, Kind kind) {
  Control& c = Records()[window];
  c = Control{};
  c.window = window;
  c.kind = kind;
  return &c;
}

void RemoveControl(HWND window) { Records().erase(window); }

bool TextControlMessage(HWND window, Kind kind, UINT message, WPARAM wparam, LPARAM lparam,
                        LRESULT* result) {
  switch (message) {
    case WM_NCCREATE:
      AddControl(window, kind);
      break;
    case WM_NCDESTROY:
      RemoveControl(window);
      break;
    case WM_SETTEXT:
      *result = DefWindowProcA(window, message, wparam, lparam);
      // Comes after the default procedure has stored the text, so whoever reads the window text
      // now finds the new one.
      dialog::ControlChanged(window);
      return true;
    default:
      return false;
  }
  *result = DefWindowProcA(window, message, wparam, lparam);
  return true;
}

// The message is sent, not posted: the parent's handler runs before this returns and may destroy
// the control, so callers must look up its record again afterwards.
void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  WORD id = (WORD)GetWindowLongPtrA(control, GWLP_ID);
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)control);
}

}  // namespace winapi::controls
