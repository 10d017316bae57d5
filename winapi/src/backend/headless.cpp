#include "backend/headless.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "kernel/clock.h"
#include "winapi_ext_user.h"

namespace winapi {

struct NativeWindow {
  HWND window;
  RECT rect;
  // Null for a top-level window, and set to null when the parent is destroyed first.
  NativeWindow* parent;
  uintptr_t foreign;
  bool visible;
};

namespace {

constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
// Bounds one picture to 16384 * 16384 * 4 bytes, which is 1 GiB; the backend holds two of them.
constexpr int kMaxSide = 16384;

// A picture of its own pixels, 0x00RRGGBB.
struct Picture {
  std::vector<uint32_t> pixels;
  Surface surface;

  // The surface points into the vector, so every resize renews it, and a copied Picture still
  // points at the pixels of its source until it is repointed, as Rebuild does.
  void Resize(int width, int height) {
    pixels.assign((size_t)width * height, 0);
    surface = Surface{pixels.data(), width, height, width};
  }
};

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
  // Rectangles that do not meet would come out inverted; they become all zero, and a further
  // intersection with that stays empty.
  if (r.left >= r.right || r.top >= r.bottom) r = RECT{0, 0, 0, 0};
  return r;
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

class HeadlessBackend final : public Backend {
 public:
  HeadlessBackend() {
    // Static, so only the first backend of the process takes its picture from the environment; one
    // made after ResetBackend starts with the sample desktop.
    static bool env_read = false;
    if (!env_read) {
      env_read = true;
      const char* png = std::getenv("QUIBEX_DESKTOP");
      if (png && *png) png_path_ = png;
    }
    Rebuild();
    // Rebuild has just settled the size: 1024 by 768 puts the cursor at (512, 384).
    cursor_ = POINT{screen_.surface.width / 2, screen_.surface.height / 2};
  }

  const char* Name() const override { return "headless"; }

  SIZE ScreenSize() override { return SIZE{screen_.surface.width, screen_.surface.height}; }
  Surface* Screen() override { return &screen_.surface; }

  NativeWindow* CreateNativeWindow(const NativeWindowParams& params) override {
    // Each record has its own heap allocation, because USER and child records keep raw pointers
    // that must survive growth of the vector.
    natives_.push_back(std::make_unique<NativeWindow>(
        NativeWindow{params.window, params.rect, params.parent, params.foreign, false}));
    return natives_.back().get();
  }

  void ShowNativeWindow(NativeWindow* native, bool visible) override {
    if (native->visible == visible) return;
    native->visible = visible;
    // ScreenArea ignores the visible flag, so the area can still be found after the flag is
    // cleared. Showing draws nothing; the pixels come with the next Present.
    if (!visible) RestoreDesktop(native);
  }

  void RaiseNativeWindow(NativeWindow*) override {}

  void DestroyNativeWindow(NativeWindow* native) override {
    // Must come before the erase, since the area is worked out from this record and its parents.
    if (native->visible) RestoreDesktop(native);
    for (auto& other : natives_)
      if (other->parent == native) other->parent = nullptr;
    natives_.erase(std::remove_if(natives_.begin(), natives_.end(),
                                  [native](const auto& n) { return n.get() == native; }),
                   natives_.end());
  }

  void Present(NativeWindow* native, const Surface& surface, const RECT* rects, int count) override {
    if (!Shown(native)) return;
    RECT area;
    POINT origin;
    if (!ScreenArea(native, &area, &origin)) return;
    for (int i = 0; i < count; ++i) PutRect(surface, rects[i], area, origin);
  }

  bool ForeignWindowRect(uintptr_t number, RECT* screen_rect) override {
    auto it = foreign_.find(number);
    if (it == foreign_.end()) return false;
    *screen_rect = it->second;
    return true;
  }

  POINT CursorPos() override { return cursor_; }
  void MoveCursor(POINT pos) override {
    // Keeps the cursor on a pixel of the screen: for a width of 1024 the largest x is 1023.
    pos.x = std::clamp<LONG>(pos.x, 0, screen_.surface.width - 1);
    pos.y = std::clamp<LONG>(pos.y, 0, screen_.surface.height - 1);
    cursor_ = pos;
  }
  void SetCursorShape(CursorShape shape) override { shape_ = shape; }

