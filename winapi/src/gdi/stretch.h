// StretchBlt's mapping of destination pixels to source pixels, one axis at
// a time; the two axes are independent.
#pragma once
#include <algorithm>

#include "gdi/clip.h"
#include "gdi/rop.h"

namespace winapi::gdi {

// The source pixels one destination pixel takes: [first, first + count) in
// source surface coordinates, all inside the source surface. A pixel with
// count 0 stays as it is.
struct SourceSpan {
  int first;
  int count;
};

// One axis of a StretchBlt call: origins and signed extents (a negative
// extent mirrors).
struct AxisCall {
  int dst, dst_extent;
  int src, src_extent;
};

// The rounding rule of both walks, stated once. With s = |source extent|
// and d = |destination extent|, each walk is a line k(j) = floor((a j + b)
// / m) over destination indices j: enlarging (d >= s), the one source index
// j samples; reducing, the first source index of j's group. `end` is one
// past the last source index that destination indices [0, j1) read, with
// j1 >= 1. stretch_map.cpp has the derivation.
struct AxisTerms {
  long long a, b, m;
  long long end;
};

// k(j) of a line: one division, or none when a == m (equal extents),
// where floor((m j + b) / m) is j + floor(b / m).
inline long long LineAt(long long a, long long b, long long m, long long j) {
  if (a == m) return j + (b < m ? 0 : b / m);
  return (a * j + b) / m;
}

inline AxisTerms TermsOfAxis(long long s, long long d, long long j1) {
  const long long a = 2 * s, m = 2 * d;
  if (d >= s) return AxisTerms{a, s - 1, m, LineAt(a, s - 1, m, j1 - 1) + 1};
  return AxisTerms{a, d, m, std::min(s, LineAt(a, d, m, j1))};
}

// The part of one axis that may be drawn, before the source surface cuts
// it: destination pixels [begin, end), walked as indices [j0, j0 + end -
// begin) of the line of TermsOfAxis(s, d, ...). Walk index w is
// destination pixel begin + w, or end - 1 - w when the destination extent
// is negative (`reversed`); source index k is coordinate src + k, or src -
// k when the source extent is negative (`down`).
struct AxisReach {
  int begin, end;
  long long s, d;
  int j0;
  int src;
  bool reversed, down;
  // A 2-pixel source at -1 into a single pixel takes pixel 0 (MapAxis).
  bool take_pixel_0;
};

// The reach of one axis for destination pixels inside [clip_begin,
// clip_end) and a source surface `src_size` pixels long; false when
// nothing on this axis is drawn (an empty or impossibly large extent).
bool ReachOfAxis(const AxisCall& call, int src_size, int clip_begin, int clip_end, AxisReach* reach);

// out[i] = {floor((a (j0 + i) + b) / m), 1} for i in [0, n), with a, b, j0
// >= 0 and m > 0: the walk of a line. WalkLine is the plain one; the tuned
// path (fast/) brings its own.
using LineWalk = void (*)(long long a, long long b, long long m, int j0, int n, SourceSpan* out);
void WalkLine(long long a, long long b, long long m, int j0, int n, SourceSpan* out);

// The destination pixels [begin, end) that get a source pixel, and their
// spans, spans[0] belonging to `begin`.
struct AxisMap {
  int begin = 0, end = 0;
  const SourceSpan* spans = nullptr;
};

// The spans of an axis's reach, walked by `walk`, in the `src_size`
// pixels of the source surface. `spans` has room for reach.end -
// reach.begin entries. False when no pixel has a source pixel in reach.
bool SpansOfAxis(const AxisReach& reach, int src_size, LineWalk walk, SourceSpan* spans, AxisMap* map);

// ReachOfAxis, then SpansOfAxis with the plain walk; `spans` has room for
// clip_end - clip_begin entries.
bool MapAxis(const AxisCall& call, int src_size, int clip_begin, int clip_end, SourceSpan* spans,
             AxisMap* map);

// A StretchBlt call past the API layer: the destination's surface and the
// part of it that may be drawn, the source surface, both axes, the
// destination's stretch mode, and the raster operation with its pattern.
// The extents are not both equal to the source's (that is a BitBlt).
struct StretchCall {
  const Surface* dst;
  Rect clip;
  const Surface* src;
  AxisCall x, y;
  int mode;
  const Rop* rop;
  uint32_t pattern;
};

// How a stretch mode merges a group of source pixels: BLACKONWHITE ANDs
// them, WHITEONBLACK ORs them, and the others keep one, the last of its
// columns and the first of its rows by index (counted from the origin in
// the direction of the source extent).
enum class Merge { And, Or, Pick };
inline Merge MergeOf(int mode) {
  return mode == WHITEONBLACK ? Merge::Or : mode == BLACKONWHITE ? Merge::And : Merge::Pick;
}

}  // namespace winapi::gdi
