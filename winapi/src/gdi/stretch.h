// StretchBlt's mapping of destination pixels to source pixels, one axis at
// a time; the two axes are independent.
#pragma once
#include "gdi/clip.h"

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

// The destination pixels [begin, end) that get a source pixel, and their
// spans, spans[0] belonging to `begin`.
struct AxisMap {
  int begin = 0, end = 0;
  const SourceSpan* spans = nullptr;
};

// Maps one axis for destination pixels inside [clip_begin, clip_end) and a
// source surface `src_size` pixels long. `spans` has room for
// clip_end - clip_begin entries. False when nothing on this axis is drawn
// (an empty or impossibly large extent, or no source pixel in reach).
bool MapAxis(const AxisCall& call, int src_size, int clip_begin, int clip_end, SourceSpan* spans,
             AxisMap* map);

}  // namespace winapi::gdi
