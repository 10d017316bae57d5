/*
 * Intercepts drawing calls at link time, turns them into lists of clipped rectangles, and replays
 * those lists on plain buffers. Between StartRecording and StopRecording, a wrapper adds an
 * outermost call on recorded DCs to g_recording's list, then calls the real function; otherwise it
 * only passes the call on. A DC's position in the array given to StartRecording becomes the
 * surface index in a Move, and Replay picks its buffer by that index. Replay and CountTraffic
 * check no bounds themselves: they rely on the clipping done while recording.
 */
#include "traffic.h"

#include <algorithm>
#include <cstring>

// The benchmark is linked with --wrap for the five drawing calls (see
// CMakeLists.txt), so the program's calls come here first. The names are
// the C++ ones of winapi's declarations.
BOOL RealBitBlt(HDC, int, int, int, int, HDC, int, int, DWORD) __asm__("__real__Z6BitBltP5HDC__iiiiS0_iij");
// Each label is "__real_" plus the mangled name, which encodes the parameter types. If a
// declaration changes, its label here and its wrapper's must change with it.
BOOL RealPatBlt(HDC, int, int, int, int, DWORD) __asm__("__real__Z6PatBltP5HDC__iiiij");
BOOL RealStretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) __asm__(
    "__real__Z10StretchBltP5HDC__iiiiS0_iiiij");
COLORREF RealSetPixel(HDC, int, int, COLORREF) __asm__("__real__Z8SetPixelP5HDC__iij");
BOOL RealTextOutA(HDC, int, int, LPCSTR, int) __asm__("__real__Z8TextOutAP5HDC__iiPKci");

