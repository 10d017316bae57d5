#include "gdi/fast/kernels.h"
#include "gdi/fast/line_rows.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#define AVX2 __attribute__((target("avx2")))
// A step's parts are worked out where they are used, so that its vectors
// stay in registers.
#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline

namespace winapi::gdi {
namespace {

struct Step8 {
  __m256i q, r, m, m_less_1;
};

// The walk eight indices on: the remainder passing m carries one.
AVX2 inline void Advance(const Step8& s, __m256i* k, __m256i* e) {
  __m256i next_e = _mm256_add_epi32(*e, s.r);
  __m256i over = _mm256_cmpgt_epi32(next_e, s.m_less_1);  // -1 where it carried
  *e = _mm256_sub_epi32(next_e, _mm256_and_si256(over, s.m));
  *k = _mm256_sub_epi32(_mm256_add_epi32(*k, s.q), over);
}

AVX2 inline __m256i Coordinates(__m256i origin, __m256i k, bool down) {
  return down ? _mm256_sub_epi32(origin, k) : _mm256_add_epi32(origin, k);
}

// One of 16 pixels, a and b side by side, for each lane's index 0..15.
AVX2 inline __m256i Pick16(__m256i a, __m256i b, __m256i index) {
  __m256i from_b = _mm256_cmpgt_epi32(index, _mm256_set1_epi32(7));
  return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(a, index), _mm256_permutevar8x32_epi32(b, index),
                            from_b);
}

// A whole step combined with what its destination holds.
template <RowOp Op>
AVX2 inline __m256i Combined(const uint32_t* at, __m256i v) {
  if (Op == RowOp::And) v = _mm256_and_si256(v, _mm256_loadu_si256((const __m256i*)at));
  if (Op == RowOp::Or) v = _mm256_or_si256(v, _mm256_loadu_si256((const __m256i*)at));
  return v;
}

// A short row's only step meets its destination in the lanes of `keep`
// alone: stored, or combined with what is there.
template <RowOp Op>
AVX2 inline void PutShort(uint32_t* at, __m256i v, __m256i keep) {
  if (Op == RowOp::And) v = _mm256_and_si256(v, _mm256_maskload_epi32((const int*)at, keep));
  if (Op == RowOp::Or) v = _mm256_or_si256(v, _mm256_maskload_epi32((const int*)at, keep));
  _mm256_maskstore_epi32((int*)at, keep, v);
}

struct Constants {
  Step8 step;
  __m256i lanes, one, origin, k0, e0, kn0, en0, kt, knt;
  int lo, window_max;
};

// Where one step reads and how it picks: the window of source pixels it
// loads (from `base`) and, for each destination lane, the window's pixel
// (two for merged pairs). `left` pixels of the row are still to come.
template <bool Pairs, bool Down, bool Reversed>
AVX2_INLINE void Locate(const Constants& c, __m256i k, __m256i kn, int left, int* base,
                        __m256i* index, __m256i* index_last) {
  __m256i first = Coordinates(c.origin, k, Down), last = first;
  if (Pairs) last = Coordinates(c.origin, _mm256_sub_epi32(kn, c.one), Down);
  // The window of source pixels a step reads stays inside [lo, hi); the
  // lanes past the row's end compute what they like and are not stored.
  int lowest = Down ? _mm256_extract_epi32(last, 7) : _mm256_extract_epi32(first, 0);
  *base = std::min(std::max(lowest, c.lo), c.window_max);
  __m256i at_base = _mm256_set1_epi32(*base);
  *index = _mm256_sub_epi32(first, at_base), *index_last = _mm256_sub_epi32(last, at_base);
  if (Reversed) {
    // Walk index w + t lands on destination pixel left - 1 - t of this
    // step's eight (a short last step's from the row's start).
    __m256i reverse = _mm256_and_si256(_mm256_sub_epi32(_mm256_set1_epi32(std::min(left, 8) - 1), c.lanes),
                                       _mm256_set1_epi32(7));
    *index = _mm256_permutevar8x32_epi32(*index, reverse);
    if (Pairs) *index_last = _mm256_permutevar8x32_epi32(*index_last, reverse);
  }
}

template <bool Pairs, bool MergeOr>
AVX2_INLINE __m256i Pick(const uint32_t* window, __m256i index, __m256i index_last) {
  __m256i a = _mm256_loadu_si256((const __m256i*)window);
  if (!Pairs) return _mm256_permutevar8x32_epi32(a, index);
  __m256i b = _mm256_loadu_si256((const __m256i*)(window + 8));
  __m256i x = Pick16(a, b, index), y = Pick16(a, b, index_last);
  return MergeOr ? _mm256_or_si256(x, y) : _mm256_and_si256(x, y);
}

// One step of a row: where its window starts, where its eight pixels go,
// and how they are picked.
struct Place {
  int base, at;
  __m256i index, index_last;
};

// A row's steps in order, worked out from the walk as they come: the whole
// steps, then, where the row is not a whole number of them, its last eight
// pixels again, overlapping the step before (storing a pixel twice gives
// it the same value, combined or not: AND and OR are idempotent, and a
// whole store is cheaper than a masked one).
template <bool Pairs, bool Down, bool Reversed>
struct WalkedSteps {
  // Held by value, so that they stay in registers: the vector stores of
  // the rows may alias any memory, and would have each step read again
  // whatever it reads through a reference.
  Constants c;
  int n;
  __m256i k, e, kn, en;
  AVX2_INLINE Place operator()(int i) {
    Place s;
    if (i < n / 8) {
      const int w = 8 * i;
      Locate<Pairs, Down, Reversed>(c, k, kn, n - w, &s.base, &s.index, &s.index_last);
      s.at = Reversed ? n - w - 8 : w;
      Advance(c.step, &k, &e);
      if (Pairs) Advance(c.step, &kn, &en);
    } else {
      Locate<Pairs, Down, Reversed>(c, c.kt, c.knt, 8, &s.base, &s.index, &s.index_last);
      s.at = Reversed ? 0 : n - 8;
    }
    return s;
  }
};

// Up to 256 destination pixels' steps worked out once for all the rows of
// a call: a row is then only its loads, permutations and stores, not the
// arithmetic of each step (its window's start out of a vector, its
// indices).
constexpr int kTableSteps = 32;
struct StepTable {
  __m256i index[kTableSteps], index_last[kTableSteps];
  int base[kTableSteps], at[kTableSteps];
  AVX2_INLINE Place operator()(int i) const { return Place{base[i], at[i], index[i], index_last[i]}; }
  AVX2_INLINE void Keep(int i, const Place& s) {
    base[i] = s.base, at[i] = s.at, index[i] = s.index, index_last[i] = s.index_last;
  }
};

// `Count` rows (1 or 2) through `steps` steps. Each step is combined with
// its destination as it loads, and stored one step later: the source
// pixels of an enlargement by a few per cent sit a few pixels behind their
// destination, and a load just behind a store to the same place modulo
// 4 KiB (two surfaces of one size, or a block onto itself) waits for that
// store otherwise. A row's overlapping last step thus also reads its
// destination before the step it overlaps is stored: a load that overlaps
// a store still in flight cannot take its bytes from it, and waits until
// the store is written.
template <bool Pairs, bool MergeOr, RowOp Op, int Count, class Steps>
AVX2_INLINE void Replay(Steps& next, int steps, const uint32_t* const* rows, uint32_t* const* outs) {
  // Kept in registers: stores through the row pointers must not make the
  // pointers themselves be read again.
  const uint32_t* src[Count];
  uint32_t* out[Count];
  for (int r = 0; r < Count; ++r) src[r] = rows[r], out[r] = outs[r];
  __m256i pending[Count] = {}, v[Count];
  int pending_at = 0;
  for (int i = 0; i < steps; ++i) {
    const Place s = next(i);
    for (int r = 0; r < Count; ++r)
      v[r] = Combined<Op>(out[r] + s.at, Pick<Pairs, MergeOr>(src[r] + s.base, s.index, s.index_last));
    if (i > 0)
      for (int r = 0; r < Count; ++r) _mm256_storeu_si256((__m256i*)(out[r] + pending_at), pending[r]);
    for (int r = 0; r < Count; ++r) pending[r] = v[r];
    pending_at = s.at;
  }
  for (int r = 0; r < Count; ++r) _mm256_storeu_si256((__m256i*)(out[r] + pending_at), pending[r]);
}

// Enlarged rows of up to kRowSteps steps (128 pixels), as a block's, each
// whole: the steps are held in registers for all rows, each step is an
// instruction of its own, and a row is then its loads, permutations and
// stores, without a loop over the table and its bookkeeping. A row's
// loads all come before its stores, so that none waits on a store of its
// own row to the same place modulo 4 KiB; and a row's overlapping last
// step reads its destination before the step it overlaps is stored, as
// in Replay. Each row is done before the next is read, and asks for the
// source and destination lines of the row kAheadRows on.
constexpr int kRowSteps = 16, kAheadRows = 6;
static_assert(kRowSteps <= kTableSteps);
template <RowOp Op, int N>
AVX2_INLINE void WholeRowsOf(const StepTable& t, const LineRows& p, const uint32_t* const* rows,
                             uint32_t* const* outs, int count) {
  __m256i index[N];
  ptrdiff_t from[N], at[N];
#pragma GCC unroll 16
  for (int i = 0; i < N; ++i) index[i] = t.index[i], from[i] = t.base[i] - p.lo, at[i] = t.at[i];
  // An enlarged row reads no more source pixels than it writes.
  constexpr int kLines = (N * 8 * 4 + 63) / 64;
  const size_t read = (size_t)(p.hi - p.lo) * 4, written = (size_t)p.width * 4;
  for (int r = 0; r < count; ++r) {
    const uint32_t* s = rows[r];
    uint32_t* o = outs[r];
    if (r + kAheadRows < count) {
      AskForLines<kLines, false>(rows[r + kAheadRows], read);
      AskForLines<kLines, true>(outs[r + kAheadRows], written);
    }
    __m256i v[N];
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i)
      v[i] = Combined<Op>(o + at[i], Pick<false, false>(s + from[i], index[i], index[i]));
#pragma GCC unroll 16
    for (int i = 0; i < N; ++i) _mm256_storeu_si256((__m256i*)(o + at[i]), v[i]);
  }
}

