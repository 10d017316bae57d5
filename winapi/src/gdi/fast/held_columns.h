// Tall narrow copies and fills held back and drawn together, a band of
// rows at a time across all of them.
//
// A frame that walks the screen in columns (a pixel wide every other
// column, eight pixels wide onto the window) would otherwise draw each
// column down the whole screen before the next: every row a line of its
// own, more lines than the first-level cache holds, so each column misses
// on lines the one before it had just fetched, and at large sizes every
// row is a page of its own to the processor's prefetching. Drawn a band of
// rows at a time, the columns beside one another find the band's lines
// still in the cache.
//
// What is held: BitBlt's copies from another surface and BitBlt's and
// PatBlt's fills with a constant pixel, of at most kHeldWidth pixels across
// and at least kHeldHeight rows, onto one destination from one source.
// They write only the destination and read only a source none of them
// writes, and each band's rows are drawn by the calls in their order, so
// every pixel is written as the calls in turn write it. Surfaces whose
// pixels the program addresses itself (DIB sections) are never held.
//
// Whatever else reads or writes pixels draws what is held first: every
// other DC or bitmap lookup (FindDc, FindBitmap), deleting an object,
// GdiFlush, and on USER's side presenting a window, making its surface and
// freeing it.
#pragma once
#include <cstdint>

#include "surface.h"

namespace winapi::gdi {

constexpr int kHeldWidth = 16, kHeldHeight = 64;
// An 8K screen's every-other-column pass, held whole.
constexpr int kMaxHeldColumns = 4096;

struct HeldColumn {
  int left, top, width, height;
  int src_left, src_top;  // copies only
  uint32_t value;         // fills only
};

struct HeldColumns {
  int count = 0;
  bool copy = false;  // copies from `src`; else fills
  Surface dst, src;
  int top = 0, bottom = 0;  // the rows the held columns span
  HeldColumn columns[kMaxHeldColumns];
};

// Constant-initialised: nothing is held before the first call.
inline HeldColumns g_held_columns;

void DrawHeldColumns();
__attribute__((always_inline)) inline void DrawHeldColumnsNow() {
  if (g_held_columns.count) DrawHeldColumns();
}

}  // namespace winapi::gdi
