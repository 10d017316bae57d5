// The Wayland backend's picture of the desktop: each output's contents,
// copied through wlr-screencopy into the screen's pixels, else the desktop
// portal's screenshot (see wayland.h).
#include "backend/wayland_backend.h"

#include <errno.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/headless.h"
#include "backend/image_desktop.h"
#include "backend/wayland_portal.h"

namespace winapi::wayland {
namespace {

// A compositor that has not copied an output by then will not.
constexpr int kCopyLimitMs = 3000;

// State shared between a frame's event handlers, which write it, and CaptureOutput, which waits on
// `ready` and `failed`. `memory` starts as MAP_FAILED because that, not null, is how mmap reports
// failure, so the cleanup can tell whether there is a mapping to undo.
struct Copy {
  wl_shm* shm;
  uint32_t format = 0;
  int width = 0, height = 0, stride = 0;
  bool offered = false;  // a shared-memory buffer was described
  bool started = false;
  bool y_invert = false;
  bool ready = false, failed = false;
  wl_buffer* buffer = nullptr;
  void* memory = MAP_FAILED;
  size_t bytes = 0;
};

// The four formats have 32 bits a pixel and 8 a channel, so the copy loop can read them as
// uint32_t and at most has to swap red and blue.
bool Readable(uint32_t format) {
  return format == WL_SHM_FORMAT_XRGB8888 || format == WL_SHM_FORMAT_ARGB8888 ||
         format == WL_SHM_FORMAT_XBGR8888 || format == WL_SHM_FORMAT_ABGR8888;
}

// Makes the shared memory the compositor writes into and asks for the copy. Failure goes into
// `failed`, which ends CaptureOutput's wait. `started` keeps a second call from mapping again and
// losing the first mapping.
void StartCopy(Copy* copy, zwlr_screencopy_frame_v1* frame) {
  if (copy->started) return;
  copy->started = true;
  // A row must hold its pixels at 4 bytes each: a width of 1920 needs a stride of at least 7680. A
  // shorter one would let the row reads run past the end of the mapping.
  if (!copy->offered || copy->width <= 0 || copy->height <= 0 || copy->stride < copy->width * 4) {
    copy->failed = true;
    return;
  }
  copy->bytes = (size_t)copy->stride * copy->height;
  int fd = memfd_create("quibex-desktop", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, (off_t)copy->bytes) != 0 ||
      (copy->memory = mmap(nullptr, copy->bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) ==
          MAP_FAILED) {
    if (fd >= 0) close(fd);
    copy->failed = true;
    return;
  }
  wl_shm_pool* pool = wl_shm_create_pool(copy->shm, fd, (int32_t)copy->bytes);
  copy->buffer = wl_shm_pool_create_buffer(pool, 0, copy->width, copy->height, copy->stride,
                                           copy->format);
  wl_shm_pool_destroy(pool);
  // The mapping keeps the memory alive on this side, and libwayland duplicated the descriptor when
  // the pool request was made. The buffer likewise outlives its destroyed pool.
  close(fd);
  zwlr_screencopy_frame_v1_copy(frame, copy->buffer);
}

void FrameBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width,
                 uint32_t height, uint32_t stride) {
  Copy* copy = static_cast<Copy*>(data);
  // The first readable description wins; later ones must not change the size or format.
  if (copy->offered || !Readable(format)) return;
  copy->offered = true;
  copy->format = format;
  copy->width = (int)width;
  copy->height = (int)height;
  copy->stride = (int)stride;
}
void FrameFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
  static_cast<Copy*>(data)->y_invert = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}
void FrameReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
  static_cast<Copy*>(data)->ready = true;
}
void FrameFailed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Copy*>(data)->failed = true; }
// Empty, but needed in the table: libwayland aborts when an event arrives whose handler is null.
void FrameDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void FrameDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
void FrameBufferDone(void* data, zwlr_screencopy_frame_v1* frame) {
  StartCopy(static_cast<Copy*>(data), frame);
}
const zwlr_screencopy_frame_v1_listener kFrameListener = {
    FrameBuffer, FrameFlags, FrameReady, FrameFailed, FrameDamage, FrameDmabuf, FrameBufferDone};

}  // namespace

