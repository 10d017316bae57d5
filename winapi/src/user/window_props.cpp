// What a window carries: its longs, its extra bytes, its text, its
// rectangles, and finding a window by class and title.

#include <cstring>

#include "kernel/ascii_case.h"
#include "user/user.h"

namespace winapi::user {
namespace {

// The extra bytes at `index` as a value of `size` bytes, or null when they
// do not all lie inside the window's extra bytes.
unsigned char* ExtraAt(Window* w, int index, size_t size) {
  // The sign test comes first because a negative index cast to size_t would become huge and could
  // wrap in the sum. With 8 extra bytes, index 4 and size 4 just fit (8 > 8 is false), while index
  // 4 and size 8 give 12 and are refused.
  if (index < 0 || (size_t)index + size > w->extra.size()) return nullptr;
  return w->extra.data() + index;
}

// The fields that are read and written without conversion, so GetLong and SetLong share one
// lookup. Null tells them the index is not one of these.
LONG_PTR* Field(Window* w, int index) {
  switch (index) {
    case GWLP_USERDATA: return &w->user_data;
    case GWLP_ID: return &w->id;
    default: return nullptr;
  }
}

LONG_PTR GetLong(HWND window, int index, size_t size) {
  Window* w = FindWin(window);
  if (!w) return 0;
  // An index from 0 up is a byte offset into the extra bytes; negative ones name fields of the
  // window.
  if (index >= 0) {
    unsigned char* at = ExtraAt(w, index, size);
    if (!at) return 0;
    if (size == sizeof(LONG)) {
      LONG v;
      // The offset need not be aligned for the type, so the value is copied out rather than read
      // through a cast pointer.
      std::memcpy(&v, at, sizeof v);
      return v;
    }
    LONG_PTR v;
    std::memcpy(&v, at, sizeof v);
    return v;
  }
  switch (index) {
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT: return (LONG_PTR)(w->parent ? w->parent : w->owner);
    // Going through LONG sign-extends the 32 bits: a style of 0x80000000 comes back as
    // -2147483648, also from the Ptr form.
    case GWL_STYLE: return (LONG)w->style;
    case GWL_EXSTYLE: return (LONG)w->ex_style;
  }
  LONG_PTR* field = Field(w, index);
  return field ? *field : 0;
}

LONG_PTR SetLong(HWND window, int index, LONG_PTR value, size_t size) {
  // Reading takes any window FindWin knows, but writing needs one from FindOwnWin.
  Window* w = FindOwnWin(window);
  if (!w) return 0;
  // Must be read before the store below, since callers get the previous value. A result of 0 can
  // therefore mean either failure or an old value of 0.
  LONG_PTR old = GetLong(window, index, size);
  if (index >= 0) {
    unsigned char* at = ExtraAt(w, index, size);
    if (!at) return 0;
    if (size == sizeof(LONG)) {
      LONG v = (LONG)value;
      std::memcpy(at, &v, sizeof v);
    } else {
      std::memcpy(at, &value, sizeof value);
    }
    return old;
  }
  switch (index) {
    case GWLP_WNDPROC: w->proc = (WNDPROC)value; return old;
    case GWLP_HINSTANCE: w->instance = (HINSTANCE)value; return old;
    case GWL_STYLE: w->style = (DWORD)value; return old;
    case GWL_EXSTYLE: w->ex_style = (DWORD)value; return old;
  }
  LONG_PTR* field = Field(w, index);
  if (!field) return 0;
  *field = value;
  return old;
}

}  // namespace
}  // namespace winapi::user

using namespace winapi::user;

// The 32-bit calls keep 32 bits, as on 64-bit Windows: a pointer needs the
// Ptr forms there.
LONG WINAPI GetWindowLongA(HWND window, int index) {
  return (LONG)GetLong(window, index, sizeof(LONG));
}
LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
  // The value widens to LONG_PTR with its sign, so -1 stored in user_data fills the whole field.
  return (LONG)SetLong(window, index, value, sizeof(LONG));
}
LONG_PTR WINAPI GetWindowLongPtrA(HWND window, int index) {
  return GetLong(window, index, sizeof(LONG_PTR));
}
LONG_PTR WINAPI SetWindowLongPtrA(HWND window, int index, LONG_PTR value) {
  return SetLong(window, index, value, sizeof(LONG_PTR));
}

HWND WINAPI GetParent(HWND window) {
  Window* w = FindWin(window);
  if (!w) return nullptr;
  return w->parent ? w->parent : w->owner;
}

BOOL WINAPI GetClientRect(HWND window, LPRECT rect) {
  Window* w = FindWin(window);
  if (!w || !rect) return FALSE;
  // The desktop's size is asked of the backend at each call, not taken from its stored rectangle.
  if (window == GetDesktopWindow()) {
    SIZE screen = winapi::ActiveBackend().ScreenSize();
    *rect = RECT{0, 0, screen.cx, screen.cy};
  } else {
    *rect = RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  }
  return TRUE;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  Window* w = FindWin(window);
  if (!w || !rect) return FALSE;
  // The client rectangle starts at 0,0 and is then shifted to the screen: 200 by 100 with its
  // origin at 30,40 gives 30,40,230,140.
  if (!GetClientRect(window, rect)) return FALSE;
  POINT at = ClientOriginOnScreen(w);
  *rect = RECT{rect->left + at.x, rect->top + at.y, rect->right + at.x, rect->bottom + at.y};
  return TRUE;
}

BOOL WINAPI ClientToScreen(HWND window, LPPOINT point) {
  Window* w = FindWin(window);
  if (!w || !point) return FALSE;
  POINT at = ClientOriginOnScreen(w);
  point->x += at.x;
  point->y += at.y;
  return TRUE;
}

BOOL WINAPI SetWindowTextA(HWND window, LPCSTR text) {
  if (!FindOwnWin(window)) return FALSE;
  // Sent as a message, so the window's own procedure decides what becomes of the text.
  return SendMessageA(window, WM_SETTEXT, 0, (LPARAM)text) != 0;
}

int WINAPI GetWindowTextA(HWND window, LPSTR text, int size) {
  if (!text || size <= 0) return 0;
  // Ends the buffer before the lookup, so the caller holds an empty string even when the window is
  // not found.
  text[0] = 0;
  if (!FindOwnWin(window)) return 0;
  return (int)SendMessageA(window, WM_GETTEXT, (WPARAM)size, (LPARAM)text);
}

// The process's own windows first, then those of other processes of ours
// on the same display (a second start of a program finds its first).
HWND WINAPI FindWindowA(LPCSTR class_name, LPCSTR title) {
  const WindowClass* cls = class_name ? FindClass(class_name, nullptr) : nullptr;
  // A null cls has two meanings: no class was asked for, or the name is unknown. The unknown name
  // skips our own windows but still goes to the backend below.
  if (!class_name || cls) {
    for (HWND top : TopLevelWindows()) {
      Window* w = FindOwnWin(top);
      if (!w || w->destroying) continue;
      if (cls && w->cls != cls) continue;
      if (title && !winapi::ascii::EqualIgnoringCase(w->title, title)) continue;
      return top;
    }
  }
  uintptr_t other = winapi::ActiveBackend().FindForeignWindow(class_name, title);
  // A foreign handle is passed on only if FindWin resolves it, so the caller can use it with the
  // reading calls here.
  return other && FindWin((HWND)other) ? (HWND)other : nullptr;
}
