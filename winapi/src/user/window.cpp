// Window records and handles, creation and destruction.
//
// Handles are numbers that are never reused in a process, so a stale handle
// is simply unknown. Windows of other programs (a preview's host window)
// get a proxy record under their own number when first named.
#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "backend/backend.h"
#include "user/user.h"

namespace winapi::user {
namespace {

std::map<uintptr_t, std::unique_ptr<Window>> g_windows;
uintptr_t g_next_handle = 0x10020;
uint64_t g_next_z = 1;
constexpr uintptr_t kDesktopHandle = 0x10010;

Window* Desktop() {
  auto it = g_windows.find(kDesktopHandle);
  if (it != g_windows.end()) return it->second.get();
  auto w = std::make_unique<Window>();
  w->handle = (HWND)kDesktopHandle;
  w->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Window* raw = w.get();
  g_windows[kDesktopHandle] = std::move(w);
  return raw;
}

Window* ForeignProxy(uintptr_t number) {
  RECT rect;
  if (!ActiveBackend().ForeignWindowRect(number, &rect)) return nullptr;
  auto& slot = g_windows[number];
  if (!slot) {
    slot = std::make_unique<Window>();
    slot->handle = (HWND)number;
    slot->style = WS_POPUP | WS_VISIBLE;
    slot->foreign = number;
  }
  slot->rect = rect;
  return slot.get();
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Far above any screen, as for bitmaps. A window larger than this, or one
// whose pixels the heap cannot give, is not made.
constexpr long long kMaxWindowPixels = 1LL << 28;

// A new window's surface holds what was under it: its parent's pixels for
// a child of ours, else the screen's. Its pixels are the display's where it
// can read them in place (its native window is made first for that), else
// its own. Everything on it counts as changed until it is first shown.
// False when it cannot have one.
bool InitSurface(Window* w) {
  DrawHeldDrawing();
  int width = Width(w->rect), height = Height(w->rect);
  long long pixels = (long long)std::max(1, width) * std::max(1, height);
  if (pixels > kMaxWindowPixels) return false;
  if (!InitChanges(&w->changes, width, height)) return false;
  // Rows `stride` pixels apart (SpreadStride), the backend's pixels too:
  // they are asked for as rows that wide, of which the window shows its
  // width.
  const int stride = SpreadStride(std::max(1, width));
  uint32_t* bits = w->native ? ActiveBackend().WindowPixels(w->native, stride, height) : nullptr;
  if (!bits) {
    // The surface starts on a cache line, as bitmaps' pixels do, so that
    // copies between the window and a bitmap meet the same alignment on
    // both sides: the block has room to move the start up to 15 pixels on.
    w->pixels.reset(new (std::nothrow) uint32_t[(size_t)stride * std::max(1, height) + 15]());
    if (!w->pixels) return false;
    bits = reinterpret_cast<uint32_t*>(((uintptr_t)w->pixels.get() + 63) & ~(uintptr_t)63);
  }
  w->surface = Surface{bits, width, height, stride, &w->changes};
  MarkAllChanged(w->changes);
  Window* parent = w->parent ? FindWin(w->parent) : nullptr;
  if (parent && !parent->foreign)
    Backend::CopyUnder(parent->surface, POINT{w->rect.left, w->rect.top}, &w->surface);
  else
    ActiveBackend().ReadScreen(ClientOriginOnScreen(w), &w->surface);
  return true;
}

// Sends WM_DESTROY to the window, then to its children.
void SendDestroy(HWND window) {
  Window* w = FindOwnWin(window);
  if (!w) return;
  w->destroying = true;
  SendMessageA(window, WM_DESTROY, 0, 0);
  for (HWND child : ChildrenOf(window)) SendDestroy(child);
}

// Frees the children first, then the window after its WM_NCDESTROY.
void FreeWindow(HWND window) {
  if (!FindOwnWin(window)) return;
  for (HWND child : ChildrenOf(window)) FreeWindow(child);
  SendMessageA(window, WM_NCDESTROY, 0, 0);
  Window* w = FindOwnWin(window);
  if (!w) return;
  KillTimersOf(window);
  DropMessagesFor(window);
  DropWindowDCs(window);
  DrawHeldDrawing();
  if (w->native) ActiveBackend().DestroyNativeWindow(w->native);
  g_windows.erase((uintptr_t)window);
}

// What CW_USEDEFAULT means: a top-level overlapped window gets a place and
// size of the system's choosing; popups and children get zero.
void ApplyDefaults(DWORD style, int* x, int* y, int* width, int* height) {
  bool overlapped = !(style & (WS_POPUP | WS_CHILD));
  if (*x == CW_USEDEFAULT) *x = *y = overlapped ? 32 : 0;
  if (*width == CW_USEDEFAULT) {
    SIZE screen = ActiveBackend().ScreenSize();
    *width = overlapped ? screen.cx * 3 / 4 : 0;
    *height = overlapped ? screen.cy * 3 / 4 : 0;
  }
  *width = std::max(*width, 0);
  *height = std::max(*height, 0);
}

}  // namespace

Window* FindWin(HWND window) {
  uintptr_t key = (uintptr_t)window;
  if (!key) return nullptr;
  if (key == kDesktopHandle) return Desktop();
  auto it = g_windows.find(key);
  if (it != g_windows.end() && !it->second->foreign) return it->second.get();
  // A foreign window may have gone away since it was named.
  Window* proxy = ForeignProxy(key);
  if (!proxy && it != g_windows.end()) g_windows.erase(it);
  return proxy;
}

Window* FindOwnWin(HWND window) {
  uintptr_t key = (uintptr_t)window;
  if (key == kDesktopHandle) return nullptr;
  auto it = g_windows.find(key);
  if (it == g_windows.end() || it->second->foreign) return nullptr;
  return it->second.get();
}

std::vector<HWND> TopLevelWindows() {
  std::vector<Window*> list;
  for (auto& [key, w] : g_windows)
    if (key != kDesktopHandle && !w->foreign && !w->parent) list.push_back(w.get());
  std::sort(list.begin(), list.end(), [](const Window* a, const Window* b) {
    bool ta = a->ex_style & WS_EX_TOPMOST, tb = b->ex_style & WS_EX_TOPMOST;
    return ta != tb ? ta : a->z > b->z;
  });
  std::vector<HWND> handles;
  for (Window* w : list) handles.push_back(w->handle);
  return handles;
}

std::vector<HWND> ChildrenOf(HWND window) {
  std::vector<Window*> list;
  for (auto& [key, w] : g_windows)
    if (w->parent == window) list.push_back(w.get());
  std::sort(list.begin(), list.end(), [](const Window* a, const Window* b) { return a->z > b->z; });
  std::vector<HWND> handles;
  for (Window* w : list) handles.push_back(w->handle);
  return handles;
}

bool AnyUpdateRegion() {
  for (auto& [key, w] : g_windows)
    if (w->update.left < w->update.right && w->update.top < w->update.bottom) return true;
  return false;
}

std::vector<HWND> ForeignHostedWindows() {
  std::vector<HWND> handles;
  for (auto& [key, w] : g_windows) {
    if (!w->parent) continue;
    auto p = g_windows.find((uintptr_t)w->parent);
    if (p != g_windows.end() && p->second->foreign) handles.push_back(w->handle);
  }
  return handles;
}

bool IsDescendant(HWND ancestor, HWND window) {
  for (Window* w = FindOwnWin(window); w && w->parent; w = FindOwnWin(w->parent))
    if (w->parent == ancestor) return true;
  return false;
}

bool IsShown(const Window* w) {
  while (w) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!w->parent) return true;
    w = FindWin(w->parent);
  }
  return false;
}

