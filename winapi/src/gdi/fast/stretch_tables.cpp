// StretchBlt's tuned path: the mapping of stretch_map.cpp worked out once
// per call (each axis as spans, or as a line for the kernels of
// line_rows.h), then the first row of a table of paths (kStretchPaths,
// below) that fits the call runs it: it makes a row plan of its shape (a
// table of each destination pixel's source, or runs, or the line) and
// builds each destination row from its merged source rows. A call no row
// fits is declined, and the reference path draws it.
//
// The reference (reference.cpp) builds the whole picture before the raster
// operation meets the destination, so merging happens between source
// pixels only, and a source that overlaps the destination is read in full
// before anything is written. Here rows go straight to the destination,
// which gives the same pixels: a source that overlaps its destination is
// copied out first (rows mapped as a line) or read in an order that reads
// no row after it was written, and only when there is no such order is
// the picture built whole.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gdi/blit.h"
#include "gdi/fast/axis_line.h"
#include "gdi/scratch.h"
#include "gdi/fast/fast.h"
#include "gdi/fast/kernels.h"
#include "gdi/fast/line_rows.h"
#include "gdi/grow_buffer.h"
#include "gdi/stretch.h"
#include "gdi/vector.h"

namespace winapi::gdi {
namespace {

// How a merged source row becomes a destination row, worked out once per
// call: the source offset of each destination pixel (its group's first
// pixel, or the one COLORONCOLOR keeps) and, when groups merge, their sizes;
// and when the mapping changes pace only now and then (a stretch by a few
// per cent), the same as runs, each copying consecutive source pixels,
// repeating one, or merging one group.
enum class RowShape { Copy, Gather, GatherSpans, Halve, Pairs, PairsSpans, Merge, MergeSpans, Runs, Line };
enum class RunKind : uint8_t { Copy, Repeat, Merge };
struct Run {
  int dst, src, len;  // Merge: one destination pixel from `len` source pixels
  RunKind kind;
};

struct Plan {
  const Surface* src = nullptr;
  Merge merge = Merge::And;
  bool pick_last_row = false;  // COLORONCOLOR keeps a group's first row by
                               // index: its last by coordinates when the
                               // source height is negative
  int col0 = 0, col1 = 0;      // the source columns any span reaches
  int width = 0;
  RowShape shape = RowShape::Copy;
  const int* first = nullptr;  // per destination pixel, from col0
  const int* count = nullptr;  // Pairs and Merge
  const Run* runs = nullptr;
  int run_count = 0;
  const SourceSpan* spans = nullptr;  // GatherSpans: the mapping itself, one pixel each
  const LineRows* line = nullptr;     // Line: the mapping as a line, rows read from col0
  int fewest = 0;                     // MergeSpans: the shortest group, or 0 when the
                                      // groups are not all of two neighbouring sizes
};

// Merges the source rows of `span` over the plan's columns; returns the
// merged row, indexed from col0.
const uint32_t* MergeRows(const Plan& p, const SourceSpan& span) {
  int n = p.col1 - p.col0;
  if (span.count == 1 || p.merge == Merge::Pick) {
    int row = span.first + (p.merge == Merge::Pick && p.pick_last_row ? span.count - 1 : 0);
    return RowOf(*p.src, row) + p.col0;
  }
  uint32_t* acc = Scratch(FastScratch::StretchRows, n);
  const uint32_t* r0 = RowOf(*p.src, span.first) + p.col0;
  const uint32_t* r1 = RowOf(*p.src, span.first + 1) + p.col0;
  if (p.merge == Merge::And)
    MapRows(acc, r0, r1, n, [](auto a, auto b) { return a & b; });
  else
    MapRows(acc, r0, r1, n, [](auto a, auto b) { return a | b; });
  for (int r = 2; r < span.count; ++r) {
    const uint32_t* s = RowOf(*p.src, span.first + r) + p.col0;
    if (p.merge == Merge::And)
      MapRow(acc, s, n, 0, [](auto a, auto b, auto) { return a & b; });
    else
      MapRow(acc, s, n, 0, [](auto a, auto b, auto) { return a | b; });
  }
  return acc;
}

uint32_t MergeRun(const Plan& p, const uint32_t* s, int count) {
  uint32_t v = s[0];
  if (p.merge == Merge::And)
    for (int k = 1; k < count; ++k) v &= s[k];
  else
    for (int k = 1; k < count; ++k) v |= s[k];
  return v;
}

// The groups of a reduction by more than two are `fewest` or `fewest + 1`
// pixels long. Each is merged from two blocks of `size` pixels, the largest
// power of two not above `fewest`, that overlap as needed (AND and OR do
// not mind a pixel taken twice): out of a table of every block of the row,
// built by doubling, which leaves each pixel two loads instead of a loop.
const uint32_t* BlockTable(const Plan& p, const uint32_t* row, int fewest, int* size) {
  int n = p.col1 - p.col0;
  uint32_t* blocks = Scratch(FastScratch::StretchBlocks, n);
  auto merge = [&](uint32_t* out, const uint32_t* a, const uint32_t* b, int count) {
    if (p.merge == Merge::And)
      MapRows(out, a, b, count, [](auto x, auto y) { return x & y; });
    else
      MapRows(out, a, b, count, [](auto x, auto y) { return x | y; });
  };
  // Each pass reads a block's two halves before writing the block over
  // the first, so one buffer does.
  merge(blocks, row, row + 1, n - 1);
  int s = 2;
  for (; 2 * s <= fewest; s *= 2) merge(blocks, blocks, blocks + s, n - 2 * s + 1);
  *size = s;
  return blocks;
}

// One destination row from a merged source row.
void StretchRow(const Plan& p, const uint32_t* __restrict row, uint32_t* __restrict out) {
  int n = p.width;
  const int* __restrict first = p.first;
  switch (p.shape) {
    case RowShape::Copy: std::memcpy(out, row + first[0], (size_t)n * 4); return;
    case RowShape::Line: {
      const uint32_t* rows[1] = {row};
      uint32_t* outs[1] = {out};
      DrawLineRows(*p.line, rows, outs, 1, RowOp::Copy, false);
      return;
    }
    case RowShape::Gather: {
      int i = 0;
      for (; i + 4 <= n; i += 4) {
        uint32_t a = row[first[i]], b = row[first[i + 1]], c = row[first[i + 2]], d = row[first[i + 3]];
        out[i] = a, out[i + 1] = b, out[i + 2] = c, out[i + 3] = d;
      }
      for (; i < n; ++i) out[i] = row[first[i]];
      return;
    }
    case RowShape::GatherSpans: {
      const SourceSpan* __restrict sp = p.spans;
      const int c0 = p.col0;
      for (int i = 0; i < n; ++i) out[i] = row[sp[i].first - c0];
      return;
    }
    case RowShape::Halve: {
      // Exactly two source pixels per destination pixel, in order.
      const uint32_t* s = row + first[0];
      if (p.merge == Merge::And)
        MapPairs(out, s, n, [](auto a, auto b) { return a & b; });
      else
        MapPairs(out, s, n, [](auto a, auto b) { return a | b; });
      return;
    }
    case RowShape::Pairs: {
      // Groups of one or two: a group of one is its pixel twice, which
      // AND and OR leave alone, so every pixel takes the same two loads.
      const int* __restrict count = p.count;
      if (p.merge == Merge::And)
        for (int i = 0; i < n; ++i) out[i] = row[first[i]] & row[first[i] + count[i] - 1];
      else
        for (int i = 0; i < n; ++i) out[i] = row[first[i]] | row[first[i] + count[i] - 1];
      return;
    }
    case RowShape::PairsSpans: {
      const SourceSpan* __restrict sp = p.spans;
      const int c0 = p.col0;
      if (p.merge == Merge::And)
        for (int i = 0; i < n; ++i) out[i] = row[sp[i].first - c0] & row[sp[i].first - c0 + sp[i].count - 1];
      else
        for (int i = 0; i < n; ++i) out[i] = row[sp[i].first - c0] | row[sp[i].first - c0 + sp[i].count - 1];
      return;
    }
    case RowShape::MergeSpans: {
      const SourceSpan* __restrict sp = p.spans;
      if (p.fewest == 0) {
        for (int i = 0; i < n; ++i) out[i] = MergeRun(p, row + (sp[i].first - p.col0), sp[i].count);
        return;
      }
      int size;
      const uint32_t* __restrict blocks = BlockTable(p, row, p.fewest, &size);
      if (p.merge == Merge::And)
        for (int i = 0; i < n; ++i) {
          int f = sp[i].first - p.col0;
          out[i] = blocks[f] & blocks[f + sp[i].count - size];
        }
      else
        for (int i = 0; i < n; ++i) {
          int f = sp[i].first - p.col0;
          out[i] = blocks[f] | blocks[f + sp[i].count - size];
        }
      return;
    }
    case RowShape::Runs:
      for (const Run* r = p.runs; r < p.runs + p.run_count; ++r) {
        const uint32_t* s = row + r->src;
        uint32_t* o = out + r->dst;
        if (r->kind == RunKind::Copy) {
          // Runs of small enlargements are a few pixels long, where a
          // library call costs more than the copy.
          if (r->len <= 16)
            CopyShortRow(o, s, r->len);
          else
            std::memcpy(o, s, (size_t)r->len * 4);
        } else if (r->kind == RunKind::Repeat) {
          for (int k = 0; k < r->len; ++k) o[k] = s[0];
        } else {
          uint32_t v = s[0];
          if (p.merge == Merge::And)
            for (int k = 1; k < r->len; ++k) v &= s[k];
          else
            for (int k = 1; k < r->len; ++k) v |= s[k];
          *o = v;
        }
      }
      return;
    case RowShape::Merge: {
      const int* __restrict count = p.count;
      for (int i = 0; i < n; ++i) out[i] = MergeRun(p, row + first[i], count[i]);
      return;
    }
  }
}

// The columns of a call not mapped as a line, surveyed once (Columns).
struct ColumnTable {
  bool made = false;
  int* first = nullptr;
  int* count = nullptr;
  int most = 1;
  bool in_order = true, halves = true;
  const Run* runs = nullptr;
  int run_count = -1;  // not yet made
};

// A call as the table's conditions see it: both axes mapped (the x axis
// as a line, or spans; the y axis as a line only for rows that all go to
// the line's kernel), the area that gets pixels, every source pixel it
// reads, and the plan's part that every row shape shares.
struct StretchFacts {
  const StretchCall* call;
  AxisMap xm, ym;
  bool x_line, y_line;
  AxisLine xline, yline;
  bool line_op_fits;  // x_line, and the operation has a line kernel
  RowOp line_op;
  Rect area, read;
  int width;
  bool overlap;  // the source is the destination's surface and read meets area
  bool enlarging, halving, at_most_pairs;  // the x axis
  Plan base;
  ColumnTable columns;
};

int MakeRuns(const int* first, const int* count, int n, const Run** runs_out) {
  static GrowBuffer<Run> runs;
  Run* out = GrowTo(runs, n);
  int m = 0;
  for (int i = 0; i < n; ++i) {
    if (count[i] > 1) {
      out[m++] = Run{i, first[i], count[i], RunKind::Merge};
      continue;
    }
    if (m > 0 && out[m - 1].kind != RunKind::Merge) {
      Run& last = out[m - 1];
      int last_src = last.kind == RunKind::Copy ? last.src + last.len - 1 : last.src;
      if (first[i] == last_src + 1 && (last.kind == RunKind::Copy || last.len == 1)) {
        last.kind = RunKind::Copy;
        ++last.len;
        continue;
      }
      if (first[i] == last_src && last.kind == RunKind::Repeat) {
        ++last.len;
        continue;
      }
    }
    out[m++] = Run{i, first[i], 1, RunKind::Repeat};
  }
  *runs_out = out;
  return m;
}

// Two rows of one gather share each pixel's place in the mapping; the
// short strips of a frame are mostly pairs of rows.
void GatherTwoRows(const Plan& p, const uint32_t* __restrict row0, const uint32_t* __restrict row1,
                   uint32_t* __restrict out0, uint32_t* __restrict out1) {
  const SourceSpan* __restrict sp = p.spans;
  for (int i = 0; i < p.width; ++i) {
    int f = sp[i].first;
    out0[i] = row0[f], out1[i] = row1[f];
  }
}

// A halving on both axes: each destination pixel merges a 2 x 2 block, in
// one pass over the two source rows.
// A pair of source rows merged into one destination row, their lines asked
// for kHalveAhead pixels ahead of the loads: a pair of 3840-pixel rows is
// eight pages, and the processor's own prefetching starts over at each.
constexpr int kHalveAhead = 1024;

template <class F>
void HalveRowPair(uint32_t* out, const uint32_t* r0, const uint32_t* r1, int n, F f) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __builtin_prefetch(r0 + 2 * i + kHalveAhead);
    __builtin_prefetch(r1 + 2 * i + kHalveAhead);
    MapQuads(out + i, r0 + 2 * i, r1 + 2 * i, 8, f);
  }
  MapQuads(out + i, r0 + 2 * i, r1 + 2 * i, n - i, f);
}

