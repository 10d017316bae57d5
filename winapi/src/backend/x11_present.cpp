#include "backend/x11_present.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>

#include "backend/x11_picture.h"
#include "kernel/allocation.h"

namespace winapi::x11 {
namespace {

// A layout of the display's own is converted into this much memory at a
// time when it goes over the connection.
constexpr size_t kStripBytes = 256 * 1024;

RECT ClipTo(const RECT& r, const Surface& s) {
  return RECT{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, s.width),
              std::min<LONG>(r.bottom, s.height)};
}

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

bool Overlap(const RECT& a, const XRectangle& b) {
  return a.left < b.x + b.width && b.x < a.right && a.top < b.y + b.height && b.y < a.bottom;
}

}  // namespace

Presenter::~Presenter() {
  Release();
  if (gc_) XFreeGC(c_.display, gc_);
}

void Presenter::Release() {
  if (waiting_) {
    waiting_->settle = nullptr;
    waiting_ = nullptr;
  }
  reading_ = false;
  if (!image_) return;
  if (shm_attached_) {
    XShmDetach(c_.display, &shm_);
    XSync(c_.display, False);
    shmdt(shm_.shmaddr);
    shm_attached_ = false;
  }
  image_->data = nullptr;  // ours, not Xlib's
  XDestroyImage(image_);
  image_ = nullptr;
  image_is_surface_ = false;
  std::free(plain_bits_);
  plain_bits_ = nullptr;
}

bool Presenter::MakeSharedImage(int width, int height) {
  if (!c_.shm || AllocationRefused()) return false;
  image_ = XShmCreateImage(c_.display, c_.visual, (unsigned)c_.depth, ZPixmap, nullptr, &shm_,
                           (unsigned)width, (unsigned)height);
  if (!image_) return false;
  size_t bytes = (size_t)image_->bytes_per_line * image_->height;
  bool refused = false;
  shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shm_.shmid >= 0) {
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = True;
    if (shm_.shmaddr != reinterpret_cast<char*>(-1)) {
      ErrorTrap trap(c_.display);
      XShmAttach(c_.display, &shm_);
      shm_attached_ = !trap.Failed();
      refused = !shm_attached_;
      if (!shm_attached_) shmdt(shm_.shmaddr);
    }
    // Marked for removal now, so the segment goes with the last user even
    // when this process is killed.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
  }
  // A server that refuses the segment (it is on another machine) will
  // refuse it for every window; a segment that could not be had is only
  // memory running short.
  if (refused) c_.shm = false;
  if (shm_attached_) return true;
  image_->data = nullptr;
  XDestroyImage(image_);
  image_ = nullptr;
  return false;
}

uint32_t* Presenter::SharedPixels(int width, int height) {
  if (image_ || width <= 0 || height <= 0 || !MakeSharedImage(width, height)) return nullptr;
  direct_ = LayoutOf(image_, c_.visual).direct;
  // Kept for converting into when the layout is another.
  prepared_ = SIZE{width, height};
  if (!direct_ || image_->bytes_per_line != width * 4) return nullptr;
  image_is_surface_ = true;
  return reinterpret_cast<uint32_t*>(image_->data);
}

bool Presenter::PrepareCopy(const Surface& surface) {
  if (image_ && prepared_.cx == surface.width && prepared_.cy == surface.height) return true;
  Release();
  prepared_ = SIZE{surface.width, surface.height};
  if (MakeSharedImage(surface.width, surface.height)) {
    direct_ = LayoutOf(image_, c_.visual).direct;
    return true;
  }
  // Over the connection: an image header over the surface's own rows
  // where the layout is the same, else a strip to convert rows into.
  image_ = XCreateImage(c_.display, c_.visual, (unsigned)c_.depth, ZPixmap, 0, nullptr,
                        (unsigned)surface.width, (unsigned)surface.height, 32, surface.stride * 4);
  if (!image_) return false;
  direct_ = LayoutOf(image_, c_.visual).direct && image_->bytes_per_line == surface.stride * 4;
  if (direct_) return true;
  image_->data = nullptr;
  XDestroyImage(image_);
  image_ = XCreateImage(c_.display, c_.visual, (unsigned)c_.depth, ZPixmap, 0, nullptr,
                        (unsigned)surface.width, 1, 32, 0);
  if (!image_) return false;
  strip_rows_ = (int)std::clamp<size_t>(kStripBytes / (size_t)image_->bytes_per_line, 1, surface.height);
  if (!AllocationRefused()) plain_bits_ = static_cast<char*>(std::malloc((size_t)image_->bytes_per_line * strip_rows_));
  if (!plain_bits_) {
    XDestroyImage(image_);
    image_ = nullptr;
    return false;
  }
  image_->height = strip_rows_;
  image_->data = plain_bits_;
  return true;
}

