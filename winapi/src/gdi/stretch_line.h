// Stretched rows straight from an axis's line (AxisLine), eight
// destination pixels a step: their source pixels lie within 8 (enlarging)
// or 16 (merging pairs) consecutive source pixels, so each step is one or
// two loads and a permutation, where a gather would be a load per pixel.
// It needs AVX2, looked up once at run time; without it the span tables
// of stretch.cpp do the same work.
#pragma once
#include <cstdint>

#include "gdi/stretch.h"

namespace winapi::gdi {

// False when the processor lacks AVX2, or when QUIBEX_PORTABLE_STRETCH is
// set in the environment (the tests run the span tables that way too).
bool LineRowsAvailable();

// One call's row shape, worked out once: the line's walk at its first
// eight indices, and its step of eight.
struct LineRows {
  int32_t k0[8], e0[8];    // k and the remainder at walk indices 0..7
  int32_t kn0[8], en0[8];  // the same at 1..8: where each group ends
  int32_t kt[8], et[8], knt[8], ent[8];  // the same for the last eight
                                         // indices, when there are eight
  int32_t q8, r8, m;
  int32_t origin, lo, hi;
  int32_t width;  // destination pixels per row
  bool enlarging, reversed, down, merge_or;
};

void PrepareLineRows(const AxisLine& line, int width, bool merge_or, LineRows* rows);

// How a stretched row meets its destination row: a copy, SRCAND or
// SRCPAINT.
enum class RowOp { Copy, And, Or };

// Draws `count` destination rows outs[i], each from the source row rows[i]
// given by its pixel at coordinate `lo` (the source rows hold [lo, hi)).
// `together`: no row reads what another writes, so two rows may share a
// pass; otherwise each row is done before the next is read.
void DrawLineRows(const LineRows& plan, const uint32_t* const* rows, uint32_t* const* outs, int count, RowOp op,
                  bool together);

}  // namespace winapi::gdi