void HalveRows(const Plan& p, const SourceSpan& span, uint32_t* out) {
  const uint32_t* r0 = RowOf(*p.src, span.first) + p.col0 + p.first[0];
  const uint32_t* r1 = RowOf(*p.src, span.first + 1) + p.col0 + p.first[0];
  if (p.merge == Merge::And)
    HalveRowPair(out, r0, r1, p.width, [](auto a, auto b) { return a & b; });
  else
    HalveRowPair(out, r0, r1, p.width, [](auto a, auto b) { return a | b; });
}

// An order of the destination rows [top, top + height) in which no row is
// read after it was written, each row built in a buffer of its own before
// it is written: rows [split, height) bottom-up, then [0, split) top-down.
// A block enlarged onto itself a little up and left reads below itself at
// its top and above itself further down, so split is the first row whose
// source lies wholly above it. False when that order does not do.
bool InPlaceOrder(const AxisMap& ym, int top, int height, int* split) {
  int m = 0;
  while (m < height && ym.spans[m].first + ym.spans[m].count > top + m) ++m;
  // Written before row r: bottom-up, the rows below it in [split, height);
  // top-down, all of [split, height) and the rows above r.
  for (int r = height - 1; r >= m; --r) {
    int a = ym.spans[r].first, b = a + ym.spans[r].count;
    if (a < top + height && b > top + r + 1) return false;
  }
  for (int r = 0; r < m; ++r) {
    int a = ym.spans[r].first, b = a + ym.spans[r].count;
    if ((a < top + height && b > top + m) || (a < top + r && b > top)) return false;
  }
  *split = m;
  return true;
}

