// Copies, combines and fills held back and drawn together, a band of rows
// at a time across all of them.
//
// A frame that walks the screen in columns (a pixel wide every other
// column, eight pixels wide onto the window) would otherwise draw each
// column down the whole screen before the next: every row a line of its
// own, more lines than the first-level cache holds, so each column misses
// on lines the one before it had just fetched, and at large sizes every
// row is a page of its own to the processor's prefetching. A frame of
// whole-surface combines (several shifted copies ORed into the work
// picture) reads the work picture back from memory for each one once the
// surfaces no longer fit the last-level cache. Drawn a band of rows at a
// time, each band's lines are still in the cache for the next call.
//
// What is held: BitBlt's and PatBlt's calls that copy, AND or OR from
// another surface, or set a constant pixel, over a tall narrow column or a
// large area, among at most kMaxHeldSurfaces surfaces. A call's band is
// drawn only after the bands of the calls before it that it must follow:
// a call that reads rows of a surface an earlier call writes, or writes
// rows an earlier call reads or writes, comes `lag` steps behind them,
// enough for the rows it reaches above or below its own band; calls of
// one step are drawn in their order. So every pixel is read and written
// as the calls in turn read and write it. Surfaces whose pixels the program
// addresses itself (DIB sections) are never held.
//
// Whatever else reads or writes pixels draws what is held first: every
// other DC or bitmap lookup (FindDc, FindBitmap), deleting an object,
// GdiFlush, and on USER's side presenting a window, making its surface and
// freeing it.
#pragma once
#include <cstdint>

#include "surface.h"

namespace winapi::gdi {

struct Rop;  // rop.h

constexpr int kMaxHeldCalls = 4096, kMaxHeldSurfaces = 4;
// A column: at most kColumnWidth pixels across, at least kColumnHeight
// rows. Other calls are held from kHeldPixels pixels on (512 x 512).
constexpr int kColumnWidth = 16, kColumnHeight = 64;
constexpr long long kHeldPixels = 512 * 512;

// False for a call too small to be held whatever it does, in two
// comparisons: a frame of small squares waits on memory, and overlaps the
// waits of as many calls as the processor's window of instructions holds.
__attribute__((always_inline)) inline bool MayHold(int width, int height) {
  return height >= kColumnHeight || width >= kHeldPixels / kColumnHeight;
}

struct HeldCall {
  int left, top, right, bottom;  // the destination area
  int src_left, src_top;         // calls with a source only
  const Rop* rop;
  uint32_t pattern;
  int lag;           // steps behind the first band's
  uint8_t dst, src;  // indices into `surfaces`; src kNoHeldSurface without one
  bool stream;       // drawn with stores around the caches (DrawHeldCalls)
};
constexpr uint8_t kNoHeldSurface = 0xFF;

struct HeldSurface {
  Surface surface;
  int writer_lag;  // the largest lag of a held call writing it, -1 for none
  int reader_lag;  // the least lag a call writing it may take, after every held read
};

struct HeldCalls {
  int count = 0;
  int surface_count = 0;
  int top = 0, bottom = 0;  // the destination rows the held calls span
  int max_lag = 0;
  bool banded = false;  // a column or a combine is held: bands gain
  HeldSurface surfaces[kMaxHeldSurfaces];
  HeldCall calls[kMaxHeldCalls];
};

// Constant-initialised: nothing is held before the first call.
inline HeldCalls g_held_calls;

void DrawHeldCalls();
__attribute__((always_inline)) inline void DrawHeldCallsNow() {
  if (g_held_calls.count) DrawHeldCalls();
}

}  // namespace winapi::gdi
