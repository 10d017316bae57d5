// The Wayland backend's buffers and presenting (see wayland.h).
//
// Each output surface has two shared-memory buffers. A commit writes into
// a buffer the compositor does not hold what the surface shown has and
// that buffer lacks: the damage of this commit and of the commits made
// through the other buffer since it was last written. Only this commit's
// damage is marked. Between a commit and its frame callback, presented
// rectangles wait as damage; the callback commits them together.
#include "backend/wayland_backend.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace winapi::wayland {
namespace {

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

int64_t MissingArea(const Buffer& b) {
  int64_t area = 0;
  for (int i = 0; i < b.missing.count; ++i) {
    const RECT& r = b.missing.rects[i];
    area += (int64_t)(r.right - r.left) * (r.bottom - r.top);
  }
  return area;
}

void BufferRelease(void* data, wl_buffer* buffer) {
  OutputSurface* os = static_cast<OutputSurface*>(data);
  for (Buffer& b : os->buffers)
    if (b.buffer == buffer) b.busy = false;
  os->backend->OnBufferReleased(os);
}
const wl_buffer_listener kBufferListener = {BufferRelease};

void FrameDone(void* data, wl_callback*, uint32_t) {
  OutputSurface* os = static_cast<OutputSurface*>(data);
  os->backend->OnFrameDone(os);
}
const wl_callback_listener kFrameListener = {FrameDone};

// The screen's coordinate of an output pixel along one axis: the output
// covers `span` screen pixels with `pixels` of its own.
inline int ScreenOf(int pixel, int pixels, int span) {
  return (int)((int64_t)pixel * span / pixels);
}

}  // namespace