// The raster operations that rows mapped as a line meet their destination
// with in the line's kernel; others go through a row buffer.
bool LineRowOp(const Rop& rop, RowOp* op) {
  switch (rop.code) {
    case 0xCC: *op = RowOp::Copy; return true;
    case 0x88: *op = RowOp::And; return true;
    case 0xEE: *op = RowOp::Or; return true;
    default: return false;
  }
}

// The source row of each destination row [0, height) of an enlarging
// axis given as its line, k(w) walked by quotient and remainder, as a
// pointer into `rows`: source row y is at origin + (y - first_row) * stride.
// The line's fields are held by value and its directions taken out of the
// loop: the pointers' stores may alias the line, and would have every row
// read them again.
void WalkSourceRows(const AxisLine& line, int height, const uint32_t* origin, int first_row,
                    ptrdiff_t stride, const uint32_t** rows) {
  const long long v = (long long)line.a * line.j0 + line.b;
  const int m = line.m, r = line.a % m;
  int k = (int)(v / m), e = (int)(v % m);
  const int dy = line.down ? -1 : 1, step = dy * (line.a / m);
  int y = (line.down ? line.origin - k : line.origin + k) - first_row;
  const ptrdiff_t at = line.reversed ? height - 1 : 0, next = line.reversed ? -1 : 1;
  for (int w = 0; w < height; ++w) {
    rows[at + w * next] = origin + (ptrdiff_t)y * stride;
    y += step, e += r;
    if (e >= m) y += dy, e -= m;
  }
}

