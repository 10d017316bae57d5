// Showing a window surface on an X drawable, a list of rectangles at a
// time. In the order it is tried:
//
//   - MIT-SHM, and the display lays pixels out as the surface does
//     (32-bit 0x00RRGGBB): the surface's pixels are a shared-memory image
//     (SharedPixels), so presenting copies nothing here. The server reads
//     them after the request; until it has, the next change of the surface
//     waits (SurfaceChanges::settle). The rectangles go in groups, each
//     one put of the group's bounding rectangle through a clip of the
//     group: the server reads and checks one request for many.
//   - MIT-SHM, another layout (16-bit screens): the changed rectangles are
//     converted into a shared-memory image in the display's layout, which
//     waits in the same way before it is written again.
//   - No MIT-SHM (a server on another machine): XPutImage of each
//     rectangle, straight from the surface where the layout is the same,
//     else converted a strip of rows at a time.
//
// Images are made once for the surface's size, so presenting allocates
// nothing. When their memory cannot be had, a present shows nothing and
// the program goes on; nothing here throws.
#pragma once
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>
#include <windows.h>

#include "backend/x11_display.h"
#include "surface.h"
#include "surface_changes.h"

namespace winapi::x11 {

class Presenter {
 public:
  explicit Presenter(Connection& c) : c_(c) {}
  ~Presenter();
  Presenter(const Presenter&) = delete;
  Presenter& operator=(const Presenter&) = delete;

  // Zeroed pixels, rows of `width`, for a window surface of that stride that
  // the server reads in place, owned by the presenter; null when the
  // display cannot (no MIT-SHM, another layout, no memory).
  uint32_t* SharedPixels(int width, int height);

  // Copies `rects` (inside the surface) of `surface` to the same places on
  // `target`.
  void Put(Drawable target, const Surface& surface, const RECT* rects, int count);

 private:
  bool MakeSharedImage(int width, int height);
  bool PrepareCopy(const Surface& surface);
  void PutShared(Drawable target, const RECT* rects, int count, const Surface& surface);
  void PutThroughClip(Drawable target, int n, const RECT& box, bool last);
  void Unclip();
  void PutPlain(Drawable target, const Surface& surface, const RECT& rect);
  // Waits until the server has read what the last shared put gave it.
  void Settle();
  static void SettleSurface(void* presenter) { static_cast<Presenter*>(presenter)->Settle(); }
  void Release();

  Connection& c_;
  GC gc_ = nullptr;
  XImage* image_ = nullptr;  // shared, or sent over the connection
  XShmSegmentInfo shm_ = {};
  bool shm_attached_ = false;
  bool image_is_surface_ = false;  // the window surface's own pixels
  bool direct_ = false;            // the display's layout is the surface's
  char* plain_bits_ = nullptr;     // a strip of rows for a layout of its own
  int strip_rows_ = 0;
  SIZE prepared_ = {0, 0};         // the surface size the image is for
  unsigned long put_serial_ = 0;   // the last shared put's request
  bool reading_ = false;           // the server may not have read it yet
  SurfaceChanges* waiting_ = nullptr;  // the surface whose next change settles
  // A group of rectangles that goes as one put (PutShared).
  static constexpr int kGroupRects = 128;
  XRectangle clip_[kGroupRects];
  bool clipped_ = false;  // gc_ has a clip of rectangles
};

}  // namespace winapi::x11
