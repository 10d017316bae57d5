// StretchBlt's mapping on one axis, as the platform's DIB engine does it.
//
// With s = |source extent| and d = |destination extent|, destination index
// j (0..d-1, counted from the origin in the direction of its extent) and
// source index k (0..s-1, likewise):
//
//   enlarging, d >= s: pixel j samples k(j) = floor(((2j+1)s - 1) / 2d),
//     the source pixel under the centre of j, ties going to the lower one;
//   reducing, d < s: source pixel k goes to j(k) = floor(((2k+1)d - 1) / 2s),
//     and each destination pixel combines the run of source pixels that go
//     to it.
//
// Both are lines floor((a j + b) / m) in j: for the enlarging k(j) directly,
// and for reducing, the first source pixel of destination pixel j's run,
// floor((2s j + d) / 2d), which solves j(k) >= j for the least k. Each is
// walked by its quotient and remainder, which start at any index, so a walk
// starts at the first visible pixel however far off the surface the call
// begins.
//
// The mapping is kept as if the source were unlimited: source pixels
// outside the source surface are skipped, and a destination pixel left
// with none stays unchanged. Two quirks of the platform come on top (see
// MapAxis).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "gdi/stretch.h"

namespace winapi::gdi {
namespace {

// Larger extents would overflow the error terms.
constexpr int kMaxExtent = 1 << 30;


typedef int32_t Ints4 __attribute__((vector_size(16)));

// out[i].first = floor((a (j0 + i) + b) / m) for i in [0, n), with
// a, b, j0 >= 0 and m > 0, and out[i].count = 1. Both walks are such a
// line: the enlarging k(j) = floor((2s j + s - 1) / 2d), and the first
// source pixel of a reducing group, floor((2s j + d) / 2d). Four indices
// advance at once by their quotient and remainder, so that a step has no
// division and no branch. Past 32-bit steps, one division per index.
void WalkLine(long long a, long long b, long long m, int j0, int n, SourceSpan* out) {
  long long v0 = a * j0 + b;
  if (m >= (1 << 29) || v0 / m + 4 * (a / m + 1) * (long long)n >= INT32_MAX) {
    for (int i = 0; i < n; ++i) out[i] = SourceSpan{(int)((v0 + a * i) / m), 1};
    return;
  }
  // Two divisions, then steps of one index: a call of a few rows would
  // otherwise be mostly divisions.
  Ints4 k, e;
  const int q1 = (int)(a / m), r1 = (int)(a % m), mm = (int)m;
  k[0] = (int)(v0 / m), e[0] = (int)(v0 % m);
  for (int t = 1; t < 4; ++t) {
    k[t] = k[t - 1] + q1, e[t] = e[t - 1] + r1;
    if (e[t] >= mm) ++k[t], e[t] -= mm;
  }
  const int q = (int)(4 * a / m), r = (int)(4 * a % m);
  const Ints4 one = {1, 1, 1, 1};
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Ints4 lo = __builtin_shufflevector(k, one, 0, 4, 1, 5), hi = __builtin_shufflevector(k, one, 2, 6, 3, 7);
    std::memcpy(out + i, &lo, sizeof lo);
    std::memcpy(out + i + 2, &hi, sizeof hi);
    e += r;
    k += q;
    Ints4 over = e >= mm;  // -1 where the remainder passed m
    e -= over & mm;
    k -= over;
  }
  for (int t = 0; i < n; ++i, ++t) out[i] = SourceSpan{k[t], 1};
}

// Source index spans [k, k + n) for destination indices [j0, j1), written
// to out[0..j1-j0).
void WalkEnlarging(long long s, long long d, int j0, int j1, SourceSpan* out) {
  if (s == d) {
    for (int j = j0; j < j1; ++j) out[j - j0] = SourceSpan{j, 1};
    return;
  }
  WalkLine(2 * s, s - 1, 2 * d, j0, j1 - j0, out);
}

// A group runs to the next group's first pixel, the last one to the end of
// the source.
void WalkReducing(long long s, long long d, int j0, int j1, SourceSpan* out) {
  int n = j1 - j0;
  WalkLine(2 * s, d, 2 * d, j0, n, out);
  for (int i = 0; i + 1 < n; ++i) out[i].count = out[i + 1].first - out[i].first;
  long long end = std::min(s, (2 * s * j1 + d) / (2 * d));
  out[n - 1].count = (int)(end - out[n - 1].first);
}

// When the source sticks out of the source surface and exactly one of the
// extents is negative, the platform (copying Windows) moves the written
// area to where the unmirrored call would have put it, while the pixels
// inside it stay mirrored. Returns the destination origin to use.
long long MirrorShiftedOrigin(const AxisCall& c, int src_size) {
  long long S = c.src_extent, D = c.dst_extent;
  if ((S > 0) == (D > 0)) return c.dst;
  int vb, ve;
  SpanOfExtent(c.src, c.src_extent, &vb, &ve);
  long long vl = std::max(vb, 0), vr = std::min(ve, src_size);
  if (vl >= vr || (vl == vb && vr == ve)) return c.dst;
  if (S > 0) {
    long long l = (vl - c.src) * D / S, r = (vr - c.src) * D / S;
    if (l > r) std::swap(l, r);
    return c.dst - (r - (D - l));
  }
  // A source reaching back from its origin shifts only when it sticks out
  // on the left, or on the right by two columns or more.
  if (!(c.src + S + 1 < vl || c.src > vr)) return c.dst;
  long long l = (vl - c.src - 1) * D / S, r = (vr - c.src - 1) * D / S;
  if (l > r) std::swap(l, r);
  return c.dst + ((D - r) - l);
}

// The line of walk indices [j0, j1) when the call reads inside its source
// surface and the line suits `use`. `down`: the source extent is negative.
bool MapAsLine(long long s, long long d, int j0, int j1, int src0, bool down, int src_size,
               LineUse use, AxisLine* line) {
  bool enlarging = d >= s;
  if (!enlarging && (use == LineUse::Enlarging || s > 2 * d || (s == 2 * d && use != LineUse::AnyPairs)))
    return false;
  long long a = 2 * s, b = enlarging ? s - 1 : d, m = 2 * d;
  // An axis of equal extents (every strip's two rows) maps j to j: no
  // division needed.
  long long lo_k = s == d ? j0 : (a * j0 + b) / m;
  long long hi_k = s == d ? j1 : enlarging ? (a * (j1 - 1) + b) / m + 1 : std::min(s, (a * j1 + b) / m);
  long long lo = down ? src0 - hi_k + 1 : src0 + lo_k;
  long long hi = down ? src0 - lo_k + 1 : src0 + hi_k;
  if (lo < 0 || hi > src_size || hi - lo < (enlarging ? 8 : 16)) return false;
  *line = AxisLine{enlarging, false, down, (int)a, (int)b, (int)m, j0, src0, (int)lo, (int)hi};
  return true;
}

}  // namespace