// Rows mapped as a line that each read one source row (the source rows do
// not merge) go to the line's kernel as one list, straight onto the
// destination. The rows come from the y axis's line when it enlarges,
// without a table, or from its spans. `read` is every source pixel the call
// reads. A source on its own destination's surface is copied out first,
// row by row: reading it in place would have each row's loads wait on the
// stores of rows just written (a block enlarged onto itself reads and
// writes rows a few apart, which at common widths lie at the same place
// modulo 4 KiB). All rows go in one list, to the kernel that picks its own
// order.
void StretchLineRows(const Plan& p, const StretchFacts& f, RowOp op) {
  const Rect& area = f.area;
  const Rect& read = f.read;
  const int height = area.Height();
  const bool pick = p.merge == Merge::Pick;
  const int read_width = p.col1 - p.col0;
  // Source row y is at origin + (y - first_row) * stride.
  const uint32_t* origin = RowOf(*p.src, 0) + p.col0;
  ptrdiff_t stride = p.src->stride;
  int first_row = 0;
  if (f.overlap) {
    uint32_t* copy = Scratch(FastScratch::StretchSource, (size_t)read_width * read.Height());
    // Each row's lines are asked for four rows ahead: rows a screen's
    // width apart are each a page of their own to the processor's own
    // prefetching, which a row of a few lines does not wake.
    constexpr int kAhead = 4;
    for (int y = read.top; y < read.bottom; ++y) {
      if (y + kAhead < read.bottom) {
        uintptr_t ahead = (uintptr_t)(RowOf(*p.src, y + kAhead) + p.col0);
        for (uintptr_t line = ahead & ~(uintptr_t)63; line < ahead + (size_t)read_width * 4; line += 64)
          __builtin_prefetch((const void*)line);
      }
      CopyRowApart(copy + (size_t)(y - read.top) * read_width, RowOf(*p.src, y) + p.col0, read_width);
    }
    origin = copy, stride = read_width, first_row = read.top;
  }
  static GrowBuffer<const uint32_t*> sources;
  static GrowBuffer<uint32_t*> outs;
  const uint32_t** const source_rows = GrowTo(sources, height);
  uint32_t** const out_rows = GrowTo(outs, height);
  uint32_t* const out0 = RowOf(*f.call->dst, area.top) + area.left;
  const ptrdiff_t out_stride = f.call->dst->stride;
  for (int r = 0; r < height; ++r) out_rows[r] = out0 + (ptrdiff_t)r * out_stride;
  if (f.y_line) {
    WalkSourceRows(f.yline, height, origin, first_row, stride, source_rows);
  } else {
    for (int r = 0; r < height; ++r) {
      const SourceSpan& span = f.ym.spans[r];
      const int row = span.first + (pick && p.pick_last_row ? span.count - 1 : 0);
      source_rows[r] = origin + (ptrdiff_t)(row - first_row) * stride;
    }
  }
  DrawLineRows(*p.line, source_rows, out_rows, height, op, true);
}

