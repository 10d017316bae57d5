// Single-line edit boxes. The text is the window text; the display edits it
// and reports each change.
#include "user/controls/controls.h"

namespace winapi::controls {

LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT answer;
  Control* c = ControlPrologue(window, Kind::kEdit, message, wparam, lparam, &answer);
  if (!c) return answer;
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_LIMITTEXT:
      c->text_limit = wparam ? (size_t)wparam : 0x7FFFFFFE;
      return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

void UserEditsText(HWND edit, const std::string& text) {
  Control* c = ControlOf(edit);
  if (!c || c->kind != Kind::kEdit) return;
  std::string kept = text.substr(0, c->text_limit);
  // Straight to the stored text: the display already shows it.
  DefWindowProcA(edit, WM_SETTEXT, 0, (LPARAM)kept.c_str());
  NotifyParent(edit, EN_CHANGE);
}

}  // namespace winapi::controls
