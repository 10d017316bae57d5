// StretchBlt: the mapping of stretch_map.cpp, combined by the stretch mode,
// then put onto the destination with the raster operation.
//
// The platform builds the stretched picture in a buffer of its own before
// the raster operation meets the destination, so merging (AND in the
// default mode) happens between source pixels only, and a source that
// overlaps the destination is read in full before anything is written.
// Here the buffer is used only when the two overlap; otherwise rows go
// straight to the destination, which gives the same pixels.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gdi/blit.h"
#include "gdi/stretch.h"

namespace winapi::gdi {
namespace {

enum class Merge { And, Or, Pick };

struct Plan {
  const Surface* src;
  AxisMap x, y;
  Merge merge;
  bool pick_last_column;  // COLORONCOLOR keeps the last source column of a group
  bool pick_last_row;     // ... and the first source row
  int col0, col1;         // the source columns any span reaches
  bool x_identity;        // one source column per pixel, in order: a row copy
  bool x_single;          // one source column per pixel
};

// Merges the source rows of `span` over the plan's columns; returns the
// merged row, indexed from col0.
const uint32_t* MergeRows(const Plan& p, const SourceSpan& span) {
  int n = p.col1 - p.col0;
  if (span.count == 1 || p.merge == Merge::Pick) {
    int row = span.first + (p.merge == Merge::Pick && p.pick_last_row ? span.count - 1 : 0);
    return RowOf(*p.src, row) + p.col0;
  }
  uint32_t* acc = Scratch(ScratchUse::StretchRows, n);
  std::memcpy(acc, RowOf(*p.src, span.first) + p.col0, (size_t)n * 4);
  for (int r = 1; r < span.count; ++r) {
    const uint32_t* s = RowOf(*p.src, span.first + r) + p.col0;
    if (p.merge == Merge::And)
      for (int i = 0; i < n; ++i) acc[i] &= s[i];
    else
      for (int i = 0; i < n; ++i) acc[i] |= s[i];
  }
  return acc;
}

// One destination row from a merged source row.
void StretchRow(const Plan& p, const uint32_t* row, uint32_t* out) {
  int n = p.x.end - p.x.begin;
  const SourceSpan* xs = p.x.spans;
  if (p.x_identity) {
    std::memcpy(out, row + (xs[0].first - p.col0), (size_t)n * 4);
    return;
  }
  if (p.x_single || p.merge == Merge::Pick) {
    int last = p.merge == Merge::Pick && p.pick_last_column;
    for (int i = 0; i < n; ++i) out[i] = row[xs[i].first - p.col0 + (last ? xs[i].count - 1 : 0)];
    return;
  }
  for (int i = 0; i < n; ++i) {
    const uint32_t* s = row + (xs[i].first - p.col0);
    uint32_t v = s[0];
    if (p.merge == Merge::And)
      for (int k = 1; k < xs[i].count; ++k) v &= s[k];
    else
      for (int k = 1; k < xs[i].count; ++k) v |= s[k];
    out[i] = v;
  }
}

Plan MakePlan(const Surface& src, const AxisMap& x, const AxisMap& y, int mode, int src_w, int src_h) {
  Plan p{&src, x, y, Merge::And, false, false, 0, 0, true, true};
  p.merge = mode == WHITEONBLACK ? Merge::Or : mode == BLACKONWHITE ? Merge::And : Merge::Pick;
  // Index order runs against coordinates when the source extent is
  // negative.
  p.pick_last_column = src_w > 0;
  p.pick_last_row = src_h < 0;
  int n = x.end - x.begin;
  p.col0 = x.spans[0].first;
  p.col1 = x.spans[0].first + x.spans[0].count;
  for (int i = 0; i < n; ++i) {
    const SourceSpan& s = x.spans[i];
    p.col0 = std::min(p.col0, s.first);
    p.col1 = std::max(p.col1, s.first + s.count);
    p.x_single &= s.count == 1;
    p.x_identity &= s.count == 1 && s.first == x.spans[0].first + i;
  }
  return p;
}

BOOL Stretch(DcObject& d, int x, int y, int w, int h, DcObject& s, int sx, int sy, int sw, int sh,
             const Rop& rop, uint32_t pattern) {
  Rect clip = DrawableRect(d);
  if (clip.Empty()) return TRUE;
  const Surface& dst = *d.surface;
  const Surface& src = *s.surface;
  // The mapping table of this call, in a buffer kept for the next one.
  static std::vector<SourceSpan> table;
  if (table.size() < (size_t)clip.Width() + clip.Height()) table.resize((size_t)clip.Width() + clip.Height());
  SourceSpan* xspans = table.data();
  SourceSpan* yspans = xspans + clip.Width();
  AxisMap xm, ym;
  if (!MapAxis(AxisCall{x, w, sx, sw}, src.width, clip.left, clip.right, xspans, &xm) ||
      !MapAxis(AxisCall{y, h, sy, sh}, src.height, clip.top, clip.bottom, yspans, &ym))
    return TRUE;
  Plan p = MakePlan(src, xm, ym, d.stretch_mode, sw, sh);
  Rect area{xm.begin, ym.begin, xm.end, ym.end};
  int width = area.Width(), height = area.Height();
  int row0 = ym.spans[0].first, row1 = ym.spans[height - 1].first + ym.spans[height - 1].count;
  row0 = std::min(row0, ym.spans[height - 1].first);
  row1 = std::max(row1, ym.spans[0].first + ym.spans[0].count);
  Rect read{p.col0, row0, p.col1, row1};
  bool overlap = SameSurface(dst, src) && !Intersect(read, area).Empty();
  bool copy = rop.code == 0xCC;

  // Rows that merge the same source rows as the row above come out the
  // same: they are copied, not rebuilt.
  uint32_t* buffer = overlap ? Scratch(ScratchUse::StretchOut, (size_t)width * height)
                             : copy ? nullptr : Scratch(ScratchUse::StretchOut, width);
  const uint32_t* previous = nullptr;
  for (int r = 0; r < height; ++r) {
    const SourceSpan& span = ym.spans[r];
    uint32_t* out = overlap ? buffer + (size_t)r * width
                            : copy ? RowOf(dst, area.top + r) + area.left : buffer;
    bool repeat = r > 0 && span.first == ym.spans[r - 1].first && span.count == ym.spans[r - 1].count;
    if (repeat) {
      if (out != previous) std::memcpy(out, previous, (size_t)width * 4);
    } else {
      StretchRow(p, MergeRows(p, span), out);
    }
    previous = out;
    if (!overlap && !copy) ApplyRop(rop, RowOf(dst, area.top + r) + area.left, out, width, pattern);
  }
  if (overlap) {
    Surface built{buffer, width, height, width};
    CombineRect(dst, area, &built, 0, 0, rop, pattern);
  }
  return TRUE;
}

}  // namespace
}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x,
                       int src_y, int src_width, int src_height, DWORD rop) {
  DcObject* d = FindDc(dest);
  if (!d) return FALSE;
  Rop r = FindRop(rop);
  if (!RopUsesSource(r.code)) return PatternBlt(*d, d->brush, x, y, width, height, rop);
  DcObject* s = FindDc(src);
  if (!s) return FALSE;
  uint32_t pattern = 0;
  if (RopUsesPattern(r.code) && !BrushPattern(d->brush, &pattern)) return TRUE;
  // Equal extents with equal signs are a plain copy, as on the platform;
  // anything else, a pure mirror included, goes through the stretch.
  if (width == src_width && height == src_height)
    return BitBlt(dest, x, y, width, height, src, src_x, src_y, rop);
  return Stretch(*d, x, y, width, height, *s, src_x, src_y, src_width, src_height, r, pattern);
}
