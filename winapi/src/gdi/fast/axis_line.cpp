// An axis as a line, and the line's walk four indices a step.
#include "gdi/fast/axis_line.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace winapi::gdi {

bool MapAsLine(const AxisReach& r, int src_size, LineUse use, AxisLine* line) {
  const long long s = r.s, d = r.d;
  const bool enlarging = d >= s;
  if (use == LineUse::None || r.take_pixel_0 || d >= (1 << 28)) return false;
  if (!enlarging && (use == LineUse::Enlarging || s > 2 * d || (s == 2 * d && use != LineUse::AnyPairs)))
    return false;
  const int j0 = r.j0, j1 = r.j0 + (r.end - r.begin);
  const AxisTerms t = TermsOfAxis(s, d, j1);
  const long long lo_k = LineAt(t.a, t.b, t.m, j0), hi_k = t.end;
  const long long lo = r.down ? r.src - hi_k + 1 : r.src + lo_k;
  const long long hi = r.down ? r.src - lo_k + 1 : r.src + hi_k;
  if (lo < 0 || hi > src_size || hi - lo < (enlarging ? 8 : 16)) return false;
  *line = AxisLine{enlarging, r.reversed, r.down, (int)t.a, (int)t.b, (int)t.m, j0, r.src, (int)lo, (int)hi};
  return true;
}

namespace {
typedef int32_t Ints4 __attribute__((vector_size(16)));
}  // namespace

// Two divisions, then steps of four indices with no division and no
// branch: a call of a few rows would otherwise be mostly divisions. Past
// 32-bit steps, the plain walk.
void WalkLineFour(long long a, long long b, long long m, int j0, int n, SourceSpan* out) {
  if (a == m) {
    // Equal extents: every strip's rows. No division at all.
    const int k0 = (int)LineAt(a, b, m, j0);
    for (int i = 0; i < n; ++i) out[i] = SourceSpan{k0 + i, 1};
    return;
  }
  const long long v0 = a * j0 + b;
  if (m >= (1 << 29) || v0 / m + 4 * (a / m + 1) * (long long)n >= INT32_MAX) return WalkLine(a, b, m, j0, n, out);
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

}  // namespace winapi::gdi
