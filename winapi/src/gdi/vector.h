// Pixels four at a time, through the compiler's vector types: the default
// optimisation level does not vectorise loops of unknown length, and the
// frame path's rows are long.
#pragma once
#include <cstdint>
#include <cstring>

namespace winapi::gdi {

typedef uint32_t Pixels4 __attribute__((vector_size(16)));

inline Pixels4 Load4(const uint32_t* p) {
  Pixels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void Store4(uint32_t* p, Pixels4 v) { std::memcpy(p, &v, sizeof v); }

// dst[i] = f(dst[i], src[i], pattern) for a formula f written once for
// single pixels and for Pixels4; without a source, S reads as 0.
template <class F>
inline void MapRow(uint32_t* dst, const uint32_t* src, int n, uint32_t pattern, F f) {
  int i = 0;
  Pixels4 p4 = {pattern, pattern, pattern, pattern}, zero = {0, 0, 0, 0};
  if (src) {
    for (; i + 8 <= n; i += 8) {
      Pixels4 a = f(Load4(dst + i), Load4(src + i), p4);
      Pixels4 b = f(Load4(dst + i + 4), Load4(src + i + 4), p4);
      Store4(dst + i, a), Store4(dst + i + 4, b);
    }
    for (; i < n; ++i) dst[i] = f(dst[i], src[i], pattern);
  } else {
    for (; i + 8 <= n; i += 8) {
      Pixels4 a = f(Load4(dst + i), zero, p4);
      Pixels4 b = f(Load4(dst + i + 4), zero, p4);
      Store4(dst + i, a), Store4(dst + i + 4, b);
    }
    for (; i < n; ++i) dst[i] = f(dst[i], 0u, pattern);
  }
}

// out[i] = f(a[i], b[i]).
template <class F>
inline void MapRows(uint32_t* out, const uint32_t* a, const uint32_t* b, int n, F f) {
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    Pixels4 x = f(Load4(a + i), Load4(b + i)), y = f(Load4(a + i + 4), Load4(b + i + 4));
    Store4(out + i, x), Store4(out + i + 4, y);
  }
  for (; i < n; ++i) out[i] = f(a[i], b[i]);
}

// out[i] = f(src[2i], src[2i + 1]) for a formula f written once for single
// pixels and for Pixels4.
template <class F>
inline void MapPairs(uint32_t* out, const uint32_t* src, int n, F f) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Pixels4 a = Load4(src + 2 * i), b = Load4(src + 2 * i + 4);
    Pixels4 even = {a[0], a[2], b[0], b[2]}, odd = {a[1], a[3], b[1], b[3]};
    Store4(out + i, f(even, odd));
  }
  for (; i < n; ++i) out[i] = f(src[2 * i], src[2 * i + 1]);
}

// out[i] = f of the 2 x 2 block src0[2i], src0[2i + 1], src1[2i], src1[2i + 1],
// for a formula f that is associative and commutative (AND, OR).
template <class F>
inline void MapQuads(uint32_t* out, const uint32_t* src0, const uint32_t* src1, int n, F f) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Pixels4 a = f(Load4(src0 + 2 * i), Load4(src1 + 2 * i));
    Pixels4 b = f(Load4(src0 + 2 * i + 4), Load4(src1 + 2 * i + 4));
    Pixels4 even = {a[0], a[2], b[0], b[2]}, odd = {a[1], a[3], b[1], b[3]};
    Store4(out + i, f(even, odd));
  }
  for (; i < n; ++i) out[i] = f(f(src0[2 * i], src1[2 * i]), f(src0[2 * i + 1], src1[2 * i + 1]));
}

// `rows` copies of `n` pixels, at most 16, each row `d_step` and `s_step`
// pixels after the one before (negative to go up). Each row loads before
// it stores, so that it may overlap as a memmove may; a library call costs
// more than the copy. The width is looked at once, not per row: the
// squares of a frame of dots come in random widths, and a branch per row
// that goes another way every call costs more than the row. Each row is
// as few loads and stores as its width allows (two overlapping ones at
// most, up to eight pixels).
inline void CopyShortRows(uint32_t* d, ptrdiff_t d_step, const uint32_t* s, ptrdiff_t s_step, int n, int rows) {
  if (n > 8) {
    for (int i = 0; i < rows; ++i, d += d_step, s += s_step) {
      Pixels4 a = Load4(s), b = Load4(s + 4), c = Load4(s + n - 8), e = Load4(s + n - 4);
      Store4(d, a), Store4(d + 4, b), Store4(d + n - 8, c), Store4(d + n - 4, e);
    }
  } else if (n >= 4) {
    for (int i = 0; i < rows; ++i, d += d_step, s += s_step) {
      Pixels4 a = Load4(s), b = Load4(s + n - 4);
      Store4(d, a), Store4(d + n - 4, b);
    }
  } else if (n >= 2) {
    for (int i = 0; i < rows; ++i, d += d_step, s += s_step) {
      uint64_t a, b;
      std::memcpy(&a, s, 8), std::memcpy(&b, s + n - 2, 8);
      std::memcpy(d, &a, 8), std::memcpy(d + n - 2, &b, 8);
    }
  } else {
    for (int i = 0; i < rows; ++i, d += d_step, s += s_step) *d = *s;
  }
}

inline void CopyShortRow(uint32_t* d, const uint32_t* s, int n) { CopyShortRows(d, 0, s, 0, n, 1); }

// `rows` rows of `n` pixels set to `value`, `step` pixels apart: narrow
// columns inline rather than a call per row.
inline void FillShortRows(uint32_t* d, ptrdiff_t step, uint32_t value, int n, int rows) {
  for (int i = 0; i < rows; ++i, d += step)
    for (int k = 0; k < n; ++k) d[k] = value;
}

}  // namespace winapi::gdi
