// Painting: update rectangles, paint and window DCs on each window's own
// surface, and presenting what was painted: a window DC's drawing reaches
// the display when the DC is given back, and of it only what drawing
// changed (surface_changes.h); what the display itself lost, it asks for
// again from the backend.
//
// The update region is kept as one rectangle, the union of what was
// invalidated; a window with a non-empty one gets WM_PAINT when its queue
// has nothing else.
#include <algorithm>

#include "backend/backend.h"
#include "user/user.h"

namespace winapi::user {
namespace {

struct DCRecord {
  HDC dc;
  HWND window;  // null: the screen
};
std::vector<DCRecord> g_dcs;

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  return Empty(r) ? RECT{} : r;
}

RECT Union(const RECT& a, const RECT& b) {
  if (Empty(a)) return b;
  if (Empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT ClientRect(const Window* w) { return RECT{0, 0, w->surface.width, w->surface.height}; }

// What is left of `update` once `valid` is taken away, as the smallest
// rectangle that holds it: only a cut across the whole width or height
// shrinks it.
RECT Subtract(const RECT& update, const RECT& valid) {
  RECT cut = Intersect(update, valid);
  if (Empty(cut)) return update;
  RECT r = update;
  if (cut.left == r.left && cut.right == r.right) {
    if (cut.top == r.top) r.top = cut.bottom;
    else if (cut.bottom == r.bottom) r.bottom = cut.top;
  } else if (cut.top == r.top && cut.bottom == r.bottom) {
    if (cut.left == r.left) r.left = cut.right;
    else if (cut.right == r.right) r.right = cut.left;
  }
  return Empty(r) ? RECT{} : r;
}

// The DC a window draws on: its own one (CS_OWNDC), or a new one.
HDC WindowDC(Window* w, const RECT* clip) {
  if (w->cls && (w->cls->style & CS_OWNDC)) {
    if (!w->own_dc) w->own_dc = CreateSurfaceDC(&w->surface, nullptr);
    if (w->own_dc) SetSurfaceDCClip(w->own_dc, clip);
    return w->own_dc;
  }
  HDC dc = CreateSurfaceDC(&w->surface, clip);
  if (dc) g_dcs.push_back(DCRecord{dc, w->handle});
  return dc;
}

// Gives back a DC from WindowDC; an own DC stays with its window.
void ReleaseWindowDC(Window* w, HDC dc) {
  if (dc == w->own_dc) {
    SetSurfaceDCClip(dc, nullptr);
    return;
  }
  auto it = std::find_if(g_dcs.begin(), g_dcs.end(), [dc](const DCRecord& r) { return r.dc == dc; });
  if (it == g_dcs.end()) return;
  g_dcs.erase(it);
  DeleteSurfaceDC(dc);
}

void Invalidate(Window* w, const RECT* rect, bool erase) {
  if (!IsShown(w)) return;
  RECT r = rect ? Intersect(*rect, ClientRect(w)) : ClientRect(w);
  if (Empty(r)) return;
  w->update = Union(w->update, r);
  w->erase_pending |= erase;
}

void SendErase(HWND window, const RECT& clip) {
  Window* w = FindOwnWin(window);
  if (!w) return;
  HDC dc = WindowDC(w, &clip);
  if (!dc) return;
  bool erased = SendMessageA(window, WM_ERASEBKGND, (WPARAM)dc, 0) != 0;
  if ((w = FindOwnWin(window))) {
    w->erase_refused = !erased;
    ReleaseWindowDC(w, dc);
  }
}

}  // namespace

bool NeedsPaint(const Window* w) { return !Empty(w->update) && IsShown(w); }

void InvalidateAll(Window* w) { Invalidate(w, nullptr, true); }

void EraseNow(HWND window) {
  Window* w = FindOwnWin(window);
  if (!w || !w->erase_pending || Empty(w->update)) return;
  w->erase_pending = false;
  SendErase(window, w->update);
}

// What the display is not given stays changed until it is: a hidden
// window's drawing, and the parts outside `rect`.
void PresentRect(Window* w, const RECT& rect) {
  if (!w->native || !IsShown(w)) return;
  DrawHeldDrawing();
  if (int count = TakeChanges(w->changes, rect))
    ActiveBackend().Present(w->native, w->surface, w->changes.list.get(), count);
}

void MarkShown(Window* w) {
  MarkAllChanged(w->changes);
  for (HWND child : ChildrenOf(w->handle))
    if (Window* c = FindOwnWin(child)) MarkShown(c);
}

void DropWindowDCs(HWND window) {
  for (auto it = g_dcs.begin(); it != g_dcs.end();) {
    if (it->window == window) {
      DeleteSurfaceDC(it->dc);
      it = g_dcs.erase(it);
    } else {
      ++it;
    }
  }
  if (Window* w = FindOwnWin(window); w && w->own_dc) {
    DeleteSurfaceDC(w->own_dc);
    w->own_dc = nullptr;
  }
}

void ResetPaint() {
  for (const DCRecord& r : g_dcs) DeleteSurfaceDC(r.dc);
  g_dcs.clear();
}

}  // namespace winapi::user

using namespace winapi;
using namespace winapi::user;

HDC WINAPI GetDC(HWND window) {
  if (!window || window == GetDesktopWindow()) {
    HDC dc = CreateSurfaceDC(ActiveBackend().Screen(), nullptr);
    if (dc) g_dcs.push_back(DCRecord{dc, nullptr});
    return dc;
  }
  Window* w = FindOwnWin(window);
  return w ? WindowDC(w, nullptr) : nullptr;
}

// A window DC's drawing reaches the display when it is given back.
int WINAPI ReleaseDC(HWND window, HDC dc) {
  if (!dc) return 0;
  Window* w = FindOwnWin(window);
  if (w && dc == w->own_dc) {
    PresentRect(w, ClientRect(w));
    return 1;
  }
  auto it = std::find_if(g_dcs.begin(), g_dcs.end(), [dc](const DCRecord& r) { return r.dc == dc; });
  if (it == g_dcs.end()) return 0;
  if (Window* owner = FindOwnWin(it->window)) PresentRect(owner, ClientRect(owner));
  g_dcs.erase(it);
  DeleteSurfaceDC(dc);
  return 1;
}

HDC WINAPI BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  Window* w = FindOwnWin(window);
  if (!w || !paint) return nullptr;
  RECT rc = w->update;
  bool erase = w->erase_pending;
  *paint = PAINTSTRUCT{};
  paint->fErase = w->erase_refused;
  w->update = RECT{};
  w->erase_pending = w->erase_refused = false;
  HDC dc = WindowDC(w, &rc);
  if (!dc) return nullptr;
  paint->hdc = dc;
  paint->rcPaint = rc;
  if (erase) paint->fErase = SendMessageA(window, WM_ERASEBKGND, (WPARAM)dc, 0) == 0;
  return FindOwnWin(window) ? dc : nullptr;
}