// Rows built one at a time from their merged source rows, through a row
// buffer unless the call is a plain copy onto another surface. Rows that
// merge the same source rows as the row above come out the same: they are
// copied, not rebuilt. A source that overlaps its destination is still
// read row by row when some order of the rows reads none after it was
// written; only then is the picture built whole first.
void DrawRows(const Plan& p, const StretchFacts& f) {
  const StretchCall& c = *f.call;
  const Surface& dst = *c.dst;
  const Surface& src = *c.src;
  const Rect& area = f.area;
  const AxisMap& ym = f.ym;
  const int width = area.Width(), height = area.Height();
  const bool copy = c.rop->code == 0xCC, overlap = f.overlap;
  int split = height;
  bool whole = overlap && !InPlaceOrder(ym, area.top, height, &split);
  uint32_t* buffer = whole ? Scratch(FastScratch::StretchOut, (size_t)width * height)
                           : copy && !overlap ? nullptr : Scratch(FastScratch::StretchOut, width);
  const SourceSpan* previous_span = nullptr;
  const uint32_t* previous = nullptr;
  for (int step = 0; step < height; ++step) {
    // Rows [split, height) go bottom-up first, then [0, split) top-down.
    int r = step < height - split ? height - 1 - step : step - (height - split);
    const SourceSpan& span = ym.spans[r];
    uint32_t* out = whole ? buffer + (size_t)r * width
                          : copy && !overlap ? RowOf(dst, area.top + r) + area.left : buffer;
    bool repeat = previous_span && span.first == previous_span->first && span.count == previous_span->count;
    if (repeat) {
      if (out != previous) std::memcpy(out, previous, (size_t)width * 4);
    } else if (p.shape == RowShape::Halve && span.count == 2) {
      HalveRows(p, span, out);
    } else if (p.shape == RowShape::GatherSpans && copy && !overlap && r + 1 < height && span.count == 1 &&
               ym.spans[r + 1].count == 1 && ym.spans[r + 1].first != span.first) {
      uint32_t* below = RowOf(dst, area.top + r + 1) + area.left;
      GatherTwoRows(p, RowOf(src, span.first), RowOf(src, ym.spans[r + 1].first), out, below);
      previous = below;
      previous_span = &ym.spans[r + 1];
      ++step;
      continue;
    } else {
      StretchRow(p, MergeRows(p, span), out);
    }
    previous = out;
    previous_span = &span;
    if (!whole && out == buffer) ApplyRop(*c.rop, RowOf(dst, area.top + r) + area.left, out, width, c.pattern);
  }
  if (whole) {
    Surface built{buffer, width, height, width};
    CombineRect(dst, area, &built, 0, 0, *c.rop, c.pattern);
  }
}

