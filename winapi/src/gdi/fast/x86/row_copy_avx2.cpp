// Row copies between rows that do not overlap, eight pixels a step with
// AVX2 for the rows of a few dozen to a few hundred pixels that blocks are
// made of: each step's load just before its store, and the last eight
// again as one whole step overlapping the one before. Longer rows go to
// memcpy.
#include <immintrin.h>

#include <cstring>

#include "gdi/fast/kernels.h"

namespace winapi::gdi {
namespace {

constexpr int kMediumRow = 256;

__attribute__((target("avx2"))) void CopyEights(uint32_t* d, const uint32_t* s, int n) {
  int i = 0;
  for (; i + 8 <= n; i += 8) _mm256_storeu_si256((__m256i*)(d + i), _mm256_loadu_si256((const __m256i*)(s + i)));
  if (i < n) _mm256_storeu_si256((__m256i*)(d + n - 8), _mm256_loadu_si256((const __m256i*)(s + n - 8)));
}

}  // namespace

void CopyRowApart(uint32_t* d, const uint32_t* s, int n) {
  if (FastPaths() >= FastLevel::Avx2 && n >= 8 && n <= kMediumRow) return CopyEights(d, s, n);
  std::memcpy(d, s, (size_t)n * 4);
}

}  // namespace winapi::gdi
