// Copies that store around the caches, with SSE2 (which every x86-64
// processor has; a 32-bit one is asked).
#include <emmintrin.h>

#include <cstdint>

#include "gdi/fast/kernels.h"

namespace winapi::gdi {
namespace {

// Aligned streaming stores from unaligned loads, the source asked for
// kStreamAhead pixels on (kernels.h); the ends one by one.
__attribute__((target("sse2"))) void StreamRow(uint32_t* d, const uint32_t* s, int n) {
  int i = 0;
  for (; i < n && ((uintptr_t)(d + i) & 15); ++i) d[i] = s[i];
  for (; i + 4 <= n; i += 4) {
    // One request a line.
    if (((uintptr_t)(d + i) & 63) == 0) _mm_prefetch((const char*)(s + i + kStreamAhead), _MM_HINT_T0);
    _mm_stream_si128((__m128i*)(d + i), _mm_loadu_si128((const __m128i*)(s + i)));
  }
  for (; i < n; ++i) d[i] = s[i];
}

}  // namespace

__attribute__((target("sse2"))) bool CopyRectStreaming(const Surface& dst, const Rect& area,
                                                        const Surface& src, int sx, int sy) {
  // Any processor of the AVX2 level has SSE2.
  if (FastPaths() < FastLevel::Avx2) return false;
  void (*row)(uint32_t*, const uint32_t*, int) = FastPaths() >= FastLevel::Avx512 ? StreamRowLines : StreamRow;
  for (int i = 0; i < area.Height(); ++i) row(RowOf(dst, area.top + i) + area.left, RowOf(src, sy + i) + sx, area.Width());
  // Streaming stores are weakly ordered: fence them before anything else
  // reads the destination.
  _mm_sfence();
  return true;
}

}  // namespace winapi::gdi
