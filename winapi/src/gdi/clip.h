// Rectangles and the one clipping path every drawing call goes through:
// a call's rectangle, cut to the destination surface and the DC's clip
// rectangle (the update rectangle on a paint DC).
#pragma once
#include "gdi/objects.h"

namespace winapi::gdi {

// Half-open: left <= x < right, top <= y < bottom.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

Rect Intersect(const Rect& a, const Rect& b);

// One axis of a call's rectangle as GDI reads it: a negative extent reaches
// back from the origin and includes it (x = 10, extent -4 covers 7..10).
// Far-off coordinates are pinned so that later sums cannot overflow.
void SpanOfExtent(int origin, int extent, int* begin, int* end);
Rect RectOfExtent(int x, int y, int width, int height);

// The destination pixels whose source, `dx, dy` away, lies inside `source`.
Rect SourceReach(const Rect& source, long long dx, long long dy);

inline Rect SurfaceRect(const Surface& s) { return Rect{0, 0, s.width, s.height}; }

// Where a DC may write.
Rect DrawableRect(const DcObject& dc);

inline uint32_t* RowOf(const Surface& s, int y) { return s.bits + (ptrdiff_t)y * s.stride; }

}  // namespace winapi::gdi