// What the table's conditions ask of the columns, found in one pass when
// the first condition asks: each destination pixel's source offset from
// col0 (its group's first pixel, or the one COLORONCOLOR keeps: the last
// of its columns by index) and the size of its group (1 when the mode keeps
// one pixel).
ColumnTable& Columns(StretchFacts& f) {
  ColumnTable& t = f.columns;
  if (t.made) return t;
  static GrowBuffer<int> table;
  const int n = f.width;
  t.first = GrowTo(table, 2 * (size_t)n);
  t.count = t.first + n;
  const bool pick = f.base.merge == Merge::Pick, pick_last = pick && f.call->x.src_extent > 0;
  const SourceSpan* spans = f.xm.spans;
  for (int i = 0; i < n; ++i) {
    const SourceSpan& s = spans[i];
    t.first[i] = s.first - f.base.col0 + (pick_last ? s.count - 1 : 0);
    t.count[i] = pick ? 1 : s.count;
    t.most = std::max(t.most, t.count[i]);
    t.in_order &= t.first[i] == t.first[0] + i;
    t.halves &= t.count[i] == 2 && t.first[i] == t.first[0] + 2 * i;
  }
  t.made = true;
  return t;
}

// The columns as runs: when there are rows enough to repay the pass that
// finds them.
const ColumnTable& ColumnRuns(StretchFacts& f) {
  ColumnTable& t = Columns(f);
  if (t.run_count < 0) t.run_count = MakeRuns(t.first, t.count, f.width, &t.runs);
  return t;
}

