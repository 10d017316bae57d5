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
// Both are walked with an integer error term (a Bresenham line). For the
// enlarging walk, keep err_j = (2j+3)s - 2d(k_j+1), which is twice the
// distance, in units of 1/d, from the source boundary k_j+1 to the centre
// of the next destination pixel, minus the tie rule's 1. Then
//   k_{j+1} = k_j + 1  exactly when  (2j+3)s - 1 >= 2d(k_j+1),  i.e. err_j > 0,
// and since d >= s it never moves by more than one; moving adds 2s - 2d to
// err, staying adds 2s. At j = 0, k = 0 and err = 3s - 2d. The reducing walk
// is the same with the roles swapped: err_k = (2k+3)d - 2s(j_k+1), starting
// at 3d - 2s. The closed forms give the walk's state at any index, so a
// walk starts at the first visible pixel however far off the surface the
// call begins.
//
// The mapping is kept as if the source were unlimited: source pixels
// outside the source surface are skipped, and a destination pixel left
// with none stays unchanged. Two quirks of the platform come on top (see
// MapAxis).
#include <algorithm>
#include <cstdint>

#include "gdi/stretch.h"

namespace winapi::gdi {
namespace {

// Larger extents would overflow the error terms.
constexpr int kMaxExtent = 1 << 30;

long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
long long CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

// Source index spans [k, k + n) for destination indices [j0, j1), written
// to out[0..j1-j0).
void WalkEnlarging(long long s, long long d, int j0, int j1, SourceSpan* out) {
  long long k = FloorDiv((2LL * j0 + 1) * s - 1, 2 * d);
  long long err = (2LL * j0 + 3) * s - 2 * d * (k + 1);
  // Without branches: whether k moves follows the ratio, which a branch
  // predictor cannot. The error term stays within (-2d, 2s], so extents of
  // screen sizes walk in 32 bits, which is what the short strips of a frame
  // spend their time on.
  if (d < (1 << 28)) {
    int k32 = (int)k, err32 = (int)err, up = (int)(2 * s), down = (int)(2 * d);
    for (int i = 0, n = j1 - j0; i < n; ++i) {
      out[i] = SourceSpan{k32, 1};
      int step = err32 > 0;
      k32 += step;
      err32 += up - down * step;
    }
    return;
  }
  for (int j = j0; j < j1; ++j) {
    out[j - j0] = SourceSpan{(int)k, 1};
    long long step = err > 0;
    k += step;
    err += 2 * s - 2 * d * step;
  }
}

void WalkReducing(long long s, long long d, int j0, int j1, SourceSpan* out) {
  // The first source pixel with j(k) >= j0.
  long long k = std::max(0LL, CeilDiv(2 * s * j0 + 1 - d, 2 * d));
  long long err = (2 * k + 3) * d - 2 * s * (j0 + 1);
  for (int j = j0; j < j1; ++j) {
    long long first = k;
    bool next;
    do {
      next = err > 0;
      err += next ? 2 * d - 2 * s : 2 * d;
      ++k;
    } while (!next && k < s);
    out[j - j0] = SourceSpan{(int)first, (int)(k - first)};
  }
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

bool MapAxis(const AxisCall& call, int src_size, int clip_begin, int clip_end, SourceSpan* spans,
             AxisMap* map) {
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
  SourceSpan* walk = spans;
  if (d >= s)
    WalkEnlarging(s, d, j0, j1, walk);
  else
    WalkReducing(s, d, j0, j1, walk);
  if (D < 0) std::reverse(walk, walk + (ne - nb));

  // The one exception to skipping: a 2-pixel source at -1 into a single
  // pixel, where the platform trims the source to the surface before
  // dropping its last pixel, and so takes pixel 0.
  bool take_pixel_0 = single && call.src_extent == 2 && call.src == -1 && src_size > 0;
  // Source indices to source coordinates, cut to the source surface: index
  // k is coordinate src + k, or src - k when the source reaches back.
  const long long size = src_size, src0 = call.src;
  const int n = ne - nb;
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