  // Input for this display comes only through InjectInput, which has its own queue.
  bool NextInput(InputEvent*) override { return false; }

  void WaitForInput(uint64_t deadline) override {
    // Nothing but the clock can wake a headless display.
    for (;;) {
      uint64_t now = ClockNow();
      // This test also keeps the subtraction below from wrapping round. Sleeps last at most a
      // second each, so a wait of 2500 ms is made of 1000, 1000 and 500.
      if (now >= deadline) return;
      uint64_t step = std::min<uint64_t>(deadline - now, 1000);
      std::this_thread::sleep_for(std::chrono::milliseconds(step));
    }
  }

  // ---- the extension API's side
  bool SetSize(int width, int height) {
    // Checked before anything is stored, so a refused size leaves the screen as it was.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) return false;
    width_ = width;
    height_ = height;
    Rebuild();
    return true;
  }

  bool SetPng(const char* path) {
    std::string previous = png_path_;
    png_path_ = path ? path : "";
    // A failed Rebuild has already replaced the screen with the sample, so the old path is put
    // back and built again. A null or empty path succeeds and selects the sample.
    if (!Rebuild()) {
      png_path_ = previous;
      Rebuild();
      return false;
    }
    return true;
  }

  bool CursorShown() const { return shape_ != kHidden; }

  uintptr_t AddForeign(const RECT& rect) {
    // Numbers are not reused after removal, so a stale one cannot name a newer window.
    uintptr_t number = next_foreign_++;
    foreign_[number] = rect;
    return number;
  }
  void RemoveForeign(uintptr_t number) { foreign_.erase(number); }

 private:
  // One rectangle of a window's surface onto the screen, cut to what of the
  // window shows.
  void PutRect(const Surface& surface, const RECT& rect, const RECT& area, POINT origin) {
    RECT part = {rect.left + origin.x, rect.top + origin.y, rect.right + origin.x,
                 rect.bottom + origin.y};
    // Limits the copy to pixels the surface has, even where the window's rectangle is larger. With
    // the origin at (100, 50), screen row 53 reads surface row 3.
    RECT from_surface = {origin.x, origin.y, origin.x + surface.width, origin.y + surface.height};
    part = Intersect(Intersect(part, area), from_surface);
    if (IsEmpty(part)) return;
    for (int y = part.top; y < part.bottom; ++y)
      std::memcpy(screen_.surface.bits + (size_t)y * screen_.surface.stride + part.left,
                  surface.bits + (size_t)(y - origin.y) * surface.stride + (part.left - origin.x),
                  (size_t)(part.right - part.left) * 4);
  }

  // Makes the desktop and the screen from the size and the picture chosen;
  // false (and the sample desktop) when the PNG cannot be read.
  bool Rebuild() {
    // Held drawing may read or write the screen being replaced.
    DrawHeldDrawing();
    std::unique_ptr<uint32_t[]> png;
    int png_width = 0, png_height = 0;
    bool ok = true;
    if (!png_path_.empty()) {
      ok = ReadPng(png_path_.c_str(), &png, &png_width, &png_height) && png_width <= kMaxSide &&
           png_height <= kMaxSide;
      if (!ok) png.reset();
    }
    int width = width_ ? width_ : png ? png_width : kDefaultWidth;
    int height = height_ ? height_ : png ? png_height : kDefaultHeight;
    desktop_.Resize(width, height);
    if (png) {
      int w = std::min(width, png_width), h = std::min(height, png_height);
      for (int y = 0; y < h; ++y)
        std::memcpy(&desktop_.pixels[(size_t)y * width], &png[(size_t)y * png_width],
                    (size_t)w * 4);
    } else {
      DrawSampleDesktop(&desktop_.surface);
    }
    screen_ = desktop_;
    screen_.surface.bits = screen_.pixels.data();
    MoveCursor(cursor_);
    return ok;
  }

  bool Shown(const NativeWindow* native) const {
    for (; native; native = native->parent)
      if (!native->visible) return false;
    return true;
  }

