/*
 * Rectangle arithmetic for clipping: origins with signed extents become half-open rectangles,
 * which are then cut to one another. Rectangles that do not meet come out with left >= right or
 * top >= bottom, which Empty() reports.
 */
#include "gdi/clip.h"

#include <algorithm>

namespace winapi::gdi {

Rect Intersect(const Rect& a, const Rect& b) {
  return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// Moves the source into destination coordinates: columns 0..100 with dx = 30 become -30..70. The
// 64-bit difference is pinned before it narrows to int.
Rect SourceReach(const Rect& source, long long dx, long long dy) {
  auto pin = [](long long v) { return (int)std::clamp(v, -(1LL << 30), 1LL << 30); };
  return Rect{pin(source.left - dx), pin(source.top - dy), pin(source.right - dx), pin(source.bottom - dy)};
}

void SpanOfExtent(int origin, int extent, int* begin, int* end) {
  // No surface comes near 2^30 pixels; pinning there keeps every later
  // offset sum inside int.
  constexpr long long kFar = 1 << 30;
  long long b = origin, e = (long long)origin + extent;
  // Taken from e before e changes: origin 10, extent -4 gives 6, so b = 7 and e = 11.
  if (extent < 0) b = e + 1, e = (long long)origin + 1;
  *begin = (int)std::clamp(b, -kFar, kFar);
  *end = (int)std::clamp(e, -kFar, kFar);
}

Rect RectOfExtent(int x, int y, int width, int height) {
  Rect r;
  SpanOfExtent(x, width, &r.left, &r.right);
  SpanOfExtent(y, height, &r.top, &r.bottom);
  return r;
}

Rect DrawableRect(const DcObject& dc) {
  Rect r = SurfaceRect(*dc.surface);
  if (dc.has_clip) r = Intersect(r, Rect{dc.clip.left, dc.clip.top, dc.clip.right, dc.clip.bottom});
  return r;
}

}  // namespace winapi::gdi