POINT ClientOriginOnScreen(const Window* w) {
  POINT at = {0, 0};
  while (w) {
    at.x += w->rect.left;
    at.y += w->rect.top;
    if (!w->parent) break;
    w = FindWin(w->parent);
  }
  return at;
}

bool ClassHasWindows(const WindowClass* cls) {
  for (auto& [key, w] : g_windows)
    if (w->cls == cls) return true;
  return false;
}

bool MatchesWindow(HWND filter, HWND window) {
  if (!filter) return true;
  if (filter == (HWND)-1) return !window;
  return window && (window == filter || IsDescendant(filter, window));
}

void ResetWindows() {
  DrawHeldDrawing();
  for (auto& [key, w] : g_windows) {
    if (w->own_dc) DeleteSurfaceDC(w->own_dc);
    if (w->native) ActiveBackend().DestroyNativeWindow(w->native);
  }
  g_windows.clear();
}

void DestroyForeignChildren(uintptr_t number) {
  for (HWND child : ChildrenOf((HWND)number)) DestroyWindow(child);
  g_windows.erase(number);
}

}  // namespace winapi::user

namespace winapi {
void ForeignWindowDestroyed(uintptr_t number) { user::DestroyForeignChildren(number); }
}  // namespace winapi

using namespace winapi;
using namespace winapi::user;