BOOL WINAPI EndPaint(HWND window, const PAINTSTRUCT* paint) {
  Window* w = FindOwnWin(window);
  if (!w || !paint) return TRUE;
  PresentRect(w, paint->rcPaint);
  ReleaseWindowDC(w, paint->hdc);
  return TRUE;
}

BOOL WINAPI InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  if (!window) {
    for (HWND top : TopLevelWindows())
      if (Window* w = FindOwnWin(top)) Invalidate(w, nullptr, erase);
    return TRUE;
  }
  Window* w = FindOwnWin(window);
  if (!w) return FALSE;
  Invalidate(w, rect, erase);
  return TRUE;
}

BOOL WINAPI ValidateRect(HWND window, const RECT* rect) {
  Window* w = FindOwnWin(window);
  if (!w) return window == nullptr;
  w->update = rect ? Subtract(w->update, *rect) : RECT{};
  if (Empty(w->update)) w->erase_pending = w->erase_refused = false;
  return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
  Window* w = FindOwnWin(window);
  if (!w) return FALSE;
  RECT update = w->update;
  bool pending = !Empty(update);
  if (rect) *rect = pending ? update : RECT{};
  if (pending && erase && w->erase_pending) {
    w->erase_pending = false;
    SendErase(window, update);
  }
  return pending;
}

BOOL WINAPI UpdateWindow(HWND window) {
  Window* w = FindOwnWin(window);
  if (!w) return FALSE;
  if (NeedsPaint(w)) SendMessageA(window, WM_PAINT, 0, 0);
  for (HWND child : ChildrenOf(window)) UpdateWindow(child);
  return TRUE;
}
