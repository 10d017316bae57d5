// Stretched rows straight from an axis's line (AxisLine), eight (AVX2) or
// sixteen (AVX-512) destination pixels a step: their source pixels lie
// within as many (enlarging) or twice as many (merging pairs) consecutive
// source pixels, so each step is one or two loads and a permutation, where
// a gather would be a load per pixel. The kernels are in fast/x86/ and
// taken only when LineRowsAvailable() (kernels.h); without them no axis is
// mapped as a line, and the span tables do the same work.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gdi/fast/axis_line.h"

namespace winapi::gdi {

// One call's row shape, worked out once: the line's walk at its first
// sixteen indices, at its last eight and sixteen, and its steps.
struct LineRows {
  int32_t k0[16], e0[16];    // k and the remainder at walk indices 0..15
  int32_t kn0[16], en0[16];  // the same at 1..16: where each group ends
  int32_t kt8[8], knt8[8];   // k at the last eight indices and one on,
  int32_t kt16[16], knt16[16];  // and at the last sixteen, when there are
  int32_t q8, r8, q16, r16;
  // The walk above is that of this line and width; m 0 before the first.
  int32_t a = 0, b = 0, m = 0, j0 = 0;
  int32_t width = 0;  // destination pixels per row
  int32_t origin, lo, hi;
  bool enlarging, reversed, down, merge_or;
};

// The walk depends on the line's a, b, m and j0 and the width alone, not
// on where the line lies: a call of the same shape as the one before
// (blocks enlarged by the same ratio at different places) keeps it, and
// only the rest is set.
void PrepareLineRows(const AxisLine& line, int width, bool merge_or, LineRows* rows);

// Asks for the cache lines of `bytes` bytes from `at` ahead of their use,
// to be read or to be written, where `bytes` is at most 64 * Lines: a line
// every 64 bytes and the one of the last byte, with no loop. Rows a
// screen's width apart are each a page of their own to the processor's
// prefetching, which a row of a few lines does not start: a block's rows
// wait on every line otherwise.
template <int Lines, bool Writing>
inline void AskForLines(const void* at, size_t bytes) {
  const uintptr_t from = (uintptr_t)at;
#pragma GCC unroll 16
  for (int k = 0; k < Lines; ++k) __builtin_prefetch((const void*)(from + 64 * k), Writing);
  __builtin_prefetch((const void*)(from + bytes - 1), Writing);
}

// How a stretched row meets its destination row: a copy, SRCAND or
// SRCPAINT.
enum class RowOp { Copy, And, Or };

// Draws `count` destination rows outs[i], each from the source row rows[i]
// given by its pixel at coordinate `lo` (the source rows hold [lo, hi)).
// `together`: no row reads what another writes, so two rows may share a
// pass; otherwise each row is done before the next is read.
void DrawLineRows(const LineRows& plan, const uint32_t* const* rows, uint32_t* const* outs, int count, RowOp op,
                  bool together);

using LineRowsFn = void (*)(const LineRows& plan, const uint32_t* const* rows, uint32_t* const* outs, int count,
                           bool together);

// The instance of a kernel, Kernel<Pairs, Down, Reversed, MergeOr, Op>::Run,
// for a call's shape: each choice is a template argument, so that the
// steps have no branch on it.
template <template <bool, bool, bool, bool, RowOp> class Kernel, bool... Chosen>
LineRowsFn PickLineRows(const bool (&shape)[4], RowOp op) {
  if constexpr (sizeof...(Chosen) == 4) {
    return op == RowOp::And  ? Kernel<Chosen..., RowOp::And>::Run
           : op == RowOp::Or ? Kernel<Chosen..., RowOp::Or>::Run
                             : Kernel<Chosen..., RowOp::Copy>::Run;
  } else {
    return shape[sizeof...(Chosen)] ? PickLineRows<Kernel, Chosen..., true>(shape, op)
                                    : PickLineRows<Kernel, Chosen..., false>(shape, op);
  }
}

// Pairs, Down, Reversed, MergeOr for a plan (enlarging takes one pixel per
// destination pixel, whatever the mode).
inline void LineShape(const LineRows& p, bool (&shape)[4]) {
  shape[0] = !p.enlarging, shape[1] = p.down, shape[2] = p.reversed, shape[3] = !p.enlarging && p.merge_or;
}

// The same sixteen pixels a step, for rows that read at least 16
// (enlarging) or 32 (merging) source pixels; line_rows_avx512.cpp.
void DrawLineRows16(const LineRows& plan, const uint32_t* const* rows, uint32_t* const* outs, int count,
                    RowOp op, bool together);

}  // namespace winapi::gdi
