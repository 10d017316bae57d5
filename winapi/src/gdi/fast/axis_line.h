// An axis of a StretchBlt call mapped as the line it is, for the line
// kernels (line_rows.h), instead of as a table of spans; and the walk of
// the spans themselves, four indices a step.
#pragma once
#include "gdi/stretch.h"

namespace winapi::gdi {

// Walk index w (0 .. end - begin - 1) has the source indices [k(w), k(w +
// 1)) when reducing and k(w) alone when enlarging, where k(w) = floor((a
// (j0 + w) + b) / m); index k is source coordinate origin + k, or origin -
// k when the source reaches back (`down`). Walk index w is destination
// pixel begin + w, or end - 1 - w when the destination extent is negative
// (`reversed`). The row reads source coordinates [lo, hi) and no others.
struct AxisLine {
  bool enlarging, reversed, down;
  int a, b, m;  // small enough for 32-bit steps: m < 2^29
  int j0;
  int origin;
  int lo, hi;
};

// Which calls may be mapped as a line: none, those that enlarge, those
// that enlarge or merge groups of one or two pixels but not exact halves
// (which have a pass of their own when both axes halve), or all of these.
enum class LineUse { None, Enlarging, EnlargingOrPairs, AnyPairs };

// The line of an axis's reach when the call reads inside its source
// surface, suits `use` and reads a row of at least 8 (enlarging) or 16
// (merging) source pixels; false otherwise.
bool MapAsLine(const AxisReach& reach, int src_size, LineUse use, AxisLine* line);

// WalkLine (stretch.h), four indices a step by quotient and remainder.
void WalkLineFour(long long a, long long b, long long m, int j0, int n, SourceSpan* out);

}  // namespace winapi::gdi
