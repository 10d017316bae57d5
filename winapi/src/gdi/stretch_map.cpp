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
// floor((2s j + d) / 2d), which solves j(k) >= j for the least k:
// (2k+1)d - 1 >= 2sj gives k >= (2sj + 1 - d) / 2d, whose ceiling is
// floor((2sj + d) / 2d). The last group of destination indices [0, j1)
// ends where group j1 would begin, or at the end of the source. These
// terms are stated once, in TermsOfAxis (stretch.h). A line has its value
// at any index, so a walk starts at the first visible pixel however far
// off the surface the call begins.
//
// The mapping is kept as if the source were unlimited: source pixels
// outside the source surface are skipped, and a destination pixel left
// with none stays unchanged. Two quirks of the platform come on top (see
// ReachOfAxis).
#include <algorithm>
#include <cstdint>

#include "gdi/stretch.h"

namespace winapi::gdi {

void WalkLine(long long a, long long b, long long m, int j0, int n, SourceSpan* out) {
  for (int i = 0; i < n; ++i) out[i] = SourceSpan{(int)((a * (j0 + i) + b) / m), 1};
}

namespace {

// Larger extents would overflow the error terms.
constexpr int kMaxExtent = 1 << 30;

// Source index spans [k, k + n) for walk indices [j0, j1), written to
// out[0..j1-j0): enlarging, one source index each; reducing, a group runs
// to the next group's first pixel, the last one to the terms' end.
void WalkAxis(long long s, long long d, int j0, int j1, LineWalk walk, SourceSpan* out) {
  const int n = j1 - j0;
  const AxisTerms t = TermsOfAxis(s, d, j1);
  walk(t.a, t.b, t.m, j0, n, out);
  if (d >= s) return;
  for (int i = 0; i + 1 < n; ++i) out[i].count = out[i + 1].first - out[i].first;
  out[n - 1].count = (int)(t.end - out[n - 1].first);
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

}  // namespace

bool ReachOfAxis(const AxisCall& call, int src_size, int clip_begin, int clip_end, AxisReach* reach) {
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
  reach->begin = nb, reach->end = ne;
  reach->s = S < 0 ? -(long long)S : S, reach->d = D < 0 ? -(long long)D : D;
  // Destination indices of the visible pixels, in walking order.
  reach->j0 = (int)(D > 0 ? nb - origin : origin - (ne - 1));
  reach->src = call.src;
  reach->reversed = D < 0, reach->down = S < 0;
  // The one exception to skipping: a 2-pixel source at -1 into a single
  // pixel, where the platform trims the source to the surface before
  // dropping its last pixel, and so takes pixel 0.
  reach->take_pixel_0 = single && call.src_extent == 2 && call.src == -1 && src_size > 0;
  return true;
}

bool SpansOfAxis(const AxisReach& reach, int src_size, LineWalk walk, SourceSpan* spans, AxisMap* map) {
  const int n = reach.end - reach.begin;
  WalkAxis(reach.s, reach.d, reach.j0, reach.j0 + n, walk, spans);
  if (reach.reversed) std::reverse(spans, spans + n);

  // Source indices to source coordinates, cut to the source surface: index
  // k is coordinate src + k, or src - k when the source reaches back.
  const long long size = src_size, src0 = reach.src;
  const bool down = reach.down;
  // The usual call reads inside the source surface: its ends bound every
  // span, and nothing is cut.
  long long lo_k = std::min(spans[0].first, spans[n - 1].first);
  long long hi_k = std::max(spans[0].first + spans[0].count, spans[n - 1].first + spans[n - 1].count);
  bool inside = !down ? src0 + lo_k >= 0 && src0 + hi_k <= size : src0 - hi_k + 1 >= 0 && src0 - lo_k < size;
  if (inside && !reach.take_pixel_0) {
    const int base = (int)src0;
    if (!down)
      for (int i = 0; i < n; ++i) spans[i].first += base;
    else
      for (int i = 0; i < n; ++i) spans[i].first = base + 1 - spans[i].first - spans[i].count;
    map->begin = reach.begin, map->end = reach.end, map->spans = spans;
    return true;
  }
  for (int i = 0; i < n; ++i) {
    long long count = spans[i].count;
    long long c0 = !down ? src0 + spans[i].first : src0 - spans[i].first - count + 1;
    long long c1 = std::min(c0 + count, size);
    c0 = std::max(c0, 0LL);
    if (reach.take_pixel_0) c0 = 0, c1 = 1;
    spans[i] = c0 < c1 ? SourceSpan{(int)c0, (int)(c1 - c0)} : SourceSpan{0, 0};
  }
  // Pixels with a source form one run: each span moves monotonically.
  int first_drawn = 0, last_drawn = n - 1;
  while (first_drawn < n && spans[first_drawn].count == 0) ++first_drawn;
  if (first_drawn == n) return false;
  while (spans[last_drawn].count == 0) --last_drawn;
  map->begin = reach.begin + first_drawn;
  map->end = reach.begin + last_drawn + 1;
  map->spans = spans + first_drawn;
  return true;
}

bool MapAxis(const AxisCall& call, int src_size, int clip_begin, int clip_end, SourceSpan* spans,
             AxisMap* map) {
  AxisReach reach;
  return ReachOfAxis(call, src_size, clip_begin, clip_end, &reach) && SpansOfAxis(reach, src_size, WalkLine, spans, map);
}

}  // namespace winapi::gdi
