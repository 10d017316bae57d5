// BitBlt, PatBlt, SetPixel, GetPixel and FillRect over the rectangle
// primitive.
#include "gdi/blit.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gdi/vector.h"

namespace winapi::gdi {

uint32_t* Scratch(ScratchUse use, size_t pixels) {
  static std::vector<uint32_t> buffers[5];
  std::vector<uint32_t>& b = buffers[(int)use];
  if (b.size() < pixels) b.resize(pixels);
  return b.data();
}

namespace {

// A fill value for the operations that set pixels without reading any.
bool ConstantFill(const Rop& rop, uint32_t pattern, uint32_t* value) {
  switch (rop.code) {
    case 0x00: *value = 0; return true;            // BLACKNESS
    case 0xF0: *value = pattern; return true;      // PATCOPY
    case 0xFF: *value = 0xFFFFFFFFu; return true;  // WHITENESS
    default: return false;
  }
}

// Copies of 16 MiB or more, half of a large last-level cache, store
// around the caches: their destination lines would only be fetched
// to be overwritten and then pushed out again by the rest of the call.
// (Virtual machines report cache sizes that cannot be trusted.)
constexpr size_t kStreamingBytes = (size_t)16 << 20;

// (The library's memset of a block that size already does the same.)
inline void StreamRow(uint32_t* d, const uint32_t* s, int n) {
  int i = 0;
  for (; i < n && ((uintptr_t)(d + i) & 15); ++i) d[i] = s[i];
  for (; i + 4 <= n; i += 4) _mm_stream_si128((__m128i*)(d + i), _mm_loadu_si128((const __m128i*)(s + i)));
  for (; i < n; ++i) d[i] = s[i];
}

}  // namespace

void CombineRect(const Surface& dst, const Rect& area, const Surface* src, int sx, int sy,
                 const Rop& rop, uint32_t pattern) {
  int w = area.Width(), h = area.Height();
  if (w <= 0 || h <= 0) return;
  bool same = src && SameSurface(dst, *src);
  bool copy = rop.code == 0xCC;
  if (copy && CopyNarrowRect(dst, area, *src, sx, sy)) return;
  // Whole rows of unpadded surfaces lie end to end: the area is one run of
  // pixels, and so is its source. A copy of it is one memmove, which reads
  // as if the whole source came first; other operations take it as one row
  // when they do not read the destination's own pixels.
  uint32_t value = 0;
  bool fill = !src && ConstantFill(rop, pattern, &value);
  if (copy && !same && (size_t)w * h * 4 >= kStreamingBytes) {
    for (int i = 0; i < h; ++i)
      StreamRow(RowOf(dst, area.top + i) + area.left, RowOf(*src, sy + i) + sx, w);
    _mm_sfence();
    return;
  }
  bool whole_rows = area.left == 0 && w == dst.width && dst.stride == w &&
                    (!src || (sx == 0 && src->width == w && src->stride == w)) &&
                    (long long)w * h <= INT32_MAX;
  if (whole_rows && (copy || !same)) {
    uint32_t* d = RowOf(dst, area.top);
    ApplyRop(rop, d, src ? RowOf(*src, sy) : nullptr, w * h, pattern);
    return;
  }
  if (fill && w <= 16) {
    // Narrow columns (every other column black, the bands' edges) cost a
    // call per row otherwise.
    for (int i = 0; i < h; ++i) {
      uint32_t* d = RowOf(dst, area.top + i) + area.left;
      for (int k = 0; k < w; ++k) d[k] = value;
    }
    return;
  }
  // Going up when the destination lies below the source keeps every row
  // that is still to be read intact.
  bool upward = same && area.top > sy;
  if (copy) {
    // Straight to memmove, not through the operation's row function: a
    // frame of tall strips (DoroDoro) is thousands of these rows.
    for (int i = 0; i < h; ++i) {
      int r = upward ? h - 1 - i : i;
      std::memmove(RowOf(dst, area.top + r) + area.left, RowOf(*src, sy + r) + sx, (size_t)w * 4);
    }
    return;
  }
  // A row combined with an overlapping part of itself goes through a copy
  // of the source first; a plain copy is a memmove and needs no help.
  bool row_overlap = same && area.top == sy && sx < area.left + w && area.left < sx + w && !copy;
  uint32_t* row_copy = row_overlap ? Scratch(ScratchUse::SourceRow, w) : nullptr;
  for (int i = 0; i < h; ++i) {
    int r = upward ? h - 1 - i : i;
    uint32_t* d = RowOf(dst, area.top + r) + area.left;
    const uint32_t* s = src ? RowOf(*src, sy + r) + sx : nullptr;
    if (row_copy) {
      std::memcpy(row_copy, s, (size_t)w * 4);
      s = row_copy;
    }
    ApplyRop(rop, d, s, w, pattern);
  }
}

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
  CombineRect(*dc.surface, area, nullptr, 0, 0, r, pattern);
  return TRUE;
}

}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

BOOL WINAPI PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  DcObject* d = FindDc(dc);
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
  if (r.code == 0xCC && CopyNarrowRect(*d.surface, area, *s.surface, sx, sy)) return TRUE;
  CombineRect(*d.surface, area, s.surface, sx, sy, r, pattern);
  return TRUE;
}

}  // namespace

BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x, int src_y,
                   DWORD rop) {
  DcObject* d = FindDc(dest);
  if (!d) return FALSE;
  // Plain copies, most calls, need neither a pattern nor the operation's
  // entry looked up. A frame of dots is seventy small ones at random
  // places, each waiting on the memory; the processor overlaps the waits
  // of as many calls as its window of instructions in flight holds, so
  // every instruction a call saves lets more of them overlap.
  if (rop == SRCCOPY) {
    DcObject* s = FindDc(src);
    return s ? BlitFrom(*d, *s, x, y, width, height, src_x, src_y, g_rops[0xCC], 0) : FALSE;
  }
  const Rop& r = FindRop(rop);
  if (!RopUsesSource(r.code)) return PatternBlt(*d, d->brush, x, y, width, height, rop);
  DcObject* s = FindDc(src);
  if (!s) return FALSE;
  uint32_t pattern = 0;
  if (RopUsesPattern(r.code) && !BrushPattern(d->brush, &pattern)) return TRUE;
  return BlitFrom(*d, *s, x, y, width, height, src_x, src_y, r, pattern);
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

int WINAPI FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  DcObject* d = FindDc(dc);
  if (!d || !rect || !FindBrush(brush)) return FALSE;
  return PatternBlt(*d, brush, rect->left, rect->top, rect->right - rect->left,
                    rect->bottom - rect->top, PATCOPY);
}
