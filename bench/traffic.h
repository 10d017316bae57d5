// What a frame must read and write, and the time memcpy and memset need to
// read and write the same bytes: the limit every benchmark is measured
// against.
//
// While a recording is on, every BitBlt, PatBlt, StretchBlt, SetPixel and
// TextOutA that the drawing code makes on the recorded surfaces becomes
// one Move: the call's rectangle clipped to the surfaces, as the call's own
// pixels would be. Replaying a frame's moves does the same rows with
// memcpy and memset on three plain buffers of the surfaces' size, so the
// limit meets the same cache sizes and row shapes as the frame:
//
//   - a fill (PatBlt, SetPixel, a text cell) is a memset of its rows;
//   - a copy (SRCCOPY) is a memcpy of its rows from the source rows;
//   - a combine (SRCAND, SRCPAINT) also reads its destination; it is a
//     memcpy row by row, since memcpy's stores of rows that short read
//     each destination line before writing it (write-allocate), the same
//     traffic as the combine's own read;
//   - a stretch writes its destination rows from the source rows it
//     samples, memcpy for the pixels the source has and memset for the
//     repeated rest (a combining stretch likewise reads its destination
//     lines through the stores), and reads the source pixels that a
//     reduction drops with a memcpy into a row buffer that stays in the
//     first-level cache.
//
// Rows that run the surface's full width, one after the other, are one
// call: the library's best case.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "gdi/objects.h"

namespace bench {

enum class MoveKind : uint8_t { Fill, Copy, Combine, Stretch, StretchCombine };

struct Move {
  MoveKind kind;
  uint8_t dst, src;    // surface indices
  int x, y, w, h;      // destination rectangle, inside the surface
  int sx, sy, sw, sh;  // source rectangle, inside the surface (not for fills)
};

using FrameMoves = std::vector<Move>;

// Records the drawing calls on `dcs` (all `width` x `height`) into `out`
// until StopRecording. Calls on other DCs are not counted.
void StartRecording(const HDC* dcs, int count, int width, int height, FrameMoves* out);
void StopRecording();

// Three buffers standing for the surfaces, and a row buffer for reads. The
// buffers are allocated as GDI allocates bitmaps (on a cache line, and a
// full-screen one mapped in 2 MiB pages where the system grants them, its
// rows the bitmaps' stride apart), so that the limit moves the same bytes
// through the same kind of memory.
struct ReplaySurfaces {
  int width = 0, height = 0, stride = 0;
  winapi::gdi::PixelMemory storage[3];
  uint32_t* surface[3] = {};
  std::vector<uint32_t> row;
};
void MakeReplaySurfaces(int width, int height, ReplaySurfaces* s);

// Does one frame's moves with memcpy and memset.
void Replay(const FrameMoves& moves, ReplaySurfaces* s);

// The bytes a frame's moves read and write.
struct Traffic {
  double read = 0, written = 0;
};
Traffic CountTraffic(const FrameMoves& moves);

}  // namespace bench
