// StretchBlt's mapping of destination pixels to source pixels, one axis at
// a time; the two axes are independent.
#pragma once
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

// The mapping of a call that reads inside its source surface, as the line
// it is. Walk index w (0 .. end - begin - 1) has the source indices
// [k(w), k(w + 1)) when reducing and k(w) alone when enlarging, where
// k(w) = floor((a (j0 + w) + b) / m); index k is source coordinate
// origin + k, or origin - k when the source reaches back (`down`). Walk
// index w is destination pixel begin + w, or end - 1 - w when the
// destination extent is negative (`reversed`). The row reads source
// coordinates [lo, hi) and no others.
struct AxisLine {
  bool enlarging, reversed, down;
  int a, b, m;  // small enough for 32-bit steps: m < 2^29
  int j0;
  int origin;
  int lo, hi;
};

// The destination pixels [begin, end) that get a source pixel, and their
// spans, spans[0] belonging to `begin`; or, instead of the spans, the line.
struct AxisMap {
  int begin = 0, end = 0;
  const SourceSpan* spans = nullptr;
  bool has_line = false;
  AxisLine line;
};

// Which calls may be mapped as a line instead of spans: none, those that
// enlarge, those that enlarge or merge groups of one or two pixels but not
// exact halves (which have a pass of their own when both axes halve), or
// all of these. A line needs a row of at least 8 (enlarging) or 16
// (merging) source pixels.
enum class LineUse { None, Enlarging, EnlargingOrPairs, AnyPairs };

// Maps one axis for destination pixels inside [clip_begin, clip_end) and a
// source surface `src_size` pixels long. `spans` has room for
// clip_end - clip_begin entries. False when nothing on this axis is drawn
// (an empty or impossibly large extent, or no source pixel in reach).
bool MapAxis(const AxisCall& call, int src_size, int clip_begin, int clip_end, SourceSpan* spans,
             AxisMap* map, LineUse line_use = LineUse::None);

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