bool MapAxis(const AxisCall& call, int src_size, int clip_begin, int clip_end, SourceSpan* spans,
             AxisMap* map, LineUse line_use) {
  int D = call.dst_extent, S = call.src_extent;
  if (D == 0 || S == 0 || D < -kMaxExtent || D > kMaxExtent || S < -kMaxExtent || S > kMaxExtent)
    return false;
  // A destination extent of +1 drops the last source pixel, as Windows does.
  bool single = D == 1 && S > 1;
  if (single) --S;
  long long origin = MirrorShiftedOrigin(call, src_size);
  // Whatever the shift, nothing is written outside the call's own
  // destination rectangle.
  int ob, oe;
  SpanOfExtent(call.dst, D, &ob, &oe);
  long long lo = D > 0 ? origin : origin + D + 1, hi = D > 0 ? origin + D : origin + 1;
  int nb = (int)std::max({lo, (long long)ob, (long long)clip_begin});
  int ne = (int)std::min({hi, (long long)oe, (long long)clip_end});
  if (nb >= ne) return false;

  long long s = S < 0 ? -(long long)S : S, d = D < 0 ? -(long long)D : D;
  // Destination indices of the visible pixels, in walking order.
  int j0 = (int)(D > 0 ? nb - origin : origin - (ne - 1));
  int j1 = j0 + (ne - nb);
  // The one exception to skipping: a 2-pixel source at -1 into a single
  // pixel, where the platform trims the source to the surface before
  // dropping its last pixel, and so takes pixel 0.
  bool take_pixel_0 = single && call.src_extent == 2 && call.src == -1 && src_size > 0;
  map->has_line = false;
  if (line_use != LineUse::None && !take_pixel_0 && d < (1 << 28) &&
      MapAsLine(s, d, j0, j1, call.src, S < 0, src_size, line_use, &map->line)) {
    map->line.reversed = D < 0;
    map->begin = nb, map->end = ne, map->spans = nullptr, map->has_line = true;
    return true;
  }
  SourceSpan* walk = spans;
  if (d >= s)
    WalkEnlarging(s, d, j0, j1, walk);
  else
    WalkReducing(s, d, j0, j1, walk);
  if (D < 0) std::reverse(walk, walk + (ne - nb));

  // Source indices to source coordinates, cut to the source surface: index
  // k is coordinate src + k, or src - k when the source reaches back.
  const long long size = src_size, src0 = call.src;
  const int n = ne - nb;
  // The usual call reads inside the source surface: its ends bound every
  // span, and nothing is cut.
  long long lo_k = std::min(spans[0].first, spans[n - 1].first);
  long long hi_k = std::max(spans[0].first + spans[0].count, spans[n - 1].first + spans[n - 1].count);
  bool inside = S > 0 ? src0 + lo_k >= 0 && src0 + hi_k <= size : src0 - hi_k + 1 >= 0 && src0 - lo_k < size;
  if (inside && !take_pixel_0) {
    const int base = (int)src0;
    if (S > 0)
      for (int i = 0; i < n; ++i) spans[i].first += base;
    else
      for (int i = 0; i < n; ++i) spans[i].first = base + 1 - spans[i].first - spans[i].count;
    map->begin = nb, map->end = ne, map->spans = spans;
    return true;
  }
  for (int i = 0; i < n; ++i) {
    long long count = spans[i].count;
    long long c0 = S > 0 ? src0 + spans[i].first : src0 - spans[i].first - count + 1;
    long long c1 = std::min(c0 + count, size);
    c0 = std::max(c0, 0LL);
    if (take_pixel_0) c0 = 0, c1 = 1;
    spans[i] = c0 < c1 ? SourceSpan{(int)c0, (int)(c1 - c0)} : SourceSpan{0, 0};
  }
  // Pixels with a source form one run: each span moves monotonically.
  int first_drawn = 0, last_drawn = n - 1;
  while (first_drawn < n && spans[first_drawn].count == 0) ++first_drawn;
  if (first_drawn == n) return false;
  while (spans[last_drawn].count == 0) --last_drawn;
  map->begin = nb + first_drawn;
  map->end = nb + last_drawn + 1;
  map->spans = spans + first_drawn;
  return true;
}

}  // namespace winapi::gdi