bool WaylandBackend::ResizeBuffers(OutputSurface* os, int width, int height) {
  if (width == os->width && height == os->height && os->buffers[0].buffer) return true;
  FreeBuffers(os);
  if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
  size_t one = (size_t)width * height * 4;
  int fd = memfd_create("quibex-surface", MFD_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ftruncate(fd, (off_t)(one * 2)) == 0;
  void* memory = ok ? mmap(nullptr, one * 2, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
  if (memory == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm_, fd, (int32_t)(one * 2));
  for (int i = 0; i < 2; ++i) {
    Buffer& b = os->buffers[i];
    b.pixels = (uint32_t*)((char*)memory + one * i);
    b.bytes = one;
    b.buffer = wl_shm_pool_create_buffer(pool, (int32_t)(one * i), width, height, width * 4,
                                         WL_SHM_FORMAT_XRGB8888);
    wl_buffer_add_listener(b.buffer, &kBufferListener, os);
    b.busy = false;
    b.missing.Clear();
    b.missing.Add(RECT{0, 0, width, height});
  }
  wl_shm_pool_destroy(pool);
  close(fd);
  os->width = width;
  os->height = height;
  return true;
}

void WaylandBackend::FreeBuffers(OutputSurface* os) {
  if (!os->buffers[0].buffer) return;
  // Both buffers are one mapping, from the first's pixels.
  void* memory = os->buffers[0].pixels;
  size_t bytes = os->buffers[0].bytes * 2;
  for (Buffer& b : os->buffers) {
    wl_buffer_destroy(b.buffer);
    b = Buffer{};
  }
  munmap(memory, bytes);
}

// A client rectangle of the window, as the rectangle of this output's
// buffer that shows it (grown to whole buffer pixels).
void WaylandBackend::AddDamage(OutputSurface* os, const RECT& client) {
  const Output& o = *os->output;
  RECT screen = {client.left + os->native->rect.left, client.top + os->native->rect.top,
                 client.right + os->native->rect.left, client.bottom + os->native->rect.top};
  RECT part = Intersect(screen, o.area);
  if (IsEmpty(part) || os->width <= 0) return;
  int span_x = o.area.right - o.area.left, span_y = o.area.bottom - o.area.top;
  auto down = [](int64_t v, int pixels, int span) { return (int)(v * pixels / span); };
  auto up = [](int64_t v, int pixels, int span) { return (int)((v * pixels + span - 1) / span); };
  os->pending.Add(RECT{down(part.left - o.area.left, os->width, span_x),
                       down(part.top - o.area.top, os->height, span_y),
                       up(part.right - o.area.left, os->width, span_x),
                       up(part.bottom - o.area.top, os->height, span_y)});
}

// Buffer pixels of `part` from the window's surface: one for one where the
// output's scale is the screen's, else the nearest screen pixel. Outside
// the window's surface, black.
void WaylandBackend::CopyToBuffer(const OutputSurface& os, const Surface& from, uint32_t* to,
                                  const RECT& part) {
  const Output& o = *os.output;
  int span_x = o.area.right - o.area.left, span_y = o.area.bottom - o.area.top;
  int dx = o.area.left - os.native->rect.left, dy = o.area.top - os.native->rect.top;
  bool one_for_one = span_x == os.width && span_y == os.height;
  for (int y = part.top; y < part.bottom; ++y) {
    uint32_t* row = to + (size_t)y * os.width;
    int sy = dy + ScreenOf(y, os.height, span_y);
    if (sy < 0 || sy >= from.height) {
      std::fill(row + part.left, row + part.right, 0u);
      continue;
    }
    const uint32_t* source = from.bits + (size_t)sy * from.stride;
    if (one_for_one) {
      int x0 = part.left, x1 = part.right;
      int s0 = std::max(0, std::min(from.width, dx + x0)), s1 = std::max(0, std::min(from.width, dx + x1));
      std::fill(row + x0, row + std::max(x0, s0 - dx), 0u);
      if (s1 > s0) std::memcpy(row + (s0 - dx), source + s0, (size_t)(s1 - s0) * 4);
      std::fill(row + std::max(x0, std::min(x1, s1 - dx)), row + x1, 0u);
      continue;
    }
    for (int x = part.left; x < part.right; ++x) {
      int sx = dx + ScreenOf(x, os.width, span_x);
      row[x] = sx >= 0 && sx < from.width ? source[sx] : 0u;
    }
  }
}

void WaylandBackend::Commit(OutputSurface* os) {
  if (!os->configured || os->frame || os->closed || !os->native->shown || os->pending.count == 0)
    return;
  // Of the buffers the compositor does not hold, the one that lacks least:
  // where it gives a buffer back before the next commit, each commit then
  // writes its own damage alone.
  Buffer* b = nullptr;
  for (Buffer& candidate : os->buffers)
    if (!candidate.busy && (!b || MissingArea(candidate) < MissingArea(*b))) b = &candidate;
  if (!b) return;  // a release commits what waits
  Buffer* other = b == &os->buffers[0] ? &os->buffers[1] : &os->buffers[0];
  b->missing.AddAll(os->pending);
  RECT whole = {0, 0, os->width, os->height};
  for (int i = 0; i < b->missing.count; ++i)
    CopyToBuffer(*os, *os->native->shown, b->pixels, Intersect(b->missing.rects[i], whole));
  b->missing.Clear();
  other->missing.AddAll(os->pending);
  wl_surface_attach(os->surface, b->buffer, 0, 0);
  // Damage in buffer pixels needs wl_surface version 4; before it, in the
  // surface's own units.
  bool buffer_damage = wl_proxy_get_version((wl_proxy*)os->surface) >= 4;
  for (int i = 0; i < os->pending.count; ++i) {
    const RECT& r = os->pending.rects[i];
    if (buffer_damage) {
      wl_surface_damage_buffer(os->surface, r.left, r.top, r.right - r.left, r.bottom - r.top);
    } else {
      int s = os->scale;
      wl_surface_damage(os->surface, r.left / s, r.top / s, (r.right + s - 1) / s - r.left / s,
                        (r.bottom + s - 1) / s - r.top / s);
    }
  }
  os->pending.Clear();
  b->busy = true;
  os->frame = wl_surface_frame(os->surface);
  wl_callback_add_listener(os->frame, &kFrameListener, os);
  wl_surface_commit(os->surface);
}

void WaylandBackend::OnFrameDone(OutputSurface* os) {
  wl_callback_destroy(os->frame);
  os->frame = nullptr;
  Commit(os);
}

void WaylandBackend::OnBufferReleased(OutputSurface* os) { Commit(os); }

void WaylandBackend::Present(NativeWindow* native, const Surface& surface, const RECT* rects,
                             int count) {
  native->shown = &surface;
  for (auto& os : native->surfaces) {
    for (int i = 0; i < count; ++i) AddDamage(os.get(), rects[i]);
    Commit(os.get());
  }
  wl_display_flush(display_);
}

}  // namespace winapi::wayland