namespace bench {
namespace {

// Borrows both pointers: the DC array and the output list must outlive the recording. A null `out`
// means that none is on.
struct Recording {
  const HDC* dcs = nullptr;
  int count = 0;
  int width = 0, height = 0;
  FrameMoves* out = nullptr;
  int depth = 0;  // calls that the drawing calls make themselves are not counted
};
Recording g_recording;

int SurfaceIndex(HDC dc) {
  for (int i = 0; i < g_recording.count; ++i)
    if (g_recording.dcs[i] == dc) return i;
  return -1;
}

// One axis as GDI reads a call's rectangle: a negative extent reaches back
// from the origin and includes it.
void Span(long long origin, long long extent, long long* begin, long long* end) {
  *begin = extent < 0 ? origin + extent + 1 : origin;
  *end = extent < 0 ? origin + 1 : origin + extent;
}

// Half-open: right and bottom lie one past the last pixel. The coordinates are 64-bit so that
// origin plus extent cannot overflow before clipping.
struct Box {
  long long left, top, right, bottom;
  bool Empty() const { return left >= right || top >= bottom; }
};

// A box wholly outside comes back with its edges crossed, not as zeros, so callers must test
// Empty() before they use the result.
Box ClipToSurface(Box b) {
  return Box{std::max(b.left, 0LL), std::max(b.top, 0LL),
             std::min(b.right, (long long)g_recording.width),
             std::min(b.bottom, (long long)g_recording.height)};
}

// The sign of an extent is lost here: x 10 with w -4 gives 7 to 11, the same box as x 7 with w 4.
// A mirrored call is thus recorded as a plain one of the same size.
Box BoxOf(long long x, long long y, long long w, long long h) {
  Box b;
  Span(x, w, &b.left, &b.right);
  Span(y, h, &b.top, &b.bottom);
  return b;
}

void Add(MoveKind kind, int dst, int src, const Box& d, const Box& s) {
  g_recording.out->push_back(Move{kind, (uint8_t)dst, (uint8_t)src, (int)d.left, (int)d.top,
                                  (int)(d.right - d.left), (int)(d.bottom - d.top), (int)s.left,
                                  (int)s.top, (int)(s.right - s.left), (int)(s.bottom - s.top)});
}

// Bits 2, 3, 6 and 7 of the code are the results for a set source bit, bits 0, 1, 4 and 5 those
// for a clear one. If the pairs agree, the source has no effect. SRCCOPY, 0xCC, gives 0x33 after
// the mask; DSTINVERT, 0x55, gives 0.
bool UsesSource(DWORD rop) {
  uint8_t code = (uint8_t)(rop >> 16);
  return (((code >> 2) ^ code) & 0x33) != 0;
}

void RecordFill(HDC dc, const Box& box) {
  int d = SurfaceIndex(dc);
  Box b = ClipToSurface(box);
  // The destination also stands as the source, because Replay looks up both buffers before it
  // examines the kind, and the index must be valid.
  if (d >= 0 && !b.Empty()) Add(MoveKind::Fill, d, d, b, b);
}

// Destination pixels whose source, at the same offset, lies on the source
// surface.
void RecordBlt(HDC dst, const Box& box, HDC src, long long dx, long long dy, DWORD rop) {
  int d = SurfaceIndex(dst), s = SurfaceIndex(src);
  if (d < 0 || s < 0) return;
  // Clip the destination, shift it onto the source, clip again and shift back, so both boxes keep
  // one size. On a 1920-wide surface, x 0, sx 100, w 1920 gives source 100 to 1920 and destination
  // 0 to 1820.
  Box b = ClipToSurface(box);
  Box from = ClipToSurface(Box{b.left + dx, b.top + dy, b.right + dx, b.bottom + dy});
  b = Box{from.left - dx, from.top - dy, from.right - dx, from.bottom - dy};
  if (b.Empty()) return;
  Add((rop >> 16 & 0xFF) == 0xCC ? MoveKind::Copy : MoveKind::Combine, d, s, b, from);
}

// Held for the length of a real call. Wrappers test Counting() before creating it, or they would
// suppress their own move.
struct Depth {
  Depth() { ++g_recording.depth; }
  ~Depth() { --g_recording.depth; }
};
bool Counting() { return g_recording.out && g_recording.depth == 0; }

}  // namespace

// Moves are appended to `out`, which is not cleared. With Replay's three buffers, `count` must not
// exceed 3.
void StartRecording(const HDC* dcs, int count, int width, int height, FrameMoves* out) {
  g_recording = Recording{dcs, count, width, height, out, 0};
}

void StopRecording() { g_recording = Recording(); }

void MakeReplaySurfaces(int width, int height, ReplaySurfaces* s) {
  s->width = width;
  s->height = height;
  s->stride = winapi::SpreadStride(width);
  for (int i = 0; i < 3; ++i) {
    s->storage[i] = winapi::gdi::AllocatePixels((size_t)s->stride * height);
    s->surface[i] = s->storage[i].get();
    // Writing every pixel now also brings in pages that the system supplies only on first use,
    // before any replay is timed.
    std::fill_n(s->surface[i], (size_t)s->stride * height, 0x00808080u);
  }
  // One surface width is enough, since a clipped source row is never longer.
  s->row.assign((size_t)width, 0);
}

void Replay(const FrameMoves& moves, ReplaySurfaces* s) {
  const int W = s->width, S = s->stride;
  // Full rows lie end to end only in unpadded buffers.
  const bool runs = S == W;
  uint32_t* row = s->row.data();
  for (const Move& m : moves) {
    uint32_t* dst = s->surface[m.dst];
    const uint32_t* src = s->surface[m.src];
    auto drow = [&](int i) { return dst + (size_t)(m.y + i) * S + m.x; };
    auto srow = [&](int r) { return src + (size_t)r * S + m.sx; };
    switch (m.kind) {
      case MoveKind::Fill:
        // A clipped rectangle as wide as the surface must start at column 0, so with no padding
        // its rows form one block.
        if (m.w == W && runs)
          std::memset(drow(0), 0, (size_t)m.w * m.h * 4);
        else
          for (int i = 0; i < m.h; ++i) std::memset(drow(i), 0, (size_t)m.w * 4);
        break;
      case MoveKind::Copy:
        // Both sides may be the same surface and overlap, hence memmove.
        if (m.w == W && runs)
          std::memmove(drow(0), srow(m.sy), (size_t)m.w * m.h * 4);
        else
          for (int i = 0; i < m.h; ++i) std::memmove(drow(i), srow(m.sy + i), (size_t)m.w * 4);
        break;
      case MoveKind::Combine:
        // Row by row, each row below the size at which memcpy stops
        // fetching the lines it stores to: a copy's store then reads the
        // destination line as the combine does.
        for (int i = 0; i < m.h; ++i) std::memmove(drow(i), srow(m.sy + i), (size_t)m.w * 4);
        break;
      case MoveKind::Stretch:
      case MoveKind::StretchCombine: {
        int n = std::min(m.w, m.sw);
        for (int i = 0; i < m.h; ++i) {
          // Spreads the destination rows evenly over the source rows: for 64 rows enlarged to 71,
          // row 70 reads 70 * 64 / 71 = 63, the last one.
          int r = m.sy + (int)((long long)i * m.sh / m.h);
          std::memmove(drow(i), srow(r), (size_t)n * 4);
          if (m.w > n) std::memset(drow(i) + n, 0, (size_t)(m.w - n) * 4);
          if (m.sw > n) std::memcpy(row, srow(r) + n, (size_t)(m.sw - n) * 4);
        }
        // The source rows that a reduction drops are read all the same.
        for (int j = 0; j < m.sh - m.h; ++j)
          std::memcpy(row, srow(m.sy + (int)((long long)j * m.sh / (m.sh - m.h))), (size_t)m.sw * 4);
        break;
      }
    }
  }
}

// A 64 x 64 block stretched to 70 x 71 counts 16384 bytes read and 19880 written; combining raises
// the read to 36264.
Traffic CountTraffic(const FrameMoves& moves) {
  Traffic t;
  for (const Move& m : moves) {
    double area = (double)m.w * m.h * 4, source = (double)m.sw * m.sh * 4;
    t.written += area;
    switch (m.kind) {
      case MoveKind::Fill: break;
      case MoveKind::Copy: t.read += area; break;
      case MoveKind::Combine: t.read += 2 * area; break;
      case MoveKind::Stretch: t.read += source; break;
      case MoveKind::StretchCombine: t.read += source + area; break;
    }
  }
  return t;
}

}  // namespace bench

