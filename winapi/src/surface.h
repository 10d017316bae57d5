// The meeting point of winapi's GDI and USER halves: a 32-bit pixel surface
// and the device context that draws on it.
//
// GDI owns the DC and bitmap objects; USER owns each window's surface and
// makes DCs on it for GetDC and BeginPaint, with the clip rectangle that the
// platform would give (the update rectangle while painting).
#pragma once
#include <windows.h>

namespace winapi {

struct SurfaceChanges;  // surface_changes.h

// Pixels are 0xAARRGGBB words, rows from the top, `stride` words apart.
// A window's surface keeps a record of what drawing changed on it since
// the display was last given it; a bitmap's has none.
struct Surface {
  uint32_t* bits = nullptr;
  int width = 0;
  int height = 0;
  int stride = 0;
  SurfaceChanges* changes = nullptr;
  // The program addresses these pixels itself (a DIB section's), reading
  // and writing them without a call.
  bool exposed = false;
};

// Draws what GDI holds back to draw together (gdi/fast/held_calls.h).
// USER and the display backends call it before they hand a window's
// pixels to the display, read a parent's pixels into a new window's
// surface, free a surface, or read, write or replace the screen's picture.
void DrawHeldDrawing();

// The row stride for a surface of `width` pixels whose layout only this
// library sees (a compatible bitmap, a window): rows an odd number of
// 64-byte cache lines apart. Rows a power-of-two multiple of lines apart
// (1920 and 3840 pixels are 120 and 240 lines) fall into a sixteenth of
// the cache's sets or fewer, so a column walked down the screen (one- and
// eight-pixel bands) keeps only a few hundred of its rows' lines and
// fetches every line again for the next column; an odd count spreads the
// rows over every set. Narrow surfaces, which the caches hold whole, keep
// `width`.
inline int SpreadStride(int width) {
  constexpr int kLinePixels = 16;
  if (width < 16 * kLinePixels) return width;
  const int lines = (width + kLinePixels - 1) / kLinePixels;
  return (lines | 1) * kLinePixels;
}

// Every drawing call tells the surface the rectangle it is about to write
// (surface coordinates, already clipped to the surface), before it writes.
void RecordChange(SurfaceChanges& changes, int left, int top, int right, int bottom);
inline void NoteDrawn(const Surface& s, int left, int top, int right, int bottom) {
  if (s.changes && left < right && top < bottom) RecordChange(*s.changes, left, top, right, bottom);
}

// A DC that draws on `surface` (not owned; it must outlive the DC), clipped
// to `clip` in surface coordinates (whole surface when null). The DC starts
// with the platform's default state: black text on opaque white, the
// System font, stretch mode BLACKONWHITE.
HDC CreateSurfaceDC(Surface* surface, const RECT* clip);

// Changes the clip rectangle of a surface DC (null: the whole surface).
void SetSurfaceDCClip(HDC dc, const RECT* clip);

// Releases a DC made by CreateSurfaceDC; the surface stays.
void DeleteSurfaceDC(HDC dc);

// The surface that `dc` draws on now (its selected bitmap for a memory DC),
// or null.
Surface* SurfaceOfDC(HDC dc);

}  // namespace winapi
