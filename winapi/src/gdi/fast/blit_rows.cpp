// CombineRect's tuned path: copies and fills by the shape of their area.
// Rows of other operations that read no overlapping row are declined:
// the reference does them as fast, a row at a time.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "gdi/blit.h"
#include "gdi/scratch.h"
#include "gdi/vector.h"
#include "gdi/fast/fast.h"
#include "gdi/fast/kernels.h"

namespace winapi::gdi {

namespace {

// Narrow copies of at least kPrefetchedColumn rows ask for their rows
// kPrefetchRows ahead, kColumnGroup rows at a time.
constexpr int kPrefetchedColumn = 64, kPrefetchRows = 64, kColumnGroup = 8;
// Narrower columns share their lines with the calls beside them (System
// Infomation's columns of one pixel), which find them fetched already.
constexpr int kPrefetchedWidth = 8;

// A copy of at most 16 pixels a row into the non-empty `area`; false,
// with nothing done, for a wider one. Its width is looked at once, not
// once a row: small squares come in random widths, and a branch per row
// that goes another way every call cost more than the row.
__attribute__((always_inline)) inline bool CopyNarrowRect(const Surface& dst, const Rect& area, const Surface& src,
                                                          int sx, int sy) {
  const int w = area.Width(), h = area.Height();
  if (w > 16) return false;
  // Going up when the destination lies below the source keeps every row
  // that is still to be read intact.
  const bool upward = SameSurface(dst, src) && area.top > sy;
  const int first = upward ? h - 1 : 0;
  const ptrdiff_t d_step = upward ? -dst.stride : dst.stride, s_step = upward ? -src.stride : src.stride;
  uint32_t* d = RowOf(dst, area.top + first) + area.left;
  const uint32_t* s = RowOf(src, sy + first) + sx;
  if (h < kPrefetchedColumn || w < kPrefetchedWidth) {
    CopyShortRows(d, d_step, s, s_step, w, h);
    return true;
  }
  // A tall column's rows lie a page or more apart, which the processor's
  // own prefetching does not follow, and each row would wait on its two
  // lines with only as many others as its window of instructions holds.
  // The lines kPrefetchRows rows on are asked for (into the second-level
  // cache) while the rows before them are copied, a group at a time.
  for (int i = 0; i < h; i += kColumnGroup) {
    const int rows = h - i < kColumnGroup ? h - i : kColumnGroup;
    for (int k = 0; k < rows && i + kPrefetchRows + k < h; ++k) {
      __builtin_prefetch(s + (ptrdiff_t)(kPrefetchRows + k) * s_step, 0, 2);
      __builtin_prefetch(d + (ptrdiff_t)(kPrefetchRows + k) * d_step, 1, 2);
    }
    CopyShortRows(d, d_step, s, s_step, w, rows);
    d += (ptrdiff_t)rows * d_step, s += (ptrdiff_t)rows * s_step;
  }
  return true;
}

}  // namespace

bool ConstantFill(const Rop& rop, uint32_t pattern, uint32_t* value) {
  switch (rop.code) {
    case 0x00: *value = 0; return true;            // BLACKNESS
    case 0xF0: *value = pattern; return true;      // PATCOPY
    case 0xFF: *value = 0xFFFFFFFFu; return true;  // WHITENESS
    default: return false;
  }
}

bool FastCombineRect(const Surface& dst, const Rect& area, const Surface* src, int sx, int sy,
                     const Rop& rop, uint32_t pattern) {
  int w = area.Width(), h = area.Height();
  if (w <= 0 || h <= 0) return true;
  bool same = src && SameSurface(dst, *src);
  bool copy = rop.code == 0xCC;
  if (copy && CopyNarrowRect(dst, area, *src, sx, sy)) return true;
  if (copy && !same && (size_t)w * h * 4 >= kStreamingBytes && CopyRectStreaming(dst, area, *src, sx, sy))
    return true;
  // Whole rows lie end to end, with the padding of a padded surface
  // (SpreadStride) between them, which no caller sees: the area and the
  // padding are one run of pixels, and so is its source when its rows lie
  // the same. A copy of it is one memmove, which reads as if the whole
  // source came first; other operations take it as one row when they do
  // not read the destination's own pixels. One run keeps the library's
  // whole-buffer paths (a fill of 33 MB stores around the caches).
  uint32_t value = 0;
  bool fill = !src && ConstantFill(rop, pattern, &value);
  const long long run = (long long)(h - 1) * dst.stride + w;
  bool whole_rows = area.left == 0 && w == dst.width && dst.stride >= w &&
                    (!src || (sx == 0 && src->width == w && src->stride == dst.stride)) && run <= INT32_MAX;
  if (whole_rows && (copy || !same)) {
    uint32_t* d = RowOf(dst, area.top);
    ApplyRop(rop, d, src ? RowOf(*src, sy) : nullptr, (int)run, pattern);
    return true;
  }
  if (fill && w <= 16) {
    FillShortRows(RowOf(dst, area.top) + area.left, dst.stride, value, w, h);
    return true;
  }
  // Going up when the destination lies below the source keeps every row
  // that is still to be read intact.
  bool upward = same && area.top > sy;
  if (copy) {
    // Straight to memmove, which may overlap, not through the operation's
    // row function: one indirect call fewer per row.
    for (int i = 0; i < h; ++i) {
      int r = upward ? h - 1 - i : i;
      std::memmove(RowOf(dst, area.top + r) + area.left, RowOf(*src, sy + r) + sx, (size_t)w * 4);
    }
    return true;
  }
  // A source on the same surface overlapping the area is read row by row
  // in that order, each row that overlaps itself through a copy of its
  // source first; the reference would copy the whole source.
  bool overlap = same && !Intersect(Rect{sx, sy, sx + w, sy + h}, area).Empty();
  if (!overlap) return false;
  bool row_overlap = area.top == sy && sx < area.left + w && area.left < sx + w;
  uint32_t* row_copy = row_overlap ? Scratch(FastScratch::SourceRow, w) : nullptr;
  for (int i = 0; i < h; ++i) {
    int r = upward ? h - 1 - i : i;
    uint32_t* d = RowOf(dst, area.top + r) + area.left;
    const uint32_t* s = RowOf(*src, sy + r) + sx;
    if (row_copy) {
      std::memcpy(row_copy, s, (size_t)w * 4);
      s = row_copy;
    }
    ApplyRop(rop, d, s, w, pattern);
  }
  return true;
}

}  // namespace winapi::gdi
