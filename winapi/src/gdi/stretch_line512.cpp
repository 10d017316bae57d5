// The rows of stretch_line.cpp sixteen pixels a step, with AVX-512: one
// permutation picks a step's pixels out of 16 source pixels, or out of 32
// for merged pairs, and short steps are masked stores.
// GCC 12's AVX-512 intrinsics leave values undefined on purpose, which
// its own uninitialised-use warning then reports inside its headers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>

#include <algorithm>

#include "gdi/stretch_line.h"

#define AVX512 __attribute__((target("avx512f")))
// A step's parts are worked out where they are used, so that its vectors
// stay in registers.
#define AVX512_INLINE __attribute__((target("avx512f"), always_inline)) inline

namespace winapi::gdi {
namespace {

struct Constants {
  __m512i q, r, m, m_less_1;  // the walk's step of sixteen
  __m512i lanes, one, origin, k0, e0, kn0, en0, kt, knt;
  int lo, window_max;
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

// Where one step reads and how it picks: the window of source pixels it
// loads (from `base`) and, for each destination lane, the window's pixel
// (two for merged pairs). `left` pixels of the row are still to come.
template <bool Pairs, bool Down, bool Reversed>
AVX512_INLINE void Locate(const Constants& c, __m512i k, __m512i kn, int left, int* base,
                          __m512i* index, __m512i* index_last) {
  __m512i first = Coordinates(c.origin, k, Down), last = first;
  if (Pairs) last = Coordinates(c.origin, _mm512_sub_epi32(kn, c.one), Down);
  // The window stays inside [lo, hi); lanes past the row's end compute
  // what they like and are not stored.
  int lowest = Down ? _mm_extract_epi32(_mm512_extracti32x4_epi32(last, 3), 3)
                    : _mm_cvtsi128_si32(_mm512_castsi512_si128(first));
  *base = std::min(std::max(lowest, c.lo), c.window_max);
  __m512i at_base = _mm512_set1_epi32(*base);
  *index = _mm512_sub_epi32(first, at_base), *index_last = _mm512_sub_epi32(last, at_base);
  if (Reversed) {
    __m512i reverse = _mm512_and_si512(_mm512_sub_epi32(_mm512_set1_epi32(std::min(left, 16) - 1), c.lanes),
                                       _mm512_set1_epi32(15));
    *index = _mm512_permutexvar_epi32(reverse, *index);
    if (Pairs) *index_last = _mm512_permutexvar_epi32(reverse, *index_last);
  }
}

template <bool Pairs, bool MergeOr>
AVX512 inline __m512i Pick(const uint32_t* window, __m512i index, __m512i index_last) {
  __m512i a = _mm512_loadu_si512(window);
  if (!Pairs) return _mm512_permutexvar_epi32(index, a);
  __m512i b = _mm512_loadu_si512(window + 16);
  __m512i x = _mm512_permutex2var_epi32(a, index, b), y = _mm512_permutex2var_epi32(a, index_last, b);
  return MergeOr ? _mm512_or_si512(x, y) : _mm512_and_si512(x, y);
}

// One step of a row: where its window starts, where its sixteen pixels
// go, and how they are picked.
struct Place {
  int base, at;
  __m512i index, index_last;
};

// A row's steps in order, worked out from the walk as they come: the whole
// steps, then, where the row is not a whole number of them, its last
// sixteen pixels again, overlapping the step before.
template <bool Pairs, bool Down, bool Reversed>
struct WalkedSteps {
  // Held by value, so that they stay in registers: the vector stores of
  // the rows may alias any memory, and would have each step read again
  // whatever it reads through a reference.
  Constants c;
  int n;
  __m512i k, e, kn, en;
  AVX512_INLINE Place operator()(int i) {
    Place s;
    if (i < n / 16) {
      const int w = 16 * i;
      Locate<Pairs, Down, Reversed>(c, k, kn, n - w, &s.base, &s.index, &s.index_last);
      s.at = Reversed ? n - w - 16 : w;
      Advance(c, &k, &e);
      if (Pairs) Advance(c, &kn, &en);
    } else {
      Locate<Pairs, Down, Reversed>(c, c.kt, c.knt, 16, &s.base, &s.index, &s.index_last);
      s.at = Reversed ? 0 : n - 16;
    }
    return s;
  }
};

// Up to 256 destination pixels' steps worked out once for all the rows of
// a call: a row is then its loads, permutations and stores.
constexpr int kTableSteps = 16;
struct StepTable {
  __m512i index[kTableSteps], index_last[kTableSteps];
  int base[kTableSteps], at[kTableSteps];
  AVX512_INLINE Place operator()(int i) const { return Place{base[i], at[i], index[i], index_last[i]}; }
};

// `Count` rows (1 or 2) through `steps` steps. Each step is combined with
// its destination as it loads, and stored one step later: the source
// pixels of an enlargement by a few per cent sit a few pixels behind their
// destination, and a load just behind a store to the same place modulo
// 4 KiB (two surfaces of one size) waits for that store otherwise. A row's
// overlapping last step thus also reads its destination before the step
// it overlaps is stored: a load that overlaps a store still in flight
// cannot take its bytes from it, and waits until the store is written.
template <bool Pairs, bool MergeOr, RowOp Op, int Count, class Steps>
AVX512 inline void Replay(Steps& next, int steps, const uint32_t* const* rows, uint32_t* const* outs) {
  // Kept in registers: stores through the row pointers must not make the
  // pointers themselves be read again.
  const uint32_t* src[Count];
  uint32_t* out[Count];
  for (int r = 0; r < Count; ++r) src[r] = rows[r], out[r] = outs[r];
  const __mmask16 all = 0xFFFF;
  __m512i pending[Count], v[Count];
  int pending_at = 0;
  for (int i = 0; i < steps; ++i) {
    const Place s = next(i);
    for (int r = 0; r < Count; ++r)
      v[r] = Combined<Op>(out[r] + s.at, Pick<Pairs, MergeOr>(src[r] + s.base, s.index, s.index_last), all);
    if (i > 0)
      for (int r = 0; r < Count; ++r) _mm512_storeu_si512(out[r] + pending_at, pending[r]);
    for (int r = 0; r < Count; ++r) pending[r] = v[r];
    pending_at = s.at;
  }
  for (int r = 0; r < Count; ++r) _mm512_storeu_si512(out[r] + pending_at, pending[r]);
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
                p.lo,
                p.hi - (Pairs ? 32 : 16)};
    const int n = p.width;
    // Windows are in source coordinates, and each row given at `lo`.
    const uint32_t* src[2];
    auto row_at = [&](int i) { return rows[i] - p.lo; };
    WalkedSteps<Pairs, Down, Reversed> walk{c, p.width, c.k0, c.e0, c.kn0, c.en0};
    if (n < 16) {
      // One masked step.
      const Place s = walk(0);
      const __mmask16 keep = (__mmask16)((1u << n) - 1);
      for (int i = 0; i < count; ++i)
        Put<Op>(outs[i], Pick<Pairs, MergeOr>(row_at(i) + s.base, s.index, s.index_last), keep);
      return;
    }
    const int steps = n / 16 + (n % 16 != 0);
    if (count <= 2) {
      // Two rows or one (X Zone's strips) share each step as it is walked.
      src[0] = row_at(0);
      if (count == 2 && together) {
        src[1] = row_at(1);
        return Replay<Pairs, MergeOr, Op, 2>(walk, steps, src, outs);
      }
      Replay<Pairs, MergeOr, Op, 1>(walk, steps, src, outs);
      if (count == 2) {
        WalkedSteps<Pairs, Down, Reversed> again{c, p.width, c.k0, c.e0, c.kn0, c.en0};
        src[0] = row_at(1);
        Replay<Pairs, MergeOr, Op, 1>(again, steps, src, outs + 1);
      }
      return;
    }
    // The row in pieces of up to kTableSteps steps, each piece on every row
    // before the next: a call's rows are distinct and none reads another's
    // destination.
    StepTable t;
    for (int first = 0; first < steps; first += kTableSteps) {
      const int piece = std::min(kTableSteps, steps - first);
      for (int i = 0; i < piece; ++i) {
        const Place s = walk(first + i);
        t.base[i] = s.base, t.at[i] = s.at, t.index[i] = s.index, t.index_last[i] = s.index_last;
      }
      int i = 0;
      if (together)
        for (; i + 2 <= count; i += 2) {
          src[0] = row_at(i), src[1] = row_at(i + 1);
          Replay<Pairs, MergeOr, Op, 2>(t, piece, src, outs + i);
        }
      for (; i < count; ++i) {
        src[0] = row_at(i);
        Replay<Pairs, MergeOr, Op, 1>(t, piece, src, outs + i);
      }
    }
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