// The table's conditions, each over the call's facts. Before the columns
// are surveyed: the x axis as a line, or a call of fewer than 8 rows, which
// would not repay a table of its columns and gathers straight from the
// mapping. A reduction of fewer rows has its groups of the two sizes
// nearest the ratio, or smaller where the source surface cuts them.
bool FitsLineAllRows(StretchFacts& f) {
  if (!f.x_line || !f.line_op_fits) return false;
  if (f.y_line || f.base.merge == Merge::Pick) return true;
  for (int r = 0; r < f.area.Height(); ++r)
    if (f.ym.spans[r].count != 1) return false;
  return true;
}
bool FitsLine(StretchFacts& f) { return f.x_line; }
bool FewRows(const StretchFacts& f) { return f.area.Height() < 8; }
bool FitsGatherSpans(StretchFacts& f) { return f.enlarging && FewRows(f); }
bool FewRowsMerging(const StretchFacts& f) {
  return !f.enlarging && FewRows(f) && f.base.merge != Merge::Pick && !f.halving;
}
bool FitsPairsSpans(StretchFacts& f) { return FewRowsMerging(f) && f.at_most_pairs; }
bool FitsMergeSpans(StretchFacts& f) { return FewRowsMerging(f) && !f.at_most_pairs; }
// From here on, over the surveyed columns.
bool FitsHalve(StretchFacts& f) { return Columns(f).halves; }
bool FitsCopy(StretchFacts& f) { return Columns(f).most == 1 && Columns(f).in_order; }
// What is left gathers; runs pay off when they are long.
bool FitsRuns(StretchFacts& f) { return !FewRows(f) && ColumnRuns(f).run_count * 3 <= f.width; }
bool FitsMerge(StretchFacts& f) { return Columns(f).most > 2; }
bool FitsPairs(StretchFacts& f) { return Columns(f).most == 2; }
bool FitsGather(StretchFacts& f) { return Columns(f).most == 1; }

// The plan of a row shape over the facts.
Plan PlanOf(StretchFacts& f, RowShape shape) {
  Plan p = f.base;
  p.shape = shape;
  switch (shape) {
    case RowShape::Line: {
      static LineRows line;
      PrepareLineRows(f.xline, p.width, p.merge == Merge::Or, &line);
      p.line = &line;
      break;
    }
    case RowShape::GatherSpans:
    case RowShape::PairsSpans:
      p.spans = f.xm.spans;
      break;
    case RowShape::MergeSpans: {
      p.spans = f.xm.spans;
      // A group cut by the source surface's edge may be shorter.
      int fewest = p.spans[0].count, most = fewest;
      for (int i = 1; i < p.width; ++i)
        fewest = std::min(fewest, p.spans[i].count), most = std::max(most, p.spans[i].count);
      p.fewest = most <= fewest + 1 && fewest >= 2 ? fewest : 0;
      break;
    }
    default: {
      const ColumnTable& t = Columns(f);
      p.first = t.first, p.count = t.count, p.runs = t.runs, p.run_count = t.run_count;
      break;
    }
  }
  return p;
}

void RunLineAllRows(StretchFacts& f) { StretchLineRows(PlanOf(f, RowShape::Line), f, f.line_op); }
template <RowShape Shape>
void RunRows(StretchFacts& f) {
  DrawRows(PlanOf(f, Shape), f);
}

// The stretch paths, in the order they are tried: the first whose
// condition fits the call runs it.
struct StretchPath {
  const char* name;
  bool (*fits)(StretchFacts& f);
  void (*run)(StretchFacts& f);
};
constexpr StretchPath kStretchPaths[] = {
    {"line, all rows at once", FitsLineAllRows, RunLineAllRows},
    {"line, row by row", FitsLine, RunRows<RowShape::Line>},
    {"gather from the spans", FitsGatherSpans, RunRows<RowShape::GatherSpans>},
    {"pairs from the spans", FitsPairsSpans, RunRows<RowShape::PairsSpans>},
    {"merge from the spans", FitsMergeSpans, RunRows<RowShape::MergeSpans>},
    {"halve", FitsHalve, RunRows<RowShape::Halve>},
    {"copy", FitsCopy, RunRows<RowShape::Copy>},
    {"runs", FitsRuns, RunRows<RowShape::Runs>},
    {"merge", FitsMerge, RunRows<RowShape::Merge>},
    {"pairs", FitsPairs, RunRows<RowShape::Pairs>},
    {"gather", FitsGather, RunRows<RowShape::Gather>},
};
constexpr int kStretchPathCount = sizeof kStretchPaths / sizeof kStretchPaths[0];

const char* g_last_stretch_path = nullptr;