#define LINE_KERNEL_TARGET AVX2
#include "gdi/fast/x86/line_rows_steps.h"
#undef LINE_KERNEL_TARGET

template <bool Pairs, bool Down, bool Reversed, bool MergeOr, RowOp Op>
struct RowList {
  AVX2 static void Run(const LineRows& p, const uint32_t* const* rows, uint32_t* const* outs, int count,
                       bool together) {
    Constants c{{_mm256_set1_epi32(p.q8), _mm256_set1_epi32(p.r8), _mm256_set1_epi32(p.m),
                 _mm256_set1_epi32(p.m - 1)},
                _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7),
                _mm256_set1_epi32(1),
                _mm256_set1_epi32(p.origin),
                _mm256_loadu_si256((const __m256i*)p.k0),
                _mm256_loadu_si256((const __m256i*)p.e0),
                _mm256_loadu_si256((const __m256i*)p.kn0),
                _mm256_loadu_si256((const __m256i*)p.en0),
                _mm256_loadu_si256((const __m256i*)p.kt8),
                _mm256_loadu_si256((const __m256i*)p.knt8),
                p.lo,
                p.hi - (Pairs ? 16 : 8)};
    RunRows<RowList>(p, Walk{c, p.width, c.k0, c.e0, c.kn0, c.en0}, rows, outs, count, together);
  }

  static constexpr int kLanes = 8, kTableSteps = winapi::gdi::kTableSteps;
  using Walk = WalkedSteps<Pairs, Down, Reversed>;
  using Table = StepTable;
  template <int Count, class Steps>
  AVX2_INLINE static void Rows(Steps& steps, int n, const uint32_t* const* rows, uint32_t* const* outs) {
    Replay<Pairs, MergeOr, Op, Count>(steps, n, rows, outs);
  }
  static constexpr int kRowSteps = Pairs ? 0 : winapi::gdi::kRowSteps;
  AVX2_INLINE static void WholeRows(const Table& t, int n, const LineRows& p, const uint32_t* const* rows,
                                    uint32_t* const* outs, int count) {
    if constexpr (!Pairs) winapi::gdi::WholeRows<Op>(t, n, p, rows, outs, count);
  }
  // One masked step.
  AVX2_INLINE static void Short(Walk walk, int n, const uint32_t* row, uint32_t* out) {
    const Place s = walk(0);
    const __m256i keep = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    PutShort<Op>(out, Pick<Pairs, MergeOr>(row + s.base, s.index, s.index_last), keep);
  }
};

}  // namespace

void DrawLineRows(const LineRows& p, const uint32_t* const* rows, uint32_t* const* outs, int count, RowOp op,
                  bool together) {
  if (FastPaths() >= FastLevel::Avx512 && p.hi - p.lo >= (p.enlarging ? 16 : 32))
    return DrawLineRows16(p, rows, outs, count, op, together);
  bool shape[4];
  LineShape(p, shape);
  PickLineRows<RowList>(shape, op)(p, rows, outs, count, together);
}

}  // namespace winapi::gdi