using namespace bench;

BOOL __wrap__Z6BitBltP5HDC__iiiiS0_iij(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy,
                                        DWORD rop) __asm__("__wrap__Z6BitBltP5HDC__iiiiS0_iij");
// The label sits on a separate declaration because GCC accepts none on a function definition.
BOOL __wrap__Z6BitBltP5HDC__iiiiS0_iij(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy,
                                        DWORD rop) {
  if (Counting()) {
    if (UsesSource(rop))
      RecordBlt(dst, BoxOf(x, y, w, h), src, (long long)sx - x, (long long)sy - y, rop);
    else
      RecordFill(dst, BoxOf(x, y, w, h));
  }
  Depth depth;
  return RealBitBlt(dst, x, y, w, h, src, sx, sy, rop);
}

BOOL __wrap__Z6PatBltP5HDC__iiiij(HDC dc, int x, int y, int w, int h, DWORD rop) __asm__(
    "__wrap__Z6PatBltP5HDC__iiiij");
BOOL __wrap__Z6PatBltP5HDC__iiiij(HDC dc, int x, int y, int w, int h, DWORD rop) {
  if (Counting()) RecordFill(dc, BoxOf(x, y, w, h));
  Depth depth;
  return RealPatBlt(dc, x, y, w, h, rop);
}

BOOL __wrap__Z10StretchBltP5HDC__iiiiS0_iiiij(HDC dst, int x, int y, int w, int h, HDC src, int sx,
                                               int sy, int sw, int sh, DWORD rop) __asm__(
    "__wrap__Z10StretchBltP5HDC__iiiiS0_iiiij");
BOOL __wrap__Z10StretchBltP5HDC__iiiiS0_iiiij(HDC dst, int x, int y, int w, int h, HDC src, int sx,
                                               int sy, int sw, int sh, DWORD rop) {
  if (Counting()) {
    int d = SurfaceIndex(dst), s = SurfaceIndex(src);
    if (!UsesSource(rop)) {
      RecordFill(dst, BoxOf(x, y, w, h));
    } else if (w == sw && h == sh) {
      // Equal extents mean no scaling, so one offset links the boxes and the call counts as a
      // plain blit.
      RecordBlt(dst, BoxOf(x, y, w, h), src, (long long)sx - x, (long long)sy - y, rop);
    } else if (d >= 0 && s >= 0) {
      // With scaling there is no fixed offset, so each rectangle is clipped by itself.
      Box to = ClipToSurface(BoxOf(x, y, w, h)), from = ClipToSurface(BoxOf(sx, sy, sw, sh));
      bool copy = (rop >> 16 & 0xFF) == 0xCC;
      if (!to.Empty() && !from.Empty())
        Add(copy ? MoveKind::Stretch : MoveKind::StretchCombine, d, s, to, from);
    }
  }
  Depth depth;
  return RealStretchBlt(dst, x, y, w, h, src, sx, sy, sw, sh, rop);
}

COLORREF __wrap__Z8SetPixelP5HDC__iij(HDC dc, int x, int y, COLORREF c) __asm__(
    "__wrap__Z8SetPixelP5HDC__iij");
COLORREF __wrap__Z8SetPixelP5HDC__iij(HDC dc, int x, int y, COLORREF c) {
  if (Counting()) RecordFill(dc, BoxOf(x, y, 1, 1));
  Depth depth;
  return RealSetPixel(dc, x, y, c);
}

BOOL __wrap__Z8TextOutAP5HDC__iiPKci(HDC dc, int x, int y, LPCSTR text, int length) __asm__(
    "__wrap__Z8TextOutAP5HDC__iiPKci");
BOOL __wrap__Z8TextOutAP5HDC__iiPKci(HDC dc, int x, int y, LPCSTR text, int length) {
  // An opaque text cell: every pixel of its extent is written.
  SIZE size{};
  // The extent is measured only while counting; empty text gives an empty box, which RecordFill
  // drops.
  if (Counting() && GetTextExtentPoint32A(dc, text, length, &size))
    RecordFill(dc, BoxOf(x, y, size.cx, size.cy));
  Depth depth;
  return RealTextOutA(dc, x, y, text, length);
}
