// The rows of line_rows_avx2.cpp sixteen pixels a step, with AVX-512: one
// permutation picks a step's pixels out of 16 source pixels, or out of 32
// for merged pairs, and short steps are masked stores.
// GCC 12's AVX-512 intrinsics leave values undefined on purpose, which
// its own uninitialised-use warning then reports inside its headers.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>

#include <algorithm>

#include "gdi/fast/line_rows.h"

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
AVX512_INLINE __m512i Pick(const uint32_t* window, __m512i index, __m512i index_last) {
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

// A row's steps in order, as in line_rows_avx2.cpp: the whole steps, then
// the last sixteen pixels again where the row is not a whole number of
// them. The constants are held by value (see there).
template <bool Pairs, bool Down, bool Reversed>
struct WalkedSteps {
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

// Up to 256 destination pixels' steps, worked out once for all the rows of
// a call.
constexpr int kTableSteps = 16;
struct StepTable {
  __m512i index[kTableSteps], index_last[kTableSteps];
  int base[kTableSteps], at[kTableSteps];
  AVX512_INLINE Place operator()(int i) const { return Place{base[i], at[i], index[i], index_last[i]}; }
  AVX512_INLINE void Keep(int i, const Place& s) {
    base[i] = s.base, at[i] = s.at, index[i] = s.index, index_last[i] = s.index_last;
  }
};

// `Count` rows (1 or 2) through `steps` steps, each combined with its
// destination as it loads and stored one step later (see line_rows_avx2.cpp).
template <bool Pairs, bool MergeOr, RowOp Op, int Count, class Steps>
AVX512_INLINE void Replay(Steps& next, int steps, const uint32_t* const* rows, uint32_t* const* outs) {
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

// Enlarged rows of up to kRowSteps steps (128 pixels), each whole, asking
// for the lines of rows ahead (see line_rows_avx2.cpp).
constexpr int kRowSteps = 8, kAheadRows = 6;
static_assert(kRowSteps <= kTableSteps);
template <RowOp Op, int N>
AVX512_INLINE void WholeRowsOf(const StepTable& t, const LineRows& p, const uint32_t* const* rows,
                               uint32_t* const* outs, int count) {
  const __mmask16 all = 0xFFFF;
  __m512i index[N];
  ptrdiff_t from[N], at[N];
#pragma GCC unroll 8
  for (int i = 0; i < N; ++i) index[i] = t.index[i], from[i] = t.base[i] - p.lo, at[i] = t.at[i];
  // An enlarged row reads no more source pixels than it writes.
  constexpr int kLines = (N * 16 * 4 + 63) / 64;
  const size_t read = (size_t)(p.hi - p.lo) * 4, written = (size_t)p.width * 4;
  for (int r = 0; r < count; ++r) {
    const uint32_t* s = rows[r];
    uint32_t* o = outs[r];
    if (r + kAheadRows < count) {
      AskForLines<kLines, false>(rows[r + kAheadRows], read);
      AskForLines<kLines, true>(outs[r + kAheadRows], written);
    }
    __m512i v[N];
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i)
      v[i] = Combined<Op>(o + at[i], Pick<false, false>(s + from[i], index[i], index[i]), all);
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) _mm512_storeu_si512(o + at[i], v[i]);
  }
}

#define LINE_KERNEL_TARGET AVX512
#include "gdi/fast/x86/line_rows_steps.h"
#undef LINE_KERNEL_TARGET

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
    RunRows<RowList>(p, Walk{c, p.width, c.k0, c.e0, c.kn0, c.en0}, rows, outs, count, together);
  }

  static constexpr int kLanes = 16, kTableSteps = winapi::gdi::kTableSteps;
  using Walk = WalkedSteps<Pairs, Down, Reversed>;
  using Table = StepTable;
  template <int Count, class Steps>
  AVX512_INLINE static void Rows(Steps& steps, int n, const uint32_t* const* rows, uint32_t* const* outs) {
    Replay<Pairs, MergeOr, Op, Count>(steps, n, rows, outs);
  }
  static constexpr int kRowSteps = Pairs ? 0 : winapi::gdi::kRowSteps;
  AVX512_INLINE static void WholeRows(const Table& t, int n, const LineRows& p, const uint32_t* const* rows,
                                      uint32_t* const* outs, int count) {
    if constexpr (!Pairs) winapi::gdi::WholeRows<Op>(t, n, p, rows, outs, count);
  }
  // One masked step.
  AVX512_INLINE static void Short(Walk walk, int n, const uint32_t* row, uint32_t* out) {
    const Place s = walk(0);
    Put<Op>(out, Pick<Pairs, MergeOr>(row + s.base, s.index, s.index_last), (__mmask16)((1u << n) - 1));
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
