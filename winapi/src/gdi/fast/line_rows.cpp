// A row shape of an axis mapped as a line, worked out once per call for
// the line kernels (fast/x86/line_rows_*.cpp).
#include <cstring>

#include "gdi/fast/line_rows.h"

namespace winapi::gdi {

void PrepareLineRows(const AxisLine& line, int width, bool merge_or, LineRows* p) {
  p->origin = line.origin, p->lo = line.lo, p->hi = line.hi;
  p->enlarging = line.enlarging, p->reversed = line.reversed, p->down = line.down;
  p->merge_or = merge_or;
  if (p->m == line.m && p->a == line.a && p->b == line.b && p->j0 == line.j0 && p->width == width) return;
  const long long a = line.a, m = line.m;
  const int32_t q1 = (int32_t)(a / m), r1 = (int32_t)(a % m), mm = line.m;
  // `count` indices from `from` and one more: one division, then steps of
  // one index.
  auto walk = [&](int from, int count, int32_t* k_out, int32_t* e_out, int32_t* kn_out, int32_t* en_out) {
    int32_t k[17], e[17];
    long long v = a * (line.j0 + from) + line.b;
    // The running index and remainder stay in registers.
    int32_t kt = (int32_t)(v / m), et = (int32_t)(v % m);
    for (int t = 0; t <= count; ++t) {
      k[t] = kt, e[t] = et;
      kt += q1, et += r1;
      if (et >= mm) ++kt, et -= mm;
    }
    std::memcpy(k_out, k, (size_t)count * 4);
    std::memcpy(kn_out, k + 1, (size_t)count * 4);
    if (e_out) std::memcpy(e_out, e, (size_t)count * 4), std::memcpy(en_out, e + 1, (size_t)count * 4);
  };
  walk(0, 16, p->k0, p->e0, p->kn0, p->en0);
  // The last eight indices are the last sixteen's second half.
  if (width >= 16) {
    walk(width - 16, 16, p->kt16, nullptr, p->knt16, nullptr);
    std::memcpy(p->kt8, p->kt16 + 8, sizeof p->kt8);
    std::memcpy(p->knt8, p->knt16 + 8, sizeof p->knt8);
  } else if (width >= 8) {
    walk(width - 8, 8, p->kt8, nullptr, p->knt8, nullptr);
  }
  // Steps of 2, 4, 8 and 16 indices by doubling the step of one.
  int32_t q = q1, r = r1;
  for (int size = 2; size <= 16; size *= 2) {
    q *= 2, r *= 2;
    if (r >= mm) ++q, r -= mm;
    if (size == 8) p->q8 = q, p->r8 = r;
  }
  p->q16 = q, p->r16 = r;
  p->a = line.a, p->b = line.b, p->m = line.m, p->j0 = line.j0;
  p->width = width;
}

}  // namespace winapi::gdi
