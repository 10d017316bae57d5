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

// One axis of a call's rectangle as GDI reads it, in 64 bits: a negative
// extent reaches back from the origin and includes it (x = 10, extent -4
// covers 7..10).
inline void ExtentSpan(long long origin, int extent, long long* begin, long long* end) {
  *begin = origin, *end = origin + extent;
  if (extent < 0) *begin = *end + 1, *end = origin + 1;
}

// The same in ints, far-off coordinates pinned so that later sums cannot
// overflow.
inline void SpanOfExtent(int origin, int extent, int* begin, int* end) {
  // No surface comes near 2^30 pixels; pinning there keeps every later
  // offset sum inside int.
  constexpr long long kFar = 1 << 30;
  long long b, e;
  ExtentSpan(origin, extent, &b, &e);
  *begin = (int)std::clamp(b, -kFar, kFar);
  *end = (int)std::clamp(e, -kFar, kFar);
}
inline Rect RectOfExtent(int x, int y, int width, int height) {
  Rect r;
  SpanOfExtent(x, width, &r.left, &r.right);
  SpanOfExtent(y, height, &r.top, &r.bottom);
  return r;
}

// One axis of BlitArea.
__attribute__((always_inline)) inline bool BlitSpan(long long origin, int extent, int lo, int hi, int src_lo,
                                                    int src_hi, long long d, int* begin, int* end) {
  long long b, e;
  ExtentSpan(origin, extent, &b, &e);
  b = std::max({b, (long long)lo, src_lo - d});
  e = std::min({e, (long long)hi, src_hi - d});
  *begin = (int)b, *end = (int)e;
  return b < e;
}

// A call's rectangle cut to the destination's `drawable` part and to the
// pixels whose source, `dx, dy` away, lies inside `source`; false when
// nothing is left. In 64 bits, with nothing pinned: what is left lies
// inside `drawable`, so it fits an int, and the result is the one that
// pinning and intersecting would give. The squares of a frame of dots are
// seventy calls of this.
__attribute__((always_inline)) inline bool BlitArea(int x, int y, int width, int height, const Rect& drawable,
                                                    const Rect& source, long long dx, long long dy, Rect* area) {
  return BlitSpan(x, width, drawable.left, drawable.right, source.left, source.right, dx, &area->left,
                  &area->right) &&
         BlitSpan(y, height, drawable.top, drawable.bottom, source.top, source.bottom, dy, &area->top,
                  &area->bottom);
}

inline Rect SurfaceRect(const Surface& s) { return Rect{0, 0, s.width, s.height}; }

// Where a DC may write.
inline Rect DrawableRect(const DcObject& dc) {
  Rect r = SurfaceRect(*dc.surface);
  if (dc.has_clip) r = Intersect(r, Rect{dc.clip.left, dc.clip.top, dc.clip.right, dc.clip.bottom});
  return r;
}

inline uint32_t* RowOf(const Surface& s, int y) { return s.bits + (ptrdiff_t)y * s.stride; }

// A call's clipped destination rectangle, told to the surface before the
// call writes it (surface.h).
inline void NoteDrawn(const Surface& s, const Rect& r) { NoteDrawn(s, r.left, r.top, r.right, r.bottom); }

}  // namespace winapi::gdi
