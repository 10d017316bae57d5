// What drawing changed on a window surface since the display was last
// given it, so that presenting sends only that.
//
// Up to kMaxExact calls are kept as their own rectangles (one inside the
// one before it, or inside a call that covered the whole surface, adds
// nothing): the display then copies what changed and little else, which
// matters, as a frame of small scattered squares costs the display its
// cache misses, row by row. Beyond that the surface is cut into tiles of
// kTileSide pixels square, one bit each, and a call sets the bits of the
// tiles its rectangle touches: a call costs a few instructions whatever
// its size. Taking the changes turns the set tiles into rectangles: runs
// of tiles along a row of tiles, small gaps between runs filled in, runs
// of equal extent in rows one below the other joined. Either answer
// becomes its bounding rectangle where sending that costs the display
// less than sending the pieces. The rectangles hold every changed pixel
// and, outside them, pixels the display already shows: the answer is
// coarse, never short.
//
// The record also holds what the display asks of a window surface whose
// pixels it reads in place (a shared-memory image): until it has read
// them, the next change waits (`settle`).
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "surface.h"

namespace winapi {

struct SurfaceChanges {
  static constexpr int kTileShift = 5;
  static constexpr int kTileSide = 1 << kTileShift;
  static constexpr int kMaxExact = 128;

  int width = 0, height = 0;
  int columns = 0, rows = 0;  // tiles across and down
  int words = 0;              // 64-bit words of tile bits a row of tiles
  std::unique_ptr<uint64_t[]> tiles;  // rows x words; bit c of a row: tile column c
  bool any = false;
  // The calls' own rectangles while there are at most kMaxExact, else -1:
  // the tiles hold them.
  int exact = 0;
  RECT exact_rects[kMaxExact];
  // Room for TakeChanges' answer, made with the record: presenting
  // allocates nothing.
  std::unique_ptr<RECT[]> list;
  int list_room = 0;
  std::unique_ptr<int[]> open;  // two lists of a row's runs

  // Set by the display while it may still read the surface's pixels; the
  // next change calls it (with `settle_context`) first, and it clears it.
  void (*settle)(void* context) = nullptr;
  void* settle_context = nullptr;
};

// Sizes the record for a surface of `width` x `height`, nothing changed;
// false when there is no memory for it.
bool InitChanges(SurfaceChanges* changes, int width, int height);

// Everything changed: a surface the display has not shown yet, or shown
// again.
void MarkAllChanged(SurfaceChanges& changes);

// The changed rectangles inside `within` (surface coordinates), in
// `changes.list`, and their count; the tiles that lie wholly inside
// `within` are forgotten, the others stay changed.
int TakeChanges(SurfaceChanges& changes, const RECT& within);

}  // namespace winapi
