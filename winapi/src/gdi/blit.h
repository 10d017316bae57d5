// The rectangle primitives under BitBlt, PatBlt, StretchBlt and FillRect.
#pragma once
#include "gdi/clip.h"
#include "gdi/rop.h"

namespace winapi::gdi {

// Combines the w x h source pixels at (sx, sy) into `area` of the
// destination, rows in the order that reads each source row before it is
// overwritten when both are the same surface (as if the whole source were
// read first). `area` lies inside the destination and the source rectangle
// inside the source surface. `src` is null for operations without a source.
// The tuned path (fast/) when it has a plan, the reference path otherwise.
void CombineRect(const Surface& dst, const Rect& area, const Surface* src, int sx, int sy,
                 const Rop& rop, uint32_t pattern);

// A brush as a pattern pixel; false for the null brush, which paints
// nothing.
bool BrushPattern(HBRUSH brush, uint32_t* pattern);

// An operation without a source over a call's rectangle, clipped; what
// PatBlt, and BitBlt and StretchBlt with such operations, do.
BOOL PatternBlt(DcObject& dc, HBRUSH brush, int x, int y, int width, int height, DWORD rop);

// What BitBlt and StretchBlt do first, onto the DC `dst`: the operation's
// entry, the source DC and the brush's pattern. False, with *result, when
// the call ends there: an operation without a source is PatternBlt over
// the rectangle, a source that is no DC fails, and an operation that uses
// the pattern draws nothing with the null brush.
struct SourceBlt {
  DcObject* src;
  const Rop* rop;
  uint32_t pattern;
};
bool BeginSourceBlt(DcObject& dst, HDC src, DWORD rop, int x, int y, int width, int height, SourceBlt* call,
                    BOOL* result);

inline bool SameSurface(const Surface& a, const Surface& b) { return a.bits == b.bits; }

}  // namespace winapi::gdi
