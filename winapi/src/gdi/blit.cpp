// BitBlt, PatBlt, SetPixel, GetPixel and FillRect over the rectangle
// primitive.
#include "gdi/blit.h"

#include <cstdint>

#include "gdi/fast/fast.h"
#include "gdi/grow_buffer.h"
#include "gdi/reference.h"

namespace winapi::gdi {

void CombineRect(const Surface& dst, const Rect& area, const Surface* src, int sx, int sy,
                 const Rop& rop, uint32_t pattern) {
  if (FastPathsOn() && FastCombineRect(dst, area, src, sx, sy, rop, pattern)) return;
  ReferenceCombineRect(dst, area, src, sx, sy, rop, pattern);
}

namespace {

// CombineRect for BitBlt's and PatBlt's whole call, which may join the
// calls held back to be drawn together (fast/held_calls.h); anything else
// draws what is held first. Inline, as the rest of a small call's path: a
// frame of dots overlaps the waits of as many calls as the processor's
// window of instructions holds.
__attribute__((always_inline)) inline void HoldOrCombineRect(const Surface& dst, const Rect& area,
                                                             const Surface* src, int sx, int sy, const Rop& rop,
                                                             uint32_t pattern) {
  if (FastPathsOn() && MayHold(area.Width(), area.Height()) && HoldCall(dst, area, src, sx, sy, rop, pattern))
    return;
  DrawHeldCallsNow();
  CombineRect(dst, area, src, sx, sy, rop, pattern);
}

}  // namespace

bool BrushPattern(HBRUSH brush, uint32_t* pattern) {
  BrushObject* b = FindBrush(brush);
  if (!b || b->null) return false;
  *pattern = b->pixel;
  return true;
}

BOOL PatternBlt(DcObject& dc, HBRUSH brush, int x, int y, int width, int height, DWORD rop) {
  const Rop& r = FindRop(rop);
  if (RopUsesSource(r.code)) return FALSE;
  uint32_t pattern = 0;
  if (RopUsesPattern(r.code) && !BrushPattern(brush, &pattern)) return TRUE;
  Rect area = Intersect(RectOfExtent(x, y, width, height), DrawableRect(dc));
  NoteDrawn(*dc.surface, area);
  HoldOrCombineRect(*dc.surface, area, nullptr, 0, 0, r, pattern);
  return TRUE;
}

bool BeginSourceBlt(DcObject& dst, HDC src, DWORD rop, int x, int y, int width, int height, SourceBlt* call,
                    BOOL* result) {
  const Rop& r = FindRop(rop);
  call->rop = &r;
  call->pattern = 0;
  call->src = nullptr;
  if (!RopUsesSource(r.code)) {
    *result = PatternBlt(dst, dst.brush, x, y, width, height, rop);
  } else if (!(call->src = FindDcToDraw(src))) {
    *result = FALSE;
  } else if (RopUsesPattern(r.code) && !BrushPattern(dst.brush, &call->pattern)) {
    *result = TRUE;
  } else {
    return true;
  }
  return false;
}

}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  DcObject* d = FindDcToDraw(dc);
  return d ? PatternBlt(*d, d->brush, x, y, width, height, rop) : FALSE;
}

namespace {

// Both rectangles have the same extent, so one offset maps either onto the
// other; source pixels outside the source surface leave their destination
// pixels as they are.
__attribute__((always_inline)) inline BOOL BlitFrom(DcObject& d, DcObject& s, int x, int y, int width,
                                                    int height, int src_x, int src_y, const Rop& r,
                                                    uint32_t pattern) {
  const long long dx = (long long)src_x - x, dy = (long long)src_y - y;
  Rect area;
  if (!BlitArea(x, y, width, height, DrawableRect(d), SurfaceRect(*s.surface), dx, dy, &area)) return TRUE;
  const int sx = (int)(area.left + dx), sy = (int)(area.top + dy);
  NoteDrawn(*d.surface, area);
  HoldOrCombineRect(*d.surface, area, s.surface, sx, sy, r, pattern);
  return TRUE;
}

}  // namespace

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                   DWORD rop) {
  DcObject* d = FindDcToDraw(dest);
  if (!d) return FALSE;
  // Plain copies, most calls, need neither a pattern nor the operation's
  // entry looked up. A frame of dots is seventy small ones at random
  // places, each waiting on the memory; the processor overlaps the waits
  // of as many calls as its window of instructions in flight holds, so
  // every instruction a call saves lets more of them overlap.
  if (rop == SRCCOPY) {
    DcObject* s = FindDcToDraw(src);
    return s ? BlitFrom(*d, *s, x, y, width, height, src_x, src_y, g_rops[0xCC], 0) : FALSE;
  }
  SourceBlt call;
  BOOL result;
  if (!BeginSourceBlt(*d, src, rop, x, y, width, height, &call, &result)) return result;
  return BlitFrom(*d, *call.src, x, y, width, height, src_x, src_y, *call.rop, call.pattern);
}

COLORREF WINAPI SetPixel(HDC dc, int x, int y, COLORREF colour) {
  DcObject* d = FindDc(dc);
  if (!d) return CLR_INVALID;
  uint32_t pixel = PixelOfColour(colour);
  Rect area = DrawableRect(*d);
  if (x >= area.left && x < area.right && y >= area.top && y < area.bottom) {
    NoteDrawn(*d->surface, x, y, x + 1, y + 1);
    RowOf(*d->surface, y)[x] = pixel;
  }
  // The colour the pixel gets is reported whether or not it was inside.
  return ColourOfPixel(pixel);
}

COLORREF WINAPI GetPixel(HDC dc, int x, int y) {
  DcObject* d = FindDc(dc);
  if (!d) return CLR_INVALID;
  Rect area = DrawableRect(*d);
  if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return CLR_INVALID;
  return ColourOfPixel(RowOf(*d->surface, y)[x]);
}

BOOL WINAPI GdiFlush() {
  DrawHeldCallsNow();
  return TRUE;
}

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DcObject* d = FindDc(dc);
  if (!d || !rect || !FindBrush(brush)) return FALSE;
  return PatternBlt(*d, brush, rect->left, rect->top, rect->right - rect->left,
                    rect->bottom - rect->top, PATCOPY);
}
