// The records of all control windows, and what the controls share.
#include <map>

#include "user/controls/controls.h"
#include "user/dialog.h"

namespace winapi::controls {
namespace {

// Built on first use. A std::map never moves its elements, so a Control pointer stays valid until
// that window's own record is erased.
std::map<HWND, Control>& Records() {
  static std::map<HWND, Control> records;
  return records;
}

}  // namespace

Control* ControlOf(HWND window) {
  auto it = Records().find(window);
  return it == Records().end() ? nullptr : &it->second;
}

Control* AddControl(HWND window, Kind kind) {
  Control& c = Records()[window];
  // A record left under the same handle is reset to defaults rather than reused.
  c = Control{};
  c.window = window;
  c.kind = kind;
  return &c;
}

void RemoveControl(HWND window) { Records().erase(window); }

Control* ControlPrologue(HWND window, Kind kind, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* answer) {
  if (message == WM_NCCREATE) AddControl(window, kind);
  Control* c = ControlOf(window);
  // From here `c` may point at an erased record, so on WM_NCDESTROY the code below tests it for
  // null but never reads through it.
  if (message == WM_NCDESTROY) RemoveControl(window);
  const bool holds_text = kind == Kind::kButton || kind == Kind::kStatic || kind == Kind::kEdit;
  if (c && message != WM_NCCREATE && message != WM_NCDESTROY && !(holds_text && message == WM_SETTEXT)) return c;
  *answer = DefWindowProcA(window, message, wparam, lparam);
  // Told after DefWindowProcA, so the new text is already stored.
  if (c && holds_text && message == WM_SETTEXT) dialog::ControlChanged(window);
  return nullptr;
}

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  WORD id = (WORD)GetWindowLongPtrA(control, GWLP_ID);
  SendMessageA(parent, WM_COMMAND, MAKEWPARAM(id, code), (LPARAM)control);
}

}  // namespace winapi::controls
