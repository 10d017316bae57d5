// MessageBoxA: a small modal dialog made from a template record, with the
// text in a label and one OK button, shown like any other dialog (on the
// display, or headless, where a test's dialog hook answers it).
#include <windows.h>

#include <algorithm>
#include <string>

#include "user/dialog.h"

namespace {

INT_PTR CALLBACK MessageBoxProc(HWND window, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
    EndDialog(window, IDOK);
    return TRUE;
  }
  return FALSE;
}

winapi::dialog::ItemTemplate Item(const char* class_name, const char* text, int id, DWORD style,
                                  int x, int y, int cx, int cy) {
  winapi::dialog::ItemTemplate item;
  item.class_name = class_name;
  item.text = text;
  item.id = id;
  item.style = style | WS_CHILD | WS_VISIBLE;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

}  // namespace

// Only the OK button is offered, whatever `type` asks for; the answer is
// IDOK once it is closed, 0 when nothing could answer it (headless without
// a hook).
int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT) {
  std::string body = text ? text : "";
  int lines = 1, longest = 0;
  for (size_t start = 0;;) {
    size_t end = body.find('\n', start);
    size_t length = (end == std::string::npos ? body.size() : end) - start;
    longest = std::max(longest, (int)length);
    if (end == std::string::npos) break;
    ++lines;
    start = end + 1;
  }
  // A byte is about one average character, four dialog units.
  int width = std::clamp(longest * 4 + 20, 120, 400);
  int text_height = lines * 10;
  winapi::dialog::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFOREGROUND |
            DS_SETFONT;
  t.cx = width;
  t.cy = text_height + 40;
  t.caption = caption ? caption : "";
  t.font_face = "ＭＳ Ｐゴシック";
  t.point_size = 9;
  // The text is control 0xFFFF, as on the platform.
  t.items.push_back(Item("Static", body.c_str(), 0xFFFF, SS_LEFT, 10, 10, width - 20, text_height));
  t.items.push_back(Item("Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, (width - 50) / 2,
                         text_height + 18, 50, 14));
  HWND window = winapi::dialog::CreateDialogFromRecord(GetModuleHandleA(nullptr), t, owner,
                                                       MessageBoxProc, 0);
  if (!window) return 0;
  INT_PTR result = winapi::dialog::RunModalDialog(window, owner);
  return result == IDOK ? IDOK : 0;
}
