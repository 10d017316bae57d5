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

// How far the tuned paths go, set once from QUIBEX_FAST_PATHS: "off" leaves
// every call to the reference path; "portable" takes the tuned paths with
// no processor kernel; "avx2" adds the kernels of up to AVX2 (and the
// SSE2 streaming copies); "avx512" all of them. Unset, or any other value:
// all that the processor has. A level above the processor's is cut to it,
// so that tests may ask for each level on any machine.
enum class FastLevel { Off, Portable, Avx2, Avx512 };
extern FastLevel g_fast_level;
inline FastLevel FastPaths() { return g_fast_level; }
inline bool FastPathsOn() { return g_fast_level != FastLevel::Off; }
// For tests that draw the same calls through both paths in one process:
// off, or back to the level of the environment.
void SetFastPaths(bool on);

// CombineRect (blit.h), tuned: false, with nothing done, for a call it has
// no plan for: rows of an operation other than a copy or a constant fill,
// in an area no whole-row run covers, that read no overlapping row.
bool FastCombineRect(const Surface& dst, const Rect& area, const Surface* src, int sx, int sy,
                     const Rop& rop, uint32_t pattern);

// The pixel an operation that reads no pixel sets (BLACKNESS, PATCOPY,
// WHITENESS); false for every other operation.
bool ConstantFill(const Rop& rop, uint32_t pattern, uint32_t* value);

// Holds BitBlt's or PatBlt's call with the calls held already, drawing
// those first when it cannot join them (held_calls.h); false, with nothing
// done or drawn, for a call that is not held.
bool HoldCall(const Surface& dst, const Rect& area, const Surface* src, int sx, int sy, const Rop& rop,
                uint32_t pattern);

// StretchBlt past the API layer, tuned: false, with nothing done, for a
// call that no row of its table of paths fits (stretch_tables.cpp).
bool FastStretch(const StretchCall& call);

// The names of the stretch table's rows, in order, and the one that took
// the last call FastStretch did (null when it declined); for tests that
// check each row is reached.
int StretchPathCount();
const char* StretchPathName(int row);
const char* LastStretchPath();

}  // namespace winapi::gdi
