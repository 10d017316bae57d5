// The processor's own kernels (fast/x86/), each looked up once at run
// time by what the processor has. Without them (another processor, or
// QUIBEX_PORTABLE) kernels_none.cpp stands in: no kernel is available, and
// every call below does the plain thing. QUIBEX_STRETCH_ISA in the
// environment caps the choice ("portable": none, "avx2": at most AVX2), so
// that tests run every path on any machine that has it.
#pragma once
#include <cstdint>

#include "gdi/clip.h"

namespace winapi::gdi {

// The widest line kernel the processor has: 0 (none), 1 (AVX2, eight
// pixels a step) or 2 (AVX-512, sixteen); see line_rows.h.
int LineRowsLevel();
inline bool LineRowsAvailable() { return LineRowsLevel() > 0; }

// A row copy between rows that do not overlap.
void CopyRowApart(uint32_t* d, const uint32_t* s, int n);

// Copies `area` from (sx, sy) of another surface with stores that go
// around the caches, for copies too large for the cache to hold; false,
// with nothing done, without such stores.
bool CopyRectStreaming(const Surface& dst, const Rect& area, const Surface& src, int sx, int sy);

}  // namespace winapi::gdi
