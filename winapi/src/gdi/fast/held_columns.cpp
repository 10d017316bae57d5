// Holding tall narrow copies and fills, and drawing them a band of rows at
// a time (held_columns.h).
#include "gdi/fast/held_columns.h"

#include <algorithm>

#include "gdi/blit.h"
#include "gdi/fast/fast.h"
#include "gdi/vector.h"

namespace winapi::gdi {

namespace {

// Rows drawn across every held column before the next rows. A band of a
// 3840-pixel surface is about 4 MB, which the last-level cache holds while
// the columns beside one another take their parts of its lines; bands of
// 16 to 128 rows made each column's run too short, of 1024 rows and more
// too large.
constexpr int kBandRows = 256;

bool Joins(const HeldColumns& h, const Surface& dst, const Rect& area, const Surface* src) {
  return h.count < kMaxHeldColumns && h.dst.bits == dst.bits && h.copy == (src != nullptr) &&
         (!src || h.src.bits == src->bits);
}

}  // namespace

bool HoldColumn(const Surface& dst, const Rect& area, const Surface* src, int sx, int sy, const Rop& rop,
                uint32_t pattern) {
  if (area.Width() > kHeldWidth || area.Height() < kHeldHeight || area.Empty() || dst.exposed) return false;
  uint32_t value = 0;
  if (src ? rop.code != 0xCC || src->exposed || SameSurface(dst, *src) : !ConstantFill(rop, pattern, &value))
    return false;
  HeldColumns& h = g_held_columns;
  if (h.count && !Joins(h, dst, area, src)) DrawHeldColumns();
  if (h.count == 0) {
    h.copy = src != nullptr;
    h.dst = dst;
    h.src = src ? *src : Surface{};
    h.top = area.top, h.bottom = area.bottom;
  }
  h.columns[h.count++] = HeldColumn{area.left, area.top, area.Width(), area.Height(), sx, sy, value};
  h.top = std::min(h.top, area.top), h.bottom = std::max(h.bottom, area.bottom);
  return true;
}

void DrawHeldColumns() {
  HeldColumns& h = g_held_columns;
  const int count = h.count;
  h.count = 0;
  const ptrdiff_t d_step = h.dst.stride, s_step = h.src.stride;
  for (int band = h.top; band < h.bottom; band += kBandRows) {
    const int band_end = std::min(band + kBandRows, h.bottom);
    for (int i = 0; i < count; ++i) {
      const HeldColumn& c = h.columns[i];
      const int first = std::max(band, c.top), end = std::min(band_end, c.top + c.height);
      if (first >= end) continue;
      uint32_t* d = RowOf(h.dst, first) + c.left;
      if (h.copy)
        CopyShortRows(d, d_step, RowOf(h.src, c.src_top + (first - c.top)) + c.src_left, s_step, c.width,
                      end - first);
      else
        FillShortRows(d, d_step, c.value, c.width, end - first);
    }
  }
}

}  // namespace winapi::gdi

namespace winapi {
void DrawHeldDrawing() { gdi::DrawHeldColumnsNow(); }
}  // namespace winapi
