// The tuned paths of the rectangle primitives. Each entry either does the
// whole call, with exactly the pixels the reference path (reference.h)
// gives, or declines it, touching nothing, and the reference does it. The
// portable tuned paths live in this folder; the kernels for particular
// processors in fast/x86/ (kernels.h), compiled only for x86 and left out
// altogether with QUIBEX_PORTABLE.
#pragma once
#include <cstdint>

#include "gdi/clip.h"
#include "gdi/rop.h"
#include "gdi/stretch.h"

namespace winapi::gdi {

// The tuned paths' working buffers (scratch.h).
enum class FastScratch { SourceRow, StretchOut, StretchRows, StretchBlocks, StretchSource, Count };

// Whether the tuned paths are taken at all: yes, unless QUIBEX_FAST_PATHS=off
// is in the environment, which leaves every call to the reference path.
extern bool g_fast_paths;
inline bool FastPathsOn() { return g_fast_paths; }
// For tests that draw the same calls through both paths in one process.
void SetFastPaths(bool on);

// CombineRect (blit.h), tuned: false, with nothing done, for a call it has
// no plan for: rows of an operation other than a copy or a constant fill,
// in an area no whole-row run covers, that read no overlapping row.
bool FastCombineRect(const Surface& dst, const Rect& area, const Surface* src, int sx, int sy,
                     const Rop& rop, uint32_t pattern);

// StretchBlt past the API layer, tuned: false, with nothing done, for a
// call it has no plan for. Its row plans cover every call; within it the
// line kernels, when the processor has them, take the calls mapped as a
// line, and the span tables the rest (stretch_tables.cpp).
bool FastStretch(const StretchCall& call);

}  // namespace winapi::gdi
