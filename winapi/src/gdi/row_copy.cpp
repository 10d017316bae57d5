#include "gdi/blit.h"

#include <immintrin.h>

#include <cstring>

#include "gdi/stretch_line.h"

namespace winapi::gdi {
namespace {

constexpr int kMediumRow = 256;

// Eight pixels a step, each step's load just before its store, and the
// last eight again as one whole step overlapping the one before. For the
// rows of a few dozen to a few hundred pixels that small blocks are made
// of, the library's memcpy loads up to eight vectors before it stores any,
// and took up to 40 % longer here.
__attribute__((target("avx2"))) void CopyEights(uint32_t* d, const uint32_t* s, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) _mm256_storeu_si256((__m256i*)(d + i), _mm256_loadu_si256((const __m256i*)(s + i)));
  if (i < n) _mm256_storeu_si256((__m256i*)(d + n - 8), _mm256_loadu_si256((const __m256i*)(s + n - 8)));
}

}  // namespace

void CopyRowApart(uint32_t* d, const uint32_t* s, int n) {
  // The stretch kernels' look-up: the same instruction set, and the same
  // cap, so that the tests' portable run takes memcpy here too.
  static const bool avx2 = LineRowsLevel() >= 1;
  if (avx2 && n >= 8 && n <= kMediumRow) return CopyEights(d, s, n);
  std::memcpy(d, s, (size_t)n * 4);
}

}  // namespace winapi::gdi
