#include "surface_changes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace winapi {
namespace {

constexpr int S = SurfaceChanges::kTileShift;

// What one more rectangle costs the display beyond its pixels, counted in
// pixels: a request to read and check (or a rectangle to sort into a
// request's clip, through a shared image), a copy to set up.
// A gap between two runs of a row that costs less than that is sent with
// them, and the pieces become their bounding rectangle when that costs
// less than they do.
constexpr long long kRequestPixels = 4096;
constexpr int kGapTiles = 2;

// The first tile at or after `from` (up to `last`) whose bit is `set`, or
// last + 1.
int NextTile(const uint64_t* row, int from, int last, bool set) {
  int word = from >> 6;
  uint64_t bits = (set ? row[word] : ~row[word]) & (~0ull << (from & 63));
  const int last_word = last >> 6;
  while (!bits) {
    if (++word > last_word) return last + 1;
    bits = set ? row[word] : ~row[word];
  }
  int tile = (word << 6) + __builtin_ctzll(bits);
  return std::min(tile, last + 1);
}

long long Area(const RECT& r) { return (long long)(r.right - r.left) * (r.bottom - r.top); }

}  // namespace

bool InitChanges(SurfaceChanges* c, int width, int height) {
  c->width = width;
  c->height = height;
  c->columns = std::max(1, (width + SurfaceChanges::kTileSide - 1) >> S);
  c->rows = std::max(1, (height + SurfaceChanges::kTileSide - 1) >> S);
  c->words = (c->columns + 63) >> 6;
  // A row of tiles holds at most one run per kGapTiles + 1 tiles; the
  // rows' open runs take two lists of a row's runs at most.
  int runs = (c->columns + kGapTiles) / (kGapTiles + 1) + 1;
  c->list_room = std::max(c->rows * runs + 1, SurfaceChanges::kMaxExact);
  c->tiles.reset(new (std::nothrow) uint64_t[(size_t)c->rows * c->words]());
  c->list.reset(new (std::nothrow) RECT[(size_t)c->list_room]);
  c->open.reset(new (std::nothrow) int[(size_t)2 * runs]);
  c->any = false;
  c->exact = 0;
  return c->tiles && c->list && c->open;
}

namespace {

bool Inside(const RECT& r, int left, int top, int right, int bottom) {
  return left >= r.left && top >= r.top && right <= r.right && bottom <= r.bottom;
}

void SetTiles(SurfaceChanges& c, int left, int top, int right, int bottom) {
  const int c0 = left >> S, c1 = (right - 1) >> S;
  const int w0 = c0 >> 6, w1 = c1 >> 6;
  const uint64_t first = ~0ull << (c0 & 63), last = ~0ull >> (63 - (c1 & 63));
  for (int r = top >> S, r1 = (bottom - 1) >> S; r <= r1; ++r) {
    uint64_t* row = c.tiles.get() + (size_t)r * c.words;
    if (w0 == w1) {
      row[w0] |= first & last;
      continue;
    }
    row[w0] |= first;
    for (int w = w0 + 1; w < w1; ++w) row[w] = ~0ull;
    row[w1] |= last;
  }
}

}  // namespace

void RecordChange(SurfaceChanges& c, int left, int top, int right, int bottom) {
  if (c.settle) c.settle(c.settle_context);
  if (!c.tiles) return;
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, c.width), bottom = std::min(bottom, c.height);
  if (left >= right || top >= bottom) return;
  c.any = true;
  if (c.exact < 0) {
    SetTiles(c, left, top, right, bottom);
    return;
  }
  if (c.exact > 0) {
    const RECT& first = c.exact_rects[0];
    RECT& latest = c.exact_rects[c.exact - 1];
    if (Inside(latest, left, top, right, bottom) ||
        (first.right - first.left == c.width && first.bottom - first.top == c.height))
      return;
    // A call over much the same place as the one before (a strip, then a
    // narrower one inside its columns) joins it where that adds no pixels
    // beyond the two.
    RECT joined = {std::min<LONG>(latest.left, left), std::min<LONG>(latest.top, top),
                   std::max<LONG>(latest.right, right), std::max<LONG>(latest.bottom, bottom)};
    if (Area(joined) <= Area(latest) + (long long)(right - left) * (bottom - top)) {
      latest = joined;
      return;
    }
  }
  if (left == 0 && top == 0 && right == c.width && bottom == c.height) c.exact = 0;
  if (c.exact < SurfaceChanges::kMaxExact) {
    c.exact_rects[c.exact++] = RECT{left, top, right, bottom};
    return;
  }
  for (const RECT& r : c.exact_rects) SetTiles(c, r.left, r.top, r.right, r.bottom);
  SetTiles(c, left, top, right, bottom);
  c.exact = -1;
}