void Presenter::Settle() {
  if (waiting_) {
    waiting_->settle = nullptr;
    waiting_ = nullptr;
  }
  if (!reading_) return;
  reading_ = false;
  // The server answers requests in order: once anything it sent after the
  // put has been read (the put's own completion event, asked for), it is
  // done with the pixels.
  auto done = [this] { return (long)(LastKnownRequestProcessed(c_.display) - put_serial_) >= 0; };
  if (done()) return;
  XEventsQueued(c_.display, QueuedAfterReading);
  if (!done()) XSync(c_.display, False);
}

// One put of `box`, the bounding rectangle of `clip_`'s first `n`
// rectangles, through a clip of them; of the one rectangle alone, unclipped.
void Presenter::PutThroughClip(Drawable target, int n, const RECT& box, bool last) {
  if (n > 1) {
    XSetClipRectangles(c_.display, gc_, 0, 0, clip_, n, Unsorted);
    clipped_ = true;
  } else {
    Unclip();
  }
  if (last) put_serial_ = NextRequest(c_.display);
  XShmPutImage(c_.display, target, gc_, image_, box.left, box.top, box.left, box.top,
               (unsigned)(box.right - box.left), (unsigned)(box.bottom - box.top), last);
}

void Presenter::Unclip() {
  if (!clipped_) return;
  XSetClipMask(c_.display, gc_, None);
  clipped_ = false;
}

void Presenter::PutShared(Drawable target, const RECT* rects, int count, const Surface& surface) {
  // A clip's rectangles must not overlap (the protocol leaves the result
  // of overlapping ones undefined): one that overlaps its group starts the
  // next.
  int n = 0;
  RECT box = {};
  for (int i = 0; i < count; ++i) {
    RECT r = ClipTo(rects[i], surface);
    if (Empty(r)) continue;
    bool full = n == kGroupRects;
    for (int j = 0; j < n && !full; ++j) full = Overlap(r, clip_[j]);
    if (full) {
      PutThroughClip(target, n, box, false);
      n = 0;
    }
    box = n == 0 ? r
                 : RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                        std::max(box.bottom, r.bottom)};
    clip_[n++] = XRectangle{(short)r.left, (short)r.top, (unsigned short)(r.right - r.left),
                            (unsigned short)(r.bottom - r.top)};
  }
  if (n == 0) return;
  PutThroughClip(target, n, box, true);
  reading_ = true;
  if (image_is_surface_ && surface.changes) {
    waiting_ = surface.changes;
    waiting_->settle = SettleSurface;
    waiting_->settle_context = this;
  }
  XFlush(c_.display);
}

void Presenter::PutPlain(Drawable target, const Surface& surface, const RECT& r) {
  unsigned width = (unsigned)(r.right - r.left);
  if (direct_) {
    image_->data = reinterpret_cast<char*>(surface.bits);
    XPutImage(c_.display, target, gc_, image_, r.left, r.top, r.left, r.top, width,
              (unsigned)(r.bottom - r.top));
    image_->data = nullptr;
    return;
  }
  for (int y = r.top; y < r.bottom; y += strip_rows_) {
    int rows = std::min(strip_rows_, (int)r.bottom - y);
    WriteImage(surface, RECT{r.left, y, r.right, y + rows}, c_.visual, image_, y);
    XPutImage(c_.display, target, gc_, image_, r.left, 0, r.left, y, width, (unsigned)rows);
  }
}

void Presenter::Put(Drawable target, const Surface& surface, const RECT* rects, int count) {
  if (count <= 0 || !surface.bits) return;
  if (!gc_) {
    XGCValues values = {};
    values.graphics_exposures = False;
    gc_ = XCreateGC(c_.display, c_.root, GCGraphicsExposures, &values);
    if (!gc_) return;
  }
  if (image_is_surface_) {
    if (reinterpret_cast<uint32_t*>(image_->data) == surface.bits) PutShared(target, rects, count, surface);
    return;
  }
  if (!PrepareCopy(surface)) return;
  if (shm_attached_) {
    // The image is ours: it waits here, not the surface.
    Settle();
    for (int i = 0; i < count; ++i) {
      RECT r = ClipTo(rects[i], surface);
      if (!Empty(r)) WriteImage(surface, r, c_.visual, image_, 0);
    }
    PutShared(target, rects, count, surface);
    return;
  }
  Unclip();
  for (int i = 0; i < count; ++i) {
    RECT r = ClipTo(rects[i], surface);
    if (!Empty(r)) PutPlain(target, surface, r);
  }
  XFlush(c_.display);
}

}  // namespace winapi::x11
