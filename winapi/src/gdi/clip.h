// Rectangles and the one clipping path every drawing call goes through:
// a call's rectangle, cut to the destination surface and the DC's clip
// rectangle (the update rectangle on a paint DC).
#pragma once
#include <algorithm>

#include "gdi/objects.h"

namespace winapi::gdi {

// Half-open: left <= x < right, top <= y < bottom.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// Inline, as everything on this path is: a call of a few pixels (a dot, a
// flake) costs more in its set-up than in its pixels.
inline Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// One axis of a call's rectangle as GDI reads it: a negative extent reaches
// back from the origin and includes it (x = 10, extent -4 covers 7..10).
// Far-off coordinates are pinned so that later sums cannot overflow.
inline void SpanOfExtent(int origin, int extent, int* begin, int* end) {
  // No surface comes near 2^30 pixels; pinning there keeps every later
  // offset sum inside int.
  constexpr long long kFar = 1 << 30;
  long long b = origin, e = (long long)origin + extent;
  if (extent < 0) b = e + 1, e = (long long)origin + 1;
  *begin = (int)std::clamp(b, -kFar, kFar);
  *end = (int)std::clamp(e, -kFar, kFar);
}
inline Rect RectOfExtent(int x, int y, int width, int height) {
  Rect r;
  SpanOfExtent(x, width, &r.left, &r.right);
  SpanOfExtent(y, height, &r.top, &r.bottom);
  return r;
}

// The destination pixels whose source, `dx, dy` away, lies inside `source`.
inline Rect SourceReach(const Rect& source, long long dx, long long dy) {
  auto pin = [](long long v) { return (int)std::clamp(v, -(1LL << 30), 1LL << 30); };
  return Rect{pin(source.left - dx), pin(source.top - dy), pin(source.right - dx), pin(source.bottom - dy)};
}

inline Rect SurfaceRect(const Surface& s) { return Rect{0, 0, s.width, s.height}; }

// Where a DC may write.
inline Rect DrawableRect(const DcObject& dc) {
  Rect r = SurfaceRect(*dc.surface);
  if (dc.has_clip) r = Intersect(r, Rect{dc.clip.left, dc.clip.top, dc.clip.right, dc.clip.bottom});
  return r;
}

inline uint32_t* RowOf(const Surface& s, int y) { return s.bits + (ptrdiff_t)y * s.stride; }

}  // namespace winapi::gdi
