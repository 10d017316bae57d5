#include "backend/x11_present.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>

#include "backend/x11_picture.h"

namespace winapi::x11 {

Presenter::~Presenter() {
  Release();
  if (gc_) XFreeGC(c_.display, gc_);
}

void Presenter::Release() {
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
}

bool Presenter::PrepareShm(int width, int height) {
  image_ = XShmCreateImage(c_.display, c_.visual, (unsigned)c_.depth, ZPixmap, nullptr, &shm_,
                           (unsigned)width, (unsigned)height);
  if (!image_) return false;
  size_t bytes = (size_t)image_->bytes_per_line * image_->height;
  shm_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (shm_.shmid >= 0) {
    shm_.shmaddr = image_->data = static_cast<char*>(shmat(shm_.shmid, nullptr, 0));
    shm_.readOnly = True;
    if (shm_.shmaddr != reinterpret_cast<char*>(-1)) {
      ErrorTrap trap(c_.display);
      XShmAttach(c_.display, &shm_);
      shm_attached_ = !trap.Failed();
      if (!shm_attached_) shmdt(shm_.shmaddr);
    }
    // Marked for removal now, so the segment goes with the last user even
    // when this process is killed.
    shmctl(shm_.shmid, IPC_RMID, nullptr);
  }
  if (shm_attached_) return true;
  image_->data = nullptr;
  XDestroyImage(image_);
  image_ = nullptr;
  return false;
}

bool Presenter::Prepare(int width, int height) {
  if (image_ && image_->width == width && image_->height == height) return true;
  Release();
  if (!gc_) {
    XGCValues values = {};
    values.graphics_exposures = False;
    gc_ = XCreateGC(c_.display, c_.root, GCGraphicsExposures, &values);
  }
  if (c_.shm && PrepareShm(width, height)) return true;
  // A server that refuses the segment (it is on another machine) will
  // refuse it for every window.
  c_.shm = false;
  image_ = XCreateImage(c_.display, c_.visual, (unsigned)c_.depth, ZPixmap, 0, nullptr,
                        (unsigned)width, (unsigned)height, 32, 0);
  if (!image_) return false;
  plain_bits_.assign((size_t)image_->bytes_per_line * height, 0);
  image_->data = plain_bits_.data();
  return true;
}

void Presenter::Put(Drawable target, const Surface& surface, const RECT& rect) {
  RECT r = {std::max<LONG>(rect.left, 0), std::max<LONG>(rect.top, 0),
            std::min<LONG>(rect.right, surface.width), std::min<LONG>(rect.bottom, surface.height)};
  if (r.left >= r.right || r.top >= r.bottom || !Prepare(surface.width, surface.height)) return;
  WriteImage(surface, r, c_.visual, image_);
  int width = r.right - r.left, height = r.bottom - r.top;
  if (shm_attached_) {
    XShmPutImage(c_.display, target, gc_, image_, r.left, r.top, r.left, r.top, (unsigned)width,
                 (unsigned)height, False);
    // The server reads the segment after the request; the next frame may
    // write to it only once it has.
    XSync(c_.display, False);
  } else {
    XPutImage(c_.display, target, gc_, image_, r.left, r.top, r.left, r.top, (unsigned)width,
              (unsigned)height);
    XFlush(c_.display);
  }
}

}  // namespace winapi::x11
