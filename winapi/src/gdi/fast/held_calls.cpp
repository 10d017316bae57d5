// Holding copies, combines and fills, and drawing them a band of rows at a
// time (held_calls.h).
#include "gdi/fast/held_calls.h"

#include <algorithm>

#include "gdi/blit.h"
#include "gdi/fast/fast.h"
#include "gdi/fast/kernels.h"
#include "gdi/vector.h"

namespace winapi::gdi {

namespace {

// Rows of every surface drawn in one step. A band of a 3840-pixel surface
// is about 4 MB, which the last-level cache holds while the calls of a
// step take their parts of its lines; shorter bands leave each column's
// run of rows too short to pay for its start, longer ones outgrow the
// cache.
constexpr int kBandRows = 256;
// Past this many steps behind, drawing what is held first costs less.
constexpr int kMaxLag = 16;

constexpr uint8_t kSrcCopy = 0xCC, kSrcAnd = 0x88, kSrcPaint = 0xEE;

// The steps a call whose rows lie `offset` rows below (negative: above)
// the rows of its band must stay behind the calls drawing those rows.
int StepsBehind(int offset) { return std::max(0, (kBandRows - 1 + offset) / kBandRows); }

// The index of `s` among the held surfaces, added when there is room;
// kNoHeldSurface when there is none.
uint8_t SurfaceIndex(HeldCalls& h, const Surface& s) {
  for (int i = 0; i < h.surface_count; ++i)
    if (h.surfaces[i].surface.bits == s.bits) return (uint8_t)i;
  if (h.surface_count == kMaxHeldSurfaces) return kNoHeldSurface;
  h.surfaces[h.surface_count] = HeldSurface{s, -1, 0};
  return (uint8_t)h.surface_count++;
}

bool Column(const Rect& area) { return area.Width() <= kColumnWidth && area.Height() >= kColumnHeight; }

// Rows [top, bottom) of the call, or all of it, through CombineRect. A
// copied column goes straight to its rows: CombineRect asks for a tall
// column's rows ahead of its copy, which within a band, whose lines the
// columns beside it fetch as well, only adds instructions. `stream` stores
// a copy's pixels around the caches, for a large call whose destination no
// later held call reads.
void DrawRows(const HeldCalls& h, const HeldCall& c, int top, int bottom, bool stream) {
  const Surface& dst = h.surfaces[c.dst].surface;
  const Surface* src = c.src == kNoHeldSurface ? nullptr : &h.surfaces[c.src].surface;
  const Rect area{c.left, top, c.right, bottom};
  const int sy = c.src_top + (top - c.top);
  if (area.Width() <= kColumnWidth && c.rop->code == kSrcCopy) {
    CopyShortRows(RowOf(dst, top) + c.left, dst.stride, RowOf(*src, sy) + c.src_left, src->stride,
                  area.Width(), area.Height());
  } else if (!(stream && CopyRectStreaming(dst, area, *src, c.src_left, sy))) {
    CombineRect(dst, area, src, c.src_left, sy, *c.rop, c.pattern);
  }
}

}  // namespace

bool HoldCall(const Surface& dst, const Rect& area, const Surface* src, int sx, int sy, const Rop& rop,
              uint32_t pattern) {
  if (area.Empty() || dst.exposed) return false;
  const bool column = Column(area);
  if (!column && (long long)area.Width() * area.Height() < kHeldPixels) return false;
  uint32_t value;
  if (src) {
    if ((rop.code != kSrcCopy && rop.code != kSrcAnd && rop.code != kSrcPaint) || src->exposed ||
        SameSurface(dst, *src))
      return false;
  } else if (!ConstantFill(rop, pattern, &value)) {
    return false;
  }
  HeldCalls& h = g_held_calls;
  if (h.count == kMaxHeldCalls) DrawHeldCalls();
  uint8_t d = SurfaceIndex(h, dst), s = src ? SurfaceIndex(h, *src) : kNoHeldSurface;
  if (d == kNoHeldSurface || (src && s == kNoHeldSurface)) {
    DrawHeldCalls();
    d = SurfaceIndex(h, dst), s = src ? SurfaceIndex(h, *src) : kNoHeldSurface;
  }
  // Behind every held call that reads or writes the destination (a
  // combine reads its own rows, in its own band), and behind the writers
  // of the source rows it reads.
  const int offset = sy - area.top;
  int lag = std::max({0, h.surfaces[d].writer_lag, h.surfaces[d].reader_lag});
  if (src && h.surfaces[s].writer_lag >= 0) lag = std::max(lag, h.surfaces[s].writer_lag + StepsBehind(offset));
  if (lag > kMaxLag) {
    DrawHeldCalls();
    return HoldCall(dst, area, src, sx, sy, rop, pattern);
  }
  if (h.count == 0) h.top = area.top, h.bottom = area.bottom, h.max_lag = 0, h.banded = false;
  h.surfaces[d].writer_lag = std::max(h.surfaces[d].writer_lag, lag);
  if (src) h.surfaces[s].reader_lag = std::max(h.surfaces[s].reader_lag, lag + StepsBehind(-offset));
  h.calls[h.count++] =
      HeldCall{area.left, area.top, area.right, area.bottom, sx, sy, &rop, pattern, lag, d, s, false};
  h.top = std::min(h.top, area.top), h.bottom = std::max(h.bottom, area.bottom);
  h.max_lag = std::max(h.max_lag, lag);
  h.banded |= column || (src && rop.code != kSrcCopy);
  return true;
}

void DrawHeldCalls() {
  HeldCalls& h = g_held_calls;
  const int count = h.count;
  h.count = 0;
  if (!h.banded) {
    // Copies and fills of whole areas gain nothing from bands: each is
    // drawn whole and keeps its own paths (a whole-screen copy stores
    // around the caches).
    for (int i = 0; i < count; ++i) DrawRows(h, h.calls[i], h.calls[i].top, h.calls[i].bottom, false);
  } else {
    // A large copy onto a surface that no later held call reads goes
    // around the caches, as it would drawn whole.
    bool read_later[kMaxHeldSurfaces] = {};
    for (int i = count - 1; i >= 0; --i) {
      HeldCall& c = h.calls[i];
      const long long bytes = 4LL * (c.right - c.left) * (c.bottom - c.top);
      c.stream = c.rop->code == kSrcCopy && !read_later[c.dst] && bytes >= (long long)kStreamingBytes;
      if (c.src != kNoHeldSurface) read_later[c.src] = true;
      if (c.rop->code != kSrcCopy && c.src != kNoHeldSurface) read_later[c.dst] = true;
    }
    const int first_band = h.top / kBandRows, last_band = (h.bottom - 1) / kBandRows;
    for (int step = first_band; step <= last_band + h.max_lag; ++step) {
      for (int i = 0; i < count; ++i) {
        const HeldCall& c = h.calls[i];
        const int top = std::max(c.top, (step - c.lag) * kBandRows);
        const int bottom = std::min(c.bottom, (step - c.lag + 1) * kBandRows);
        if (top < bottom) DrawRows(h, c, top, bottom, c.stream);
      }
    }
  }
  h.surface_count = 0;
}

}  // namespace winapi::gdi

namespace winapi {
void DrawHeldDrawing() { gdi::DrawHeldCallsNow(); }
}  // namespace winapi