void MarkAllChanged(SurfaceChanges& c) { RecordChange(c, 0, 0, c.width, c.height); }

namespace {

RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// The calls' own rectangles cut to `w`; those wholly inside it are
// forgotten.
int TakeExact(SurfaceChanges& c, const RECT& w, RECT* list) {
  int count = 0, kept = 0;
  long long cost = 0;
  RECT box = {w.right, w.bottom, w.left, w.top};
  for (int i = 0; i < c.exact; ++i) {
    const RECT& r = c.exact_rects[i];
    RECT part = Intersect(r, w);
    if (!Empty(part)) {
      list[count++] = part;
      cost += kRequestPixels + Area(part);
      box = RECT{std::min(box.left, part.left), std::min(box.top, part.top),
                 std::max(box.right, part.right), std::max(box.bottom, part.bottom)};
    }
    if (!Inside(w, r.left, r.top, r.right, r.bottom)) c.exact_rects[kept++] = r;
  }
  c.exact = kept;
  c.any = kept > 0;
  if (count > 1 && kRequestPixels + Area(box) <= cost) {
    list[0] = box;
    count = 1;
  }
  return count;
}

}  // namespace

int TakeChanges(SurfaceChanges& c, const RECT& within) {
  if (!c.any || !c.tiles) return 0;
  const RECT w = {std::max<LONG>(within.left, 0), std::max<LONG>(within.top, 0),
                  std::min<LONG>(within.right, c.width), std::min<LONG>(within.bottom, c.height)};
  if (w.left >= w.right || w.top >= w.bottom) return 0;
  RECT* list = c.list.get();
  if (c.exact >= 0) return TakeExact(c, w, list);
  const int c0 = w.left >> S, c1 = (w.right - 1) >> S;
  // The rectangles that reach the bottom of the row of tiles before, left
  // to right, as indices into the list: a run of the same extent below one
  // of them makes it taller instead of making another.
  const int runs = (c.columns + kGapTiles) / (kGapTiles + 1) + 1;
  int* open = c.open.get();
  int* next_open = open + runs;
  int open_count = 0, count = 0;
  long long cost = 0;
  RECT box = {w.right, w.bottom, w.left, w.top};
  for (int r = w.top >> S, r1 = (w.bottom - 1) >> S; r <= r1; ++r) {
    const uint64_t* row = c.tiles.get() + (size_t)r * c.words;
    const LONG top = std::max<LONG>(r << S, w.top), bottom = std::min<LONG>((r + 1) << S, w.bottom);
    int next_count = 0, o = 0;
    for (int a = NextTile(row, c0, c1, true); a <= c1;) {
      int b = NextTile(row, a, c1, false);
      for (int after; b <= c1 && (after = NextTile(row, b, c1, true)) <= c1 && after - b <= kGapTiles;)
        b = NextTile(row, after, c1, false);
      const RECT run = {std::max<LONG>(a << S, w.left), top, std::min<LONG>(b << S, w.right), bottom};
      while (o < open_count && list[open[o]].left < run.left) ++o;
      int index;
      if (o < open_count && list[open[o]].left == run.left && list[open[o]].right == run.right) {
        index = open[o++];
        list[index].bottom = bottom;
      } else {
        index = count++;
        list[index] = run;
        cost += kRequestPixels;
      }
      next_open[next_count++] = index;
      cost += Area(run);
      box = RECT{std::min(box.left, run.left), std::min(box.top, run.top),
                 std::max(box.right, run.right), bottom};
      a = b > c1 ? b : NextTile(row, b, c1, true);
    }
    std::swap(open, next_open);
    open_count = next_count;
  }

  // Forget the tiles that the answer covers whole.
  const int f0 = (w.left + SurfaceChanges::kTileSide - 1) >> S;
  const int f1 = (w.right == c.width ? c.columns : w.right >> S) - 1;
  const int g0 = (w.top + SurfaceChanges::kTileSide - 1) >> S;
  const int g1 = (w.bottom == c.height ? c.rows : w.bottom >> S) - 1;
  if (f0 == 0 && g0 == 0 && f1 == c.columns - 1 && g1 == c.rows - 1) {
    std::memset(c.tiles.get(), 0, (size_t)c.rows * c.words * sizeof(uint64_t));
    c.any = false;
    c.exact = 0;
  } else if (f0 <= f1) {
    for (int r = g0; r <= g1; ++r)
      for (int t = f0; t <= f1; ++t) c.tiles[(size_t)r * c.words + (t >> 6)] &= ~(1ull << (t & 63));
  }

  if (count > 1 && kRequestPixels + Area(box) <= cost) {
    list[0] = box;
    count = 1;
  }
  return count;
}

}  // namespace winapi
