// The processor's own kernels (fast/x86/), each looked up once at run
// time by what the processor has. Without them (another processor, or
// QUIBEX_PORTABLE) kernels_none.cpp stands in: no kernel is available, and
// every call below does the plain thing. Each kernel is taken only up to
// the level of FastPaths() (fast.h).
#pragma once
#include <cstdint>

#include "gdi/clip.h"
#include "gdi/fast/fast.h"

namespace winapi::gdi {

// The highest level the processor's kernels reach: Portable without any,
// Avx2 for the line kernels of eight pixels a step, Avx512 for those of
// sixteen (line_rows.h).
FastLevel ProcessorLevel();
inline bool LineRowsAvailable() { return FastPaths() >= FastLevel::Avx2; }

// A row copy between rows that do not overlap.
void CopyRowApart(uint32_t* d, const uint32_t* s, int n);

// Copies at least this large (half of a large last-level cache) would only
// fetch their destination lines to overwrite them and push the rest of the
// call out of the cache.
constexpr size_t kStreamingBytes = (size_t)16 << 20;

// Copies `area` from (sx, sy) of another surface with stores that go
// around the caches, for copies too large for the cache to hold; false,
// with nothing done, without such stores.
bool CopyRectStreaming(const Surface& dst, const Rect& area, const Surface& src, int sx, int sy);

// A row of `n` pixels copied with such stores, a cache line each, for
// processors of the AVX-512 level (fast/x86/stream_copy_avx512.cpp).
void StreamRowLines(uint32_t* d, const uint32_t* s, int n);

// How far ahead of its loads, in pixels, a streaming copy asks for its
// source: a copy that waits on memory reads its lines only as fast as the
// processor's own prefetching runs ahead within a page, and a row of a
// large surface is several pages. About a row of 3840 pixels on; any
// distance from a row to four rows did as well.
constexpr int kStreamAhead = 4096;

}  // namespace winapi::gdi
