// The reference path: BitBlt's combine and StretchBlt in the order the
// platform's DIB engine states them. Speed is the business of fast/.
#include "gdi/reference.h"

#include <cstring>

#include "gdi/blit.h"
#include "gdi/grow_buffer.h"
#include "gdi/scratch.h"

namespace winapi::gdi {

void ReferenceCombineRect(const Surface& dst, const Rect& area, const Surface* src, int sx, int sy,
                          const Rop& rop, uint32_t pattern) {
  const int w = area.Width(), h = area.Height();
  if (w <= 0 || h <= 0) return;
  // Read the whole source first when writing the area could change it.
  Surface copy{};
  if (src && SameSurface(dst, *src) && !Intersect(Rect{sx, sy, sx + w, sy + h}, area).Empty()) {
    copy = Surface{Scratch(ReferenceScratch::Source, (size_t)w * h), w, h, w};
    for (int i = 0; i < h; ++i) std::memcpy(RowOf(copy, i), RowOf(*src, sy + i) + sx, (size_t)w * 4);
    src = &copy, sx = 0, sy = 0;
  }
  for (int i = 0; i < h; ++i)
    ApplyRop(rop, RowOf(dst, area.top + i) + area.left, src ? RowOf(*src, sy + i) + sx : nullptr, w, pattern);
}

namespace {

// One destination pixel: the merge of source columns `xs` over rows `ys`.
// Pick keeps the last column of its group and the first row by index,
// which is the group's last or first coordinate by the extent's sign.
uint32_t MergeBlock(const Surface& src, const SourceSpan& xs, const SourceSpan& ys, Merge merge, bool x_back,
                    bool y_back) {
  if (merge == Merge::Pick) {
    const int col = x_back ? xs.first : xs.first + xs.count - 1;
    const int row = y_back ? ys.first + ys.count - 1 : ys.first;
    return RowOf(src, row)[col];
  }
  uint32_t v = merge == Merge::And ? ~0u : 0u;
  for (int r = ys.first; r < ys.first + ys.count; ++r)
    for (int c = xs.first; c < xs.first + xs.count; ++c)
      v = merge == Merge::And ? v & RowOf(src, r)[c] : v | RowOf(src, r)[c];
  return v;
}

}  // namespace

void ReferenceStretch(const StretchCall& c) {
  static GrowBuffer<SourceSpan> buffer;
  if (c.clip.Empty()) return;
  SourceSpan* spans = GrowTo(buffer, (size_t)c.clip.Width() + c.clip.Height());
  AxisMap xm, ym;
  if (!MapAxis(c.x, c.src->width, c.clip.left, c.clip.right, spans, &xm)) return;
  if (!MapAxis(c.y, c.src->height, c.clip.top, c.clip.bottom, spans + c.clip.Width(), &ym)) return;
  // Only the pixels [begin, end) of each axis have source pixels, and
  // every one of them has at least one.
  const Rect area{xm.begin, ym.begin, xm.end, ym.end};
  const int width = area.Width(), height = area.Height();
  const Merge merge = MergeOf(c.mode);
  Surface picture{Scratch(ReferenceScratch::Picture, (size_t)width * height), width, height, width};
  for (int r = 0; r < height; ++r)
    for (int k = 0; k < width; ++k)
      RowOf(picture, r)[k] = MergeBlock(*c.src, xm.spans[k], ym.spans[r], merge, c.x.src_extent < 0,
                                        c.y.src_extent < 0);
  ReferenceCombineRect(*c.dst, area, &picture, 0, 0, *c.rop, c.pattern);
}

}  // namespace winapi::gdi
