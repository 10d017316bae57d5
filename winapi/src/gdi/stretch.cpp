// StretchBlt over the stretch primitive: the tuned path (fast/) when it has
// a plan for the call, the reference path otherwise.
#include "gdi/stretch.h"

#include "gdi/blit.h"
#include "gdi/fast/fast.h"
#include "gdi/reference.h"

namespace winapi::gdi {
namespace {

BOOL Stretch(DcObject& d, int x, int y, int w, int h, DcObject& s, int sx, int sy, int sw, int sh,
             const Rop& rop, uint32_t pattern) {
  const StretchCall call{d.surface, DrawableRect(d), s.surface, AxisCall{x, w, sx, sw}, AxisCall{y, h, sy, sh},
                         d.stretch_mode, &rop, pattern};
  NoteDrawn(*call.dst, Intersect(RectOfExtent(x, y, w, h), call.clip));
  if (FastPathsOn() && FastStretch(call)) return TRUE;
  ReferenceStretch(call);
  return TRUE;
}

}  // namespace
}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int src_x,
                       int src_y, int src_width, int src_height, DWORD rop) {
  DcObject* d = FindDc(dest);
  if (!d) return FALSE;
  SourceBlt call;
  BOOL result;
  if (!BeginSourceBlt(*d, src, rop, x, y, width, height, &call, &result)) return result;
  // Equal extents with equal signs are a plain copy, as on the platform;
  // anything else, a pure mirror included, goes through the stretch.
  if (width == src_width && height == src_height)
    return BitBlt(dest, x, y, width, height, src, src_x, src_y, rop);
  return Stretch(*d, x, y, width, height, *call.src, src_x, src_y, src_width, src_height, *call.rop,
                 call.pattern);
}
