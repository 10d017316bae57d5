// Rows copied with stores that go around the caches, a whole cache line a
// store with AVX-512: each line of the destination is written in one
// piece, which the processor sends to memory as it is, where four 16-byte
// stores of a line reach memory more slowly. The source is asked for
// kStreamAhead pixels on (stream_copy_sse2.cpp).
#include <immintrin.h>

#include <cstdint>

#include "gdi/fast/kernels.h"

namespace winapi::gdi {

__attribute__((target("avx512f"))) void StreamRowLines(uint32_t* d, const uint32_t* s, int n) {
  int i = 0;
  for (; i < n && ((uintptr_t)(d + i) & 63); ++i) d[i] = s[i];
  for (; i + 16 <= n; i += 16) {
    _mm_prefetch((const char*)(s + i + kStreamAhead), _MM_HINT_T0);
    _mm512_stream_si512((__m512i*)(d + i), _mm512_loadu_si512(s + i));
  }
  for (; i < n; ++i) d[i] = s[i];
}

}  // namespace winapi::gdi