// One output's copy, placed over its part of the screen, each screen pixel
// taking the nearest pixel of the output's.
bool WaylandBackend::CaptureOutput(const Output& o, std::string* why) {
  Copy copy;
  copy.shm = shm_;
  zwlr_screencopy_frame_v1* frame =
      zwlr_screencopy_manager_v1_capture_output(screencopy_, 0, o.output);
  // The listener writes into a local, so the frame must be destroyed before this function returns.
  zwlr_screencopy_frame_v1_add_listener(frame, &kFrameListener, &copy);
  // One deadline covers the whole copy. Dispatch can return after unrelated events, so the time
  // left is worked out anew on each pass: 1200 ms in, the next call gets 1800.
  auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCopyLimitMs);
  // Before version 3 the buffer's description ends with itself.
  if (screencopy_version_ < 3 && wl_display_roundtrip(display_) >= 0) StartCopy(&copy, frame);
  while (!copy.ready && !copy.failed && !broken_) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        limit - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    if (!Dispatch((int)left.count())) break;
  }
  bool ok = copy.ready;
  if (ok) {
    int span_x = o.area.right - o.area.left, span_y = o.area.bottom - o.area.top;
    bool swap = copy.format == WL_SHM_FORMAT_XBGR8888 || copy.format == WL_SHM_FORMAT_ABGR8888;
    for (int y = 0; y < span_y; ++y) {
      // Nearest row, in 64 bits so the product cannot overflow. With 2160 rows over a span of
      // 1080, y = 1 reads row 2, or row 2157 when the copy is upside down.
      int from_y = (int)((int64_t)y * copy.height / span_y);
      if (copy.y_invert) from_y = copy.height - 1 - from_y;
      const uint32_t* from = (const uint32_t*)((const char*)copy.memory + (size_t)from_y * copy.stride);
      int screen_y = o.area.top + y;
      // An area may reach past the screen picture; those pixels are skipped rather than written
      // outside it.
      if (screen_y < 0 || screen_y >= desktop_.height) continue;
      uint32_t* to = desktop_.bits + (size_t)screen_y * desktop_.stride;
      for (int x = 0; x < span_x; ++x) {
        int screen_x = o.area.left + x;
        if (screen_x < 0 || screen_x >= desktop_.width) continue;
        uint32_t p = from[(int64_t)x * copy.width / span_x];
        // Green stays while red and blue change places: 0x112233 becomes 0x332211. The mask below
        // then clears the top byte, alpha or unused.
        if (swap) p = (p & 0xFF00) | ((p >> 16) & 0xFF) | ((p & 0xFF) << 16);
        to[screen_x] = p & 0xFFFFFF;
      }
    }
  } else {
    *why = copy.failed ? "the compositor refused to copy an output" : "an output's copy never came";
  }
  if (copy.buffer) wl_buffer_destroy(copy.buffer);
  if (copy.memory != MAP_FAILED) munmap(copy.memory, copy.bytes);
  zwlr_screencopy_frame_v1_destroy(frame);
  return ok;
}

// Through the compositor's screen copy, else the desktop portal, else the
// sample desktop. QUIBEX_WAYLAND_CAPTURE=portal skips the screen copy, so
// that the portal can be tried on a compositor that has both.
void WaylandBackend::CaptureDesktop() {
  desktop_taken_ = true;
  // Starts out black, which is what stays wherever no output's area lies. `desktop_.bits` points
  // into this vector, so resizing it later means setting `desktop_` again.
  desktop_pixels_.assign((size_t)screen_size_.cx * screen_size_.cy, 0);
  desktop_ = Surface{desktop_pixels_.data(), (int)screen_size_.cx, (int)screen_size_.cy,
                     (int)screen_size_.cx};
  // The user's image preferences may forbid reading the screen.
  const DesktopSource& source = ChosenDesktopSource();
  if (!source.read_screen) {
    if (source.image.empty() || !DrawImageDesktop(source.image.c_str(), &desktop_))
      DrawSampleDesktop(&desktop_);
    return;
  }
  const char* capture = std::getenv("QUIBEX_WAYLAND_CAPTURE");
  bool copy = screencopy_ && !(capture && !std::strcmp(capture, "portal"));
  std::string why;
  // Starting from `copy` makes the loop do nothing without a screen copy, and the first output
  // that fails stops the rest.
  bool ok = copy;
  for (auto& o : outputs_)
    if (ok && o->placed && !o->gone) ok = CaptureOutput(*o, &why);
  if (ok) return;
  // Kept apart because the portal is handed the same `why`, and the message at the end gives both
  // reasons.
  std::string copy_why = copy ? why : "the compositor offers no screen copy";
  std::unique_ptr<uint32_t[]> shot;
  int width = 0, height = 0;
  if (PortalScreenshot(&shot, &width, &height, &why) && width > 0 && height > 0) {
    // The portal pictures the whole layout; each screen pixel takes the
    // nearest of its pixels.
    for (int y = 0; y < desktop_.height; ++y) {
      // A shot of 2160 rows for a screen of 1080 gives row 20 for y = 10. The loops write the
      // whole screen, so nothing remains of outputs copied before one failed.
      const uint32_t* from = &shot[(size_t)((int64_t)y * height / desktop_.height) * width];
      uint32_t* to = desktop_.bits + (size_t)y * desktop_.stride;
      for (int x = 0; x < desktop_.width; ++x) to[x] = from[(int64_t)x * width / desktop_.width] & 0xFFFFFF;
    }
    return;
  }
  DrawSampleDesktop(&desktop_);
  std::fprintf(stderr, "%s: no picture of the desktop (%s; %s): showing the sample desktop\n",
               program_invocation_short_name, copy_why.c_str(), why.c_str());
}

}  // namespace winapi::wayland
