// Showing a window surface on an X drawable, one rectangle at a time:
// through a shared-memory image where the server has MIT-SHM, else through
// an ordinary XImage sent over the connection. The image is made once for
// the surface's size, so presenting allocates nothing.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <windows.h>

#include <vector>

#include "backend/x11_display.h"
#include "surface.h"

namespace winapi::x11 {

class Presenter {
 public:
  explicit Presenter(Connection& c) : c_(c) {}
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Copies `rect` of `surface` to the same place on `target`.
  void Put(Drawable target, const Surface& surface, const RECT& rect);

 private:
  bool Prepare(int width, int height);
  bool PrepareShm(int width, int height);
  void Release();

  Connection& c_;
  XImage* image_ = nullptr;
  XShmSegmentInfo shm_ = {};
  bool shm_attached_ = false;
  std::vector<char> plain_bits_;
  GC gc_ = nullptr;
};

}  // namespace winapi::x11
