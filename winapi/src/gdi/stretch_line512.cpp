// The rows of stretch_line.cpp sixteen pixels a step, with AVX-512: one
// permutation picks a step's pixels out of 16 source pixels, or out of 32
// for merged pairs, and short steps are masked stores.
// GCC 12's AVX-512 intrinsics leave values undefined on purpose, which
// its own uninitialised-use warning then reports inside its headers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>

#include <algorithm>

#include "gdi/stretch_line.h"

#define AVX512 __attribute__((target("avx512f")))

namespace winapi::gdi {
namespace {

struct Constants {
  __m512i q, r, m, m_less_1;  // the walk's step of sixteen
  __m512i lanes, one, origin, k0, e0, kn0, en0, kt, knt;
  int window_max;
};

// The walk sixteen indices on: the remainder passing m carries one.
AVX512 inline void Advance(const Constants& c, __m512i* k, __m512i* e) {
  __m512i next_e = _mm512_add_epi32(*e, c.r);
  __mmask16 over = _mm512_cmpgt_epi32_mask(next_e, c.m_less_1);
  *e = _mm512_mask_sub_epi32(next_e, over, next_e, c.m);
  __m512i next_k = _mm512_add_epi32(*k, c.q);
  *k = _mm512_mask_add_epi32(next_k, over, next_k, c.one);
}

AVX512 inline __m512i Coordinates(__m512i origin, __m512i k, bool down) {
  return down ? _mm512_sub_epi32(origin, k) : _mm512_add_epi32(origin, k);
}

template <RowOp Op>
AVX512 inline __m512i Combined(const uint32_t* at, __m512i v, __mmask16 keep) {
  if (Op == RowOp::And) v = _mm512_and_si512(v, _mm512_maskz_loadu_epi32(keep, at));
  if (Op == RowOp::Or) v = _mm512_or_si512(v, _mm512_maskz_loadu_epi32(keep, at));
  return v;
}

template <RowOp Op>
AVX512 inline void Put(uint32_t* at, __m512i v, __mmask16 keep) {
  _mm512_mask_storeu_epi32(at, keep, Combined<Op>(at, v, keep));
}

// One step: sixteen destination pixels of each row from the walk at k
// (and kn), `left` of them still to come.
template <bool Pairs, bool Down, bool Reversed, bool MergeOr, int Count>
AVX512 inline void Step(const LineRows& p, const Constants& c, const uint32_t* const* src, __m512i k,
                        __m512i kn, int left, __m512i* v) {
  __m512i first = Coordinates(c.origin, k, Down), last = first;
  if (Pairs) last = Coordinates(c.origin, _mm512_sub_epi32(kn, c.one), Down);
  // The window stays inside [lo, hi); lanes past the row's end compute
  // what they like and are not stored.
  int lowest = Down ? _mm_extract_epi32(_mm512_extracti32x4_epi32(last, 3), 3)
                    : _mm_cvtsi128_si32(_mm512_castsi512_si128(first));
  int base = std::min(std::max(lowest, p.lo), c.window_max);
  __m512i at_base = _mm512_set1_epi32(base);
  __m512i index = _mm512_sub_epi32(first, at_base), index_last = _mm512_sub_epi32(last, at_base);
  if (Reversed) {
    __m512i reverse = _mm512_and_si512(_mm512_sub_epi32(_mm512_set1_epi32(std::min(left, 16) - 1), c.lanes),
                                       _mm512_set1_epi32(15));
    index = _mm512_permutexvar_epi32(reverse, index);
    if (Pairs) index_last = _mm512_permutexvar_epi32(reverse, index_last);
  }
  for (int r = 0; r < Count; ++r) {
    const uint32_t* window = src[r] + base;
    __m512i a = _mm512_loadu_si512(window);
    if (Pairs) {
      __m512i b = _mm512_loadu_si512(window + 16);
      __m512i x = _mm512_permutex2var_epi32(a, index, b), y = _mm512_permutex2var_epi32(a, index_last, b);
      v[r] = MergeOr ? _mm512_or_si512(x, y) : _mm512_and_si512(x, y);
    } else {
      v[r] = _mm512_permutexvar_epi32(index, a);
    }
  }
}

// As the eight-pixel rows: stores one step behind the loads, and the last
// sixteen pixels again as one whole step where the row is longer.
template <bool Pairs, bool Down, bool Reversed, bool MergeOr, RowOp Op, int Count>
AVX512 inline void Rows(const LineRows& p, const Constants& c, const uint32_t* const* rows,
                        uint32_t* const* outs) {
  __m512i k = c.k0, e = c.e0, kn = c.kn0, en = c.en0;
  const int n = p.width;
  const uint32_t* src[Count];
  uint32_t* out[Count];
  for (int r = 0; r < Count; ++r) src[r] = rows[r] - p.lo, out[r] = outs[r];
  const __mmask16 all = 0xFFFF;
  __m512i pending[Count] = {}, v[Count];
  int pending_at = 0;
  const int whole_steps = n / 16;
  for (int i = 0; i < whole_steps; ++i) {
    const int w = 16 * i;
    Step<Pairs, Down, Reversed, MergeOr, Count>(p, c, src, k, kn, n - w, v);
    if (i > 0)
      for (int r = 0; r < Count; ++r) Put<Op>(out[r] + pending_at, pending[r], all);
    for (int r = 0; r < Count; ++r) pending[r] = v[r];
    pending_at = Reversed ? n - w - 16 : w;
    Advance(c, &k, &e);
    if (Pairs) Advance(c, &kn, &en);
  }
  if (n % 16 == 0) {
    for (int r = 0; r < Count; ++r) Put<Op>(out[r] + pending_at, pending[r], all);
    return;
  }
  if (n > 16) {
    // The overlapping last step combines with the destination as it was
    // before the step before is stored (see stretch_line.cpp).
    const int last_at = Reversed ? 0 : n - 16;
    Step<Pairs, Down, Reversed, MergeOr, Count>(p, c, src, c.kt, c.knt, 16, v);
    for (int r = 0; r < Count; ++r) v[r] = Combined<Op>(out[r] + last_at, v[r], all);
    for (int r = 0; r < Count; ++r) Put<Op>(out[r] + pending_at, pending[r], all);
    for (int r = 0; r < Count; ++r) _mm512_storeu_si512(out[r] + last_at, v[r]);
    return;
  }
  Step<Pairs, Down, Reversed, MergeOr, Count>(p, c, src, k, kn, n, v);
  const __mmask16 keep = (__mmask16)((1u << n) - 1);
  for (int r = 0; r < Count; ++r) Put<Op>(out[r], v[r], keep);
}

template <bool Pairs, bool Down, bool Reversed, bool MergeOr, RowOp Op>
struct RowList {
  AVX512 static void Run(const LineRows& p, const uint32_t* const* rows, uint32_t* const* outs, int count,
                         bool together) {
    Constants c{_mm512_set1_epi32(p.q16),
                _mm512_set1_epi32(p.r16),
                _mm512_set1_epi32(p.m),
                _mm512_set1_epi32(p.m - 1),
                _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                _mm512_set1_epi32(1),
                _mm512_set1_epi32(p.origin),
                _mm512_loadu_si512(p.k0),
                _mm512_loadu_si512(p.e0),
                _mm512_loadu_si512(p.kn0),
                _mm512_loadu_si512(p.en0),
                _mm512_loadu_si512(p.kt16),
                _mm512_loadu_si512(p.knt16),
                p.hi - (Pairs ? 32 : 16)};
    int i = 0;
    if (together)
      for (; i + 2 <= count; i += 2) Rows<Pairs, Down, Reversed, MergeOr, Op, 2>(p, c, rows + i, outs + i);
    for (; i < count; ++i) Rows<Pairs, Down, Reversed, MergeOr, Op, 1>(p, c, rows + i, outs + i);
  }
};

}  // namespace

void DrawLineRows16(const LineRows& p, const uint32_t* const* rows, uint32_t* const* outs, int count,
                    RowOp op, bool together) {
  bool shape[4];
  LineShape(p, shape);
  PickLineRows<RowList>(shape, op)(p, rows, outs, count, together);
}

}  // namespace winapi::gdi
