// The default handling of window messages.
#include <algorithm>
#include <cstring>

#include "user/user.h"

using namespace winapi::user;

namespace {

// Null text clears the title. The result is FALSE only when FindOwnWin does not find the window.
LRESULT SetText(HWND window, LPCSTR text) {
  Window* w = FindOwnWin(window);
  if (!w) return FALSE;
  w->title = text ? text : "";
  return TRUE;
}

// Copies the title into a buffer of `size` bytes, cut to fit; the count of
// characters copied.
LRESULT GetText(HWND window, WPARAM size, LPSTR buffer) {
  Window* w = FindOwnWin(window);
  if (!w || !buffer || size == 0) return 0;
  // The size counts the terminator, so one byte is held back for it: "Hello" with a size of 4
  // copies "Hel" and returns 3. The zero check above keeps this subtraction from wrapping.
  size_t n = std::min(w->title.size(), (size_t)size - 1);
  std::memcpy(buffer, w->title.data(), n);
  buffer[n] = 0;
  return (LRESULT)n;
}

// Answers 1 only after filling the client area with the class brush; 0 says that the background
// was not erased.
LRESULT EraseBackground(HWND window, HDC dc) {
  Window* w = FindOwnWin(window);
  if (!w || !w->cls || !dc) return 0;
  HBRUSH brush = w->cls->background;
  // A system colour index (COLOR_* + 1) has no brush here.
  if (!brush || (uintptr_t)brush <= 31) return 0;
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, brush);
  return 1;
}

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = (const CREATESTRUCTA*)lparam;
      if (cs && cs->lpszName) SetText(window, cs->lpszName);
      // A zero answer to WM_NCCREATE would make window creation fail.
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The pair validates the update region even though nothing is drawn; otherwise WM_PAINT
      // would keep coming back.
      if (BeginPaint(window, &ps)) EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return EraseBackground(window, (HDC)wparam);
    case WM_SETTEXT:
      return SetText(window, (LPCSTR)lparam);
    case WM_GETTEXT:
      return GetText(window, wparam, (LPSTR)lparam);
    case WM_GETTEXTLENGTH: {
      Window* w = FindOwnWin(window);
      return w ? (LRESULT)w->title.size() : 0;
    }
    case WM_ACTIVATE:
      // The activated window takes the focus unless it is already inside it.
      if (LOWORD(wparam) != WA_INACTIVE && GetFocus() != window && !IsDescendant(window, GetFocus()))
        SetFocus(window);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 of lparam is set while Alt is held. Alt+F4 is posted as SC_CLOSE, which sends
      // WM_CLOSE, whose default destroys the window; a window procedure can step in at each stage.
      if (wparam == VK_F4 && (lparam & (1 << 29))) PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are reserved for the system and masked off, so 0xF063 still matches
      // SC_CLOSE (0xF060).
      if ((wparam & 0xFFF0) == SC_CLOSE) SendMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_CONTEXTMENU: {
      Window* w = FindOwnWin(window);
      // A parent that also defaults this message passes it on again, so it climbs until a window
      // handles it or has no parent.
      if (w && w->parent) return SendMessageA(w->parent, message, wparam, lparam);
      return 0;
    }
    case WM_NCHITTEST:
      return HTCLIENT;
    case WM_MOUSEACTIVATE:
      return MA_ACTIVATE;
    default:
      return 0;
  }
}

LRESULT WINAPI CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wparam,
                               LPARAM lparam) {
  return proc ? proc(window, message, wparam, lparam) : 0;
}
