// StretchBlt's tuned path: the mapping of stretch_map.cpp worked out once
// per call into a row plan (a table of each destination pixel's source, or
// runs, or the axis as a line for the kernels of line_rows.h), then each
// destination row built from its merged source rows.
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
#include <vector>

#include "gdi/blit.h"
#include "gdi/scratch.h"
#include "gdi/stretch.h"
#include "gdi/fast/fast.h"
#include "gdi/fast/kernels.h"
#include "gdi/fast/line_rows.h"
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
  const Surface* src;
  Merge merge;
  bool pick_last_row;  // COLORONCOLOR keeps a group's first row by index: its
                       // last by coordinates when the source height is negative
  int col0, col1;      // the source columns any span reaches
  int width;
  RowShape shape;
  const int* first;    // per destination pixel, from col0
  const int* count;    // Pairs and Merge
  const Run* runs;
  int run_count;
  const SourceSpan* spans;  // GatherSpans: the mapping itself, one pixel each
  const LineRows* line;     // Line: the mapping as a line, rows read from col0
  int fewest;               // MergeSpans: the shortest group, or 0 when the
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

int MakeRuns(const int* first, const int* count, int n, const Run** runs_out) {
  static std::vector<Run> runs;
  if (runs.size() < (size_t)n) runs.resize(n);
  Run* out = runs.data();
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

Plan MakePlan(const Surface& src, const AxisMap& x, int mode, int src_w, int src_h, long long s,
              long long d, int rows) {
  // Enlarging as stretch_map.cpp has it: with d == s, both readings give
  // every destination pixel the one source pixel of its index.
  bool enlarging = d >= s, halving = s == 2 * d, at_most_pairs = s <= 2 * d;
  static std::vector<int> table;
  Plan p{&src, Merge::And, false, 0, 0, 0, RowShape::Copy, nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0};
  p.merge = MergeOf(mode);
  p.pick_last_row = src_h < 0;
  int n = p.width = x.end - x.begin;
  // Spans move monotonically, so the ends bound them.
  p.col0 = std::min(x.spans[0].first, x.spans[n - 1].first);
  p.col1 = std::max(x.spans[0].first + x.spans[0].count, x.spans[n - 1].first + x.spans[n - 1].count);
  if (enlarging && rows < 8) {
    // Every visible pixel takes exactly one source pixel (the mapping is
    // one run, so no pixel inside it goes without), and a mirror or a
    // repeat puts them out of order: a gather, whatever the mode, straight
    // from the mapping when there are too few rows to repay a table.
    p.shape = RowShape::GatherSpans;
    p.spans = x.spans;
    return p;
  }
  if (!enlarging && rows < 8 && p.merge != Merge::Pick && !halving) {
    // Likewise a reduction: its groups are of the two sizes nearest the
    // ratio, or smaller where the source surface cuts them.
    p.shape = at_most_pairs ? RowShape::PairsSpans : RowShape::MergeSpans;
    p.spans = x.spans;
    if (!at_most_pairs) {
      // A group cut by the source surface's edge may be shorter.
      int fewest = x.spans[0].count, most = fewest;
      for (int i = 1; i < n; ++i)
        fewest = std::min(fewest, x.spans[i].count), most = std::max(most, x.spans[i].count);
      p.fewest = most <= fewest + 1 && fewest >= 2 ? fewest : 0;
    }
    return p;
  }
  if (table.size() < 2 * (size_t)n) table.resize(2 * (size_t)n);
  int* first = table.data();
  int* count = first + n;
  bool pick_last = p.merge == Merge::Pick && src_w > 0;
  if (enlarging) {
    bool in_order = true;
    for (int i = 0; i < n; ++i) {
      first[i] = x.spans[i].first - p.col0, count[i] = 1;
      in_order &= first[i] == first[0] + i;
    }
    // Equal extents map each pixel to its own index: a row copy.
    p.shape = in_order ? RowShape::Copy : RowShape::Gather;
    p.first = first;
    p.count = count;
    return p;
  }
  int most = 1;
  bool in_order = true, halves = true;
  for (int i = 0; i < n; ++i) {
    const SourceSpan& s = x.spans[i];
    first[i] = s.first - p.col0 + (pick_last ? s.count - 1 : 0);
    count[i] = p.merge == Merge::Pick ? 1 : s.count;
    most = std::max(most, count[i]);
    in_order &= first[i] == first[0] + i;
    halves &= count[i] == 2 && first[i] == first[0] + 2 * i;
  }
  p.shape = halves       ? RowShape::Halve
            : most > 2   ? RowShape::Merge
            : most == 2  ? RowShape::Pairs
            : in_order   ? RowShape::Copy
                         : RowShape::Gather;
  p.first = first;
  p.count = count;
  return p;
}

// A row mapped as a line: no table at all.
Plan MakeLinePlan(const Surface& src, const AxisMap& x, int mode, int src_h) {
  static LineRows line;
  Plan p{&src, Merge::And, src_h < 0, x.line.lo, x.line.hi, x.end - x.begin, RowShape::Line,
         nullptr, nullptr, nullptr, 0, nullptr, &line, 0};
  p.merge = MergeOf(mode);
  PrepareLineRows(x.line, p.width, p.merge == Merge::Or, &line);
  return p;
}

// Runs pay off when they are long and there are rows enough to repay the
// pass that finds them.
void UseRunsIfLong(Plan* p, int rows) {
  bool gathers = p->shape == RowShape::Gather || p->shape == RowShape::Pairs || p->shape == RowShape::Merge;
  if (!gathers || rows < 8) return;
  p->run_count = MakeRuns(p->first, p->count, p->width, &p->runs);
  if (p->run_count * 3 <= p->width) p->shape = RowShape::Runs;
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
void HalveRows(const Plan& p, const SourceSpan& span, uint32_t* out) {
  const uint32_t* r0 = RowOf(*p.src, span.first) + p.col0 + p.first[0];
  const uint32_t* r1 = RowOf(*p.src, span.first + 1) + p.col0 + p.first[0];
  if (p.merge == Merge::And)
    MapQuads(out, r0, r1, p.width, [](auto a, auto b) { return a & b; });
  else
    MapQuads(out, r0, r1, p.width, [](auto a, auto b) { return a | b; });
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
// modulo 4 KiB). False when the call is not of that kind. All rows go in
// one list, to the kernel that picks its own order.
bool StretchLineRows(const Plan& p, const AxisMap& ym, const Surface& dst, const Rect& area, const Rect& read,
                     bool overlap, RowOp op) {
  const int height = area.Height();
  bool pick = p.merge == Merge::Pick;
  if (!ym.has_line)
    for (int r = 0; r < height; ++r)
      if (ym.spans[r].count != 1 && !pick) return false;
  const int read_width = p.col1 - p.col0;
  // Source row y is at origin + (y - first_row) * stride.
  const uint32_t* origin = RowOf(*p.src, 0) + p.col0;
  ptrdiff_t stride = p.src->stride;
  int first_row = 0;
  if (overlap) {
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
  static std::vector<const uint32_t*> sources;
  static std::vector<uint32_t*> outs;
  if (sources.size() < (size_t)height) sources.resize(height), outs.resize(height);
  uint32_t* const out0 = RowOf(dst, area.top) + area.left;
  uint32_t** const out_rows = outs.data();
  const uint32_t** const source_rows = sources.data();
  const ptrdiff_t out_stride = dst.stride;
  for (int r = 0; r < height; ++r) out_rows[r] = out0 + (ptrdiff_t)r * out_stride;
  if (ym.has_line) {
    WalkSourceRows(ym.line, height, origin, first_row, stride, source_rows);
  } else {
    for (int r = 0; r < height; ++r) {
      const SourceSpan& span = ym.spans[r];
      const int row = span.first + (pick && p.pick_last_row ? span.count - 1 : 0);
      source_rows[r] = origin + (ptrdiff_t)(row - first_row) * stride;
    }
  }
  DrawLineRows(*p.line, source_rows, out_rows, height, op, true);
  return true;
}

}  // namespace

bool FastStretch(const StretchCall& c) {
  const Rect clip = c.clip;
  if (clip.Empty()) return true;
  const Surface& dst = *c.dst;
  const Surface& src = *c.src;
  const Rop& rop = *c.rop;
  const uint32_t pattern = c.pattern;
  const int x = c.x.dst, w = c.x.dst_extent, sx = c.x.src, sw = c.x.src_extent;
  const int y = c.y.dst, h = c.y.dst_extent, sy = c.y.src, sh = c.y.src_extent;
  // The mapping table of this call, in a buffer kept for the next one.
  static std::vector<SourceSpan> table;
  if (table.size() < (size_t)clip.Width() + clip.Height()) table.resize((size_t)clip.Width() + clip.Height());
  SourceSpan* xspans = table.data();
  SourceSpan* yspans = xspans + clip.Width();
  AxisMap xm, ym;
  // Groups of pixels merge only in the modes that merge.
  bool merging = MergeOf(c.mode) != Merge::Pick;
  bool both_halve = 2 * std::abs((long long)h) == std::abs((long long)sh);
  LineUse line_use = !LineRowsAvailable() ? LineUse::None
                     : !merging           ? LineUse::Enlarging
                     : both_halve         ? LineUse::EnlargingOrPairs
                                          : LineUse::AnyPairs;
  if (!MapAxis(AxisCall{x, w, sx, sw}, src.width, clip.left, clip.right, xspans, &xm, line_use)) return true;
  // Rows that go to the line's kernel need no table of the y axis when it
  // enlarges: each row's source row is walked as the list is made.
  RowOp line_op;
  bool line_rows = xm.has_line && LineRowOp(rop, &line_op);
  if (!MapAxis(AxisCall{y, h, sy, sh}, src.height, clip.top, clip.bottom, yspans, &ym,
               line_rows ? LineUse::Enlarging : LineUse::None))
    return true;
  Rect area{xm.begin, ym.begin, xm.end, ym.end};
  int width = area.Width(), height = area.Height();
  Plan p = xm.has_line ? MakeLinePlan(src, xm, c.mode, sh)
                       : MakePlan(src, xm, c.mode, sw, sh, std::abs((long long)sw),
                                  std::abs((long long)w), height);
  UseRunsIfLong(&p, height);
  Rect read{p.col0, 0, p.col1, 0};
  if (ym.has_line) {
    read.top = ym.line.lo, read.bottom = ym.line.hi;
  } else {
    read.top = std::min(ym.spans[0].first, ym.spans[height - 1].first);
    read.bottom = std::max(ym.spans[0].first + ym.spans[0].count,
                           ym.spans[height - 1].first + ym.spans[height - 1].count);
  }
  bool overlap = SameSurface(dst, src) && !Intersect(read, area).Empty();
  // An enlarging y axis reads one row per row, so that from here on the y
  // axis has its spans.
  if (line_rows && StretchLineRows(p, ym, dst, area, read, overlap, line_op)) return true;
  bool copy = rop.code == 0xCC;

  // Rows that merge the same source rows as the row above come out the
  // same: they are copied, not rebuilt. A source that overlaps its
  // destination is still read row by row when some order of the rows reads
  // none after it was written; only then is the picture built whole first.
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
    if (!whole && out == buffer) ApplyRop(rop, RowOf(dst, area.top + r) + area.left, out, width, pattern);
  }
  if (whole) {
    Surface built{buffer, width, height, width};
    CombineRect(dst, area, &built, 0, 0, rop, pattern);
  }
  return true;
}

}  // namespace winapi::gdi