// Maps one axis: as a line when `use` allows and the line fits, else as
// spans walked four at a time. False when nothing on it is drawn.
bool MapFastAxis(const AxisCall& call, int src_size, int clip_begin, int clip_end, LineUse use,
                 SourceSpan* spans, AxisMap* map, bool* as_line, AxisLine* line) {
  AxisReach reach;
  if (!ReachOfAxis(call, src_size, clip_begin, clip_end, &reach)) return false;
  *as_line = MapAsLine(reach, src_size, use, line);
  if (*as_line) {
    map->begin = reach.begin, map->end = reach.end, map->spans = nullptr;
    return true;
  }
  return SpansOfAxis(reach, src_size, WalkLineFour, spans, map);
}

}  // namespace

int StretchPathCount() { return kStretchPathCount; }
const char* StretchPathName(int row) { return row >= 0 && row < kStretchPathCount ? kStretchPaths[row].name : nullptr; }
const char* LastStretchPath() { return g_last_stretch_path; }

bool FastStretch(const StretchCall& c) {
  g_last_stretch_path = nullptr;
  const Rect clip = c.clip;
  if (clip.Empty()) return true;
  const Surface& src = *c.src;
  StretchFacts f;
  f.call = &c;
  // The mapping table of this call, in a buffer kept for the next one.
  static GrowBuffer<SourceSpan> table;
  SourceSpan* xspans = GrowTo(table, (size_t)clip.Width() + clip.Height());
  SourceSpan* yspans = xspans + clip.Width();
  const Merge merge = MergeOf(c.mode);
  // Groups of pixels merge only in the modes that merge; exact halves on
  // both axes have a pass of their own.
  const bool both_halve = 2 * std::abs((long long)c.y.dst_extent) == std::abs((long long)c.y.src_extent);
  const LineUse x_use = !LineRowsAvailable() ? LineUse::None
                        : merge == Merge::Pick ? LineUse::Enlarging
                        : both_halve           ? LineUse::EnlargingOrPairs
                                               : LineUse::AnyPairs;
  if (!MapFastAxis(c.x, src.width, clip.left, clip.right, x_use, xspans, &f.xm, &f.x_line, &f.xline)) return true;
  // Rows that go to the line's kernel need no table of the y axis when it
  // enlarges: each row's source row is walked as the list is made.
  f.line_op_fits = f.x_line && LineRowOp(*c.rop, &f.line_op);
  if (!MapFastAxis(c.y, src.height, clip.top, clip.bottom, f.line_op_fits ? LineUse::Enlarging : LineUse::None,
                   yspans, &f.ym, &f.y_line, &f.yline))
    return true;
  f.area = Rect{f.xm.begin, f.ym.begin, f.xm.end, f.ym.end};
  f.width = f.area.Width();
  const long long s = std::abs((long long)c.x.src_extent), d = std::abs((long long)c.x.dst_extent);
  // Enlarging as stretch_map.cpp has it: with d == s, both readings give
  // every destination pixel the one source pixel of its index.
  f.enlarging = d >= s, f.halving = s == 2 * d, f.at_most_pairs = s <= 2 * d;
  Plan& p = f.base;
  p.src = &src;
  p.merge = merge;
  p.pick_last_row = c.y.src_extent < 0;
  p.width = f.width;
  if (f.x_line) {
    p.col0 = f.xline.lo, p.col1 = f.xline.hi;
  } else {
    // Spans move monotonically, so the ends bound them.
    const SourceSpan *a = &f.xm.spans[0], *b = &f.xm.spans[f.width - 1];
    p.col0 = std::min(a->first, b->first);
    p.col1 = std::max(a->first + a->count, b->first + b->count);
  }
  const int height = f.area.Height();
  f.read = Rect{p.col0, 0, p.col1, 0};
  if (f.y_line) {
    f.read.top = f.yline.lo, f.read.bottom = f.yline.hi;
  } else {
    const SourceSpan *a = &f.ym.spans[0], *b = &f.ym.spans[height - 1];
    f.read.top = std::min(a->first, b->first);
    f.read.bottom = std::max(a->first + a->count, b->first + b->count);
  }
  f.overlap = SameSurface(*c.dst, src) && !Intersect(f.read, f.area).Empty();
  for (const StretchPath& path : kStretchPaths)
    if (path.fits(f)) {
      path.run(f);
      g_last_stretch_path = path.name;
      return true;
    }
  return false;
}

}  // namespace winapi::gdi