  // The native window's visible area on the screen (inside its parents) and
  // the screen position of its client origin.
  bool ScreenArea(const NativeWindow* native, RECT* area, POINT* origin) {
    const NativeWindow* chain[64];
    int n = 0;
    // Collects the path from the window up to its root, at most 64 levels, for the loop below to
    // walk back down.
    for (const NativeWindow* w = native; w && n < 64; w = w->parent) chain[n++] = w;
    RECT clip = {0, 0, screen_.surface.width, screen_.surface.height};
    POINT at = {0, 0};
    const NativeWindow* root = chain[n - 1];
    // A root inside a foreign window is placed relative to that window and cut to it; if the
    // number is no longer known, nothing shows.
    if (root->foreign) {
      RECT host;
      if (!ForeignWindowRect(root->foreign, &host)) return false;
      clip = Intersect(clip, host);
      at = POINT{host.left, host.top};
    }
    // From the root down, each rectangle is moved by its parent's origin and cuts the clip. In a
    // host at {100, 100, 300, 200}, a rect of {10, 10, 500, 50} lands at {110, 110, 600, 150} and
    // shows {110, 110, 300, 150}.
    for (int i = n - 1; i >= 0; --i) {
      const RECT& r = chain[i]->rect;
      RECT placed = {at.x + r.left, at.y + r.top, at.x + r.right, at.y + r.bottom};
      clip = Intersect(clip, placed);
      at = POINT{placed.left, placed.top};
    }
    *area = clip;
    *origin = at;
    return !IsEmpty(clip);
  }

  void RestoreDesktop(const NativeWindow* native) {
    RECT area;
    POINT origin;
    if (!ScreenArea(native, &area, &origin)) return;
    DrawHeldDrawing();
    for (int y = area.top; y < area.bottom; ++y)
      std::memcpy(screen_.surface.bits + (size_t)y * screen_.surface.stride + area.left,
                  desktop_.surface.bits + (size_t)y * desktop_.surface.stride + area.left,
                  (size_t)(area.right - area.left) * 4);
  }

  int width_ = 0, height_ = 0;  // 0: from the picture, or the default
  std::string png_path_;
  Picture desktop_, screen_;
  POINT cursor_ = {0, 0};
  CursorShape shape_ = kArrow;
  std::vector<std::unique_ptr<NativeWindow>> natives_;
  std::map<uintptr_t, RECT> foreign_;
  // Numbers like a display server's window ids, far from USER's handles.
  uintptr_t next_foreign_ = 0x0A000001;
};

// Creates the backend if there is none yet; the cast gives null when a different kind is active.
HeadlessBackend* Headless() { return dynamic_cast<HeadlessBackend*>(&ActiveBackend()); }

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace winapi

using winapi::Headless;

extern "C" {

BOOL WinapiSetScreenSize(int width, int height) {
  auto* headless = Headless();
  return headless && headless->SetSize(width, height);
}

BOOL WinapiSetDesktopPng(const char* path) {
  auto* headless = Headless();
  return headless && headless->SetPng(path);
}

BOOL WinapiScreenSurface(WinapiPixels* out) {
  auto* headless = Headless();
  if (!headless || !out) return FALSE;
  winapi::DrawHeldDrawing();
  winapi::Surface* s = headless->Screen();
  *out = WinapiPixels{s->bits, s->width, s->height, s->stride};
  return TRUE;
}

void WinapiDrawSampleDesktop(DWORD* bits, int width, int height, int stride) {
  if (!bits || width < 1 || height < 1 || stride < width) return;
  winapi::Surface surface{bits, width, height, stride};
  winapi::DrawSampleDesktop(&surface);
}

BOOL WinapiCursorVisible(void) {
  auto* headless = Headless();
  return headless && headless->CursorShown();
}

DWORD_PTR WinapiCreateForeignWindow(int x, int y, int width, int height) {
  auto* headless = Headless();
  // An empty window is allowed; 0 means failure, as the numbers handed out start above it.
  if (!headless || width < 0 || height < 0) return 0;
  return headless->AddForeign(RECT{x, y, x + width, y + height});
}

void WinapiDestroyForeignWindow(DWORD_PTR number) {
  auto* headless = Headless();
  RECT rect;
  if (!headless || !headless->ForeignWindowRect(number, &rect)) return;
  // Our windows inside go first, while the number is still known: ScreenArea needs the foreign
  // rectangle to restore the desktop beneath them.
  winapi::ForeignWindowDestroyed(number);
  headless->RemoveForeign(number);
}

}  // extern "C"
