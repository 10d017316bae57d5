// A reference for StretchBlt in the default mode, written straight from
// the platform's closed formulas with s = |source extent|, d = |destination
// extent|:
//   enlarging (d >= s): index j samples k = floor(((2j+1)s - 1) / 2d);
//   reducing (d < s): index j ANDs every k with floor(((2k+1)d - 1) / 2s) == j;
// source pixels outside the source bitmap are skipped and a pixel left with
// none is unchanged; a destination extent of +1 drops the last source
// pixel; a mirrored call with a source sticking out of its bitmap is moved
// to where the unmirrored call would write. It checks each index by brute
// force, so it shares no arithmetic with a walking implementation.
#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "gdi/dib.h"

struct AxisCall {
  int dst, dst_extent, src, src_extent;
};

// For each destination coordinate 0..dst_size-1, the source coordinates it
// combines; empty when it stays unchanged.
inline std::vector<std::vector<int>> ModelAxis(AxisCall c, int src_size, int dst_size) {
  std::vector<std::vector<int>> out(dst_size);
  long long D = c.dst_extent, S = c.src_extent;
  if (D == 0 || S == 0) return out;
  bool single = D == 1 && S > 1;
  if (single) S -= 1;
  long long x = c.dst;
  if ((S > 0) != (D > 0)) {
    long long vb = S > 0 ? c.src : c.src + S + 1, ve = S > 0 ? c.src + S : c.src + 1;
    long long vl = std::max(vb, 0LL), vr = std::min(ve, (long long)src_size);
    if (vl < vr && (vl > vb || vr < ve)) {
      if (S > 0) {
        long long l = (vl - c.src) * D / S, r = (vr - c.src) * D / S;
        if (l > r) std::swap(l, r);
        x = c.dst - (r - (D - l));
      } else if (c.src + S + 1 < vl || c.src > vr) {
        long long l = (vl - c.src - 1) * D / S, r = (vr - c.src - 1) * D / S;
        if (l > r) std::swap(l, r);
        x = c.dst + ((D - r) - l);
      }
    }
  }
  long long ob = D > 0 ? c.dst : c.dst + D + 1, oe = D > 0 ? c.dst + D : c.dst + 1;
  long long s = S < 0 ? -S : S, d = D < 0 ? -D : D;
  for (long long j = 0; j < d; ++j) {
    long long col = D > 0 ? x + j : x - j;
    if (col < ob || col >= oe || col < 0 || col >= dst_size) continue;
    std::vector<int> group;
    for (long long k = 0; k < s; ++k) {
      bool member = d >= s ? k == ((2 * j + 1) * s - 1) / (2 * d) : ((2 * k + 1) * d - 1) / (2 * s) == j;
      long long sc = S > 0 ? c.src + k : c.src - k;
      if (member && sc >= 0 && sc < src_size) group.push_back((int)sc);
    }
    // Observed exception: a 2-pixel source at -1 into one pixel takes pixel 0.
    if (single && c.src_extent == 2 && c.src == -1) group = {0};
    out[col] = group;
  }
  return out;
}

enum class ModelRop { Copy, And, Or };

// The destination's pixels after StretchBlt(dst, x, y, w, h, src, sx, sy,
// sw, sh, rop), given its pixels before.
// Groups merge by AND (BLACKONWHITE, the default) or by OR (WHITEONBLACK).
inline std::vector<uint32_t> ModelStretch(const Dib& src, std::vector<uint32_t> dst, int dst_w,
                                          int dst_h, AxisCall xc, AxisCall yc,
                                          ModelRop rop = ModelRop::Copy, bool merge_or = false) {
  auto xs = ModelAxis(xc, src.width, dst_w);
  auto ys = ModelAxis(yc, src.height, dst_h);
  for (int r = 0; r < dst_h; ++r)
    for (int c = 0; c < dst_w; ++c) {
      if (xs[c].empty() || ys[r].empty()) continue;
      uint32_t v = merge_or ? 0u : ~0u;
      for (int sr : ys[r])
        for (int sc : xs[c]) v = merge_or ? v | src.At(sc, sr) : v & src.At(sc, sr);
      uint32_t& d = dst[(size_t)r * dst_w + c];
      d = rop == ModelRop::Copy ? v : rop == ModelRop::And ? (v & d) : (v | d);
    }
  return dst;
}