HWND WINAPI CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR title, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  const WindowClass* cls = FindClass(class_name, instance);
  if (!cls) return nullptr;
  HWND owner = nullptr;
  if (parent == GetDesktopWindow()) parent = nullptr;
  if (style & WS_CHILD) {
    if (!FindWin(parent)) return nullptr;
  } else if (parent) {
    Window* p = FindOwnWin(parent);
    if (!p) return nullptr;
    while (p->parent && FindOwnWin(p->parent)) p = FindOwnWin(p->parent);
    owner = p->handle;
    parent = nullptr;
  }
  ApplyDefaults(style, &x, &y, &width, &height);

  auto record = std::make_unique<Window>();
  Window* w = record.get();
  HWND handle = (HWND)g_next_handle;
  g_next_handle += 4;
  w->handle = handle;
  w->cls = cls;
  w->proc = cls->proc;
  // A top-level window always clips its siblings; it becomes visible only
  // when shown.
  w->style = (style & ~WS_VISIBLE) | ((style & WS_CHILD) ? 0 : WS_CLIPSIBLINGS);
  w->ex_style = ex_style;
  w->parent = (style & WS_CHILD) ? parent : nullptr;
  w->owner = owner;
  w->instance = instance;
  w->id = (style & WS_CHILD) ? (LONG_PTR)menu : 0;
  w->rect = RECT{x, y, x + width, y + height};
  w->extra.assign((size_t)cls->window_extra, 0);
  w->z = g_next_z++;
  g_windows[(uintptr_t)handle] = std::move(record);
  Window* parent_win = w->parent ? FindWin(w->parent) : nullptr;
  NativeWindowParams params = {handle, w->rect, parent_win ? parent_win->native : nullptr,
                           parent_win ? parent_win->foreign : 0,
                           (ex_style & WS_EX_TOPMOST) != 0, title ? title : "",
                           cls->name.c_str()};
  w->native = ActiveBackend().CreateNativeWindow(params);
  if (!InitSurface(w)) {
    if (w->native) ActiveBackend().DestroyNativeWindow(w->native);
    g_windows.erase((uintptr_t)handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }

  CREATESTRUCTA cs = {param, instance, menu, parent ? parent : owner, height, width, y, x,
                      (LONG)style, title, class_name, ex_style};
  if (!SendMessageA(handle, WM_NCCREATE, 0, (LPARAM)&cs)) {
    if (FindOwnWin(handle)) FreeWindow(handle);
    return nullptr;
  }
  if (!FindOwnWin(handle)) return nullptr;
  if (SendMessageA(handle, WM_CREATE, 0, (LPARAM)&cs) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  if (!FindOwnWin(handle)) return nullptr;
  SendMessageA(handle, WM_SIZE, 0, MAKELPARAM(width, height));
  SendMessageA(handle, WM_MOVE, 0, MAKELPARAM(x, y));
  if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
  return FindOwnWin(handle) ? handle : nullptr;
}

BOOL WINAPI DestroyWindow(HWND window) {
  Window* w = FindOwnWin(window);
  if (!w) return FALSE;
  if (w->destroying) return TRUE;
  w->destroying = true;
  // Owned windows go first, as the platform does.
  for (HWND other : TopLevelWindows()) {
    Window* o = FindOwnWin(other);
    if (o && o->owner == window) DestroyWindow(other);
  }
  if ((w = FindOwnWin(window)) == nullptr) return TRUE;
  if (w->style & WS_VISIBLE) {
    if (w->parent) {
      ShowWindow(window, SW_HIDE);
    } else {
      w->style &= ~WS_VISIBLE;
      if (w->native) ActiveBackend().ShowNativeWindow(w->native, false);
    }
  }
  if (ForegroundWin() == window) ActivateOther(window);
  if (FocusWin() == window || IsDescendant(window, FocusWin())) SetFocus(nullptr);
  SendDestroy(window);
  FreeWindow(window);
  return TRUE;
}

BOOL WINAPI IsWindow(HWND window) { return FindWin(window) != nullptr; }

BOOL WINAPI IsWindowVisible(HWND window) {
  Window* w = FindWin(window);
  return w && IsShown(w);
}

HWND WINAPI GetDesktopWindow(void) { return Desktop()->handle; }
