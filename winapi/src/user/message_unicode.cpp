// The UTF-16 forms of the calls that carry texts. A window here keeps its
// texts in one form, the ANSI calls' (dialog_text.h); these calls convert
// on the way in and out, as the platform does between a window and a
// caller of the other form. A dialog made by DialogBoxParamW is the same
// dialog as DialogBoxParamA's: its template's texts are UTF-16 already.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "user/dialog_text.h"
#include "user/user.h"

using winapi::dialog::AnsiFromUtf16;
using winapi::dialog::Utf16FromAnsi;

namespace {

std::u16string Wide(LPCWSTR text) {
  std::u16string out;
  if (text)
    for (const WCHAR* c = text; *c; ++c) out += *c;
  return out;
}

// The whole text that `get` gives after `length` told its size; false when
// either answers an error.
bool AnsiText(HWND window, UINT length_message, UINT get_message, WPARAM row, std::string* text) {
  LRESULT length = SendMessageA(window, length_message, row, 0);
  if (length < 0) return false;
  std::string buffer((size_t)length + 1, '\0');
  LRESULT copied = get_message == WM_GETTEXT
                       ? SendMessageA(window, get_message, buffer.size(), (LPARAM)&buffer[0])
                       : SendMessageA(window, get_message, row, (LPARAM)&buffer[0]);
  if (copied < 0) return false;
  buffer.resize(std::min((size_t)copied, std::strlen(buffer.c_str())));
  *text = buffer;
  return true;
}

}  // namespace

LRESULT WINAPI SendMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SETTEXT:
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      if (!lparam) break;
      std::string text = AnsiFromUtf16(Wide((LPCWSTR)lparam));
      return SendMessageA(window, message, wparam, (LPARAM)text.c_str());
    }
    case WM_GETTEXTLENGTH:
    case LB_GETTEXTLEN: {
      std::string text;
      UINT get = message == WM_GETTEXTLENGTH ? WM_GETTEXT : LB_GETTEXT;
      if (!AnsiText(window, message, get, wparam, &text)) return message == LB_GETTEXTLEN ? LB_ERR : 0;
      return (LRESULT)Utf16FromAnsi(text).size();
    }
    case WM_GETTEXT: {
      // wparam is the buffer's size in units, the terminator included.
      LPWSTR out = (LPWSTR)lparam;
      if (!out || wparam == 0) return 0;
      std::string text;
      if (!AnsiText(window, WM_GETTEXTLENGTH, WM_GETTEXT, 0, &text)) text.clear();
      std::u16string wide = Utf16FromAnsi(text);
      size_t n = std::min(wide.size(), (size_t)wparam - 1);
      std::copy(wide.begin(), wide.begin() + (ptrdiff_t)n, out);
      out[n] = 0;
      return (LRESULT)n;
    }
    case LB_GETTEXT: {
      // The buffer holds the row: the caller asked LB_GETTEXTLEN first.
      LPWSTR out = (LPWSTR)lparam;
      std::string text;
      if (!out || !AnsiText(window, LB_GETTEXTLEN, LB_GETTEXT, wparam, &text)) return LB_ERR;
      std::u16string wide = Utf16FromAnsi(text);
      std::copy(wide.begin(), wide.end(), out);
      out[wide.size()] = 0;
      return (LRESULT)wide.size();
    }
  }
  return SendMessageA(window, message, wparam, lparam);
}

LRESULT WINAPI SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wparam,
                                   LPARAM lparam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageW(control, message, wparam, lparam) : 0;
}

UINT WINAPI GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int size) {
  if (!text || size <= 0) return 0;
  text[0] = 0;
  HWND control = GetDlgItem(dialog, id);
  return control ? (UINT)SendMessageW(control, WM_GETTEXT, (WPARAM)size, (LPARAM)text) : 0;
}

int WINAPI GetWindowTextW(HWND window, LPWSTR text, int size) {
  if (!text || size <= 0) return 0;
  text[0] = 0;
  if (!winapi::user::FindOwnWin(window)) return 0;
  return (int)SendMessageW(window, WM_GETTEXT, (WPARAM)size, (LPARAM)text);
}

int WINAPI MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  std::string ansi_text = AnsiFromUtf16(Wide(text));
  std::string ansi_caption = AnsiFromUtf16(Wide(caption));
  return MessageBoxA(owner, ansi_text.c_str(), caption ? ansi_caption.c_str() : nullptr, type);
}

INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR template_name, HWND owner,
                               DLGPROC proc, LPARAM param) {
  if (IS_INTRESOURCE(template_name))
    return DialogBoxParamA(instance, MAKEINTRESOURCEA((ULONG_PTR)template_name), owner, proc,
                           param);
  std::string name = AnsiFromUtf16(Wide(template_name));
  return DialogBoxParamA(instance, name.c_str(), owner, proc, param);
}
