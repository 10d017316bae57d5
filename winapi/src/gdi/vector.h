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

}  // namespace winapi::gdi
