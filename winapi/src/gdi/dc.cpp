// Device contexts: memory DCs (CreateCompatibleDC) and the DCs USER makes on
// window surfaces (surface.h), their attributes, and GetDeviceCaps.
#include "gdi/objects.h"

namespace winapi::gdi {
namespace {

// A memory DC takes its surface from the default bitmap, so `surface` may be null for one;
// otherwise the caller's pointer is stored as it is and has to outlive the DC.
HDC NewDc(bool memory, Surface* surface) {
  auto d = std::make_unique<DcObject>();
  d->memory = memory;
  d->surface = surface;
  if (memory) {
    d->bitmap = DefaultBitmap();
    d->surface = &FindBitmap(d->bitmap)->surface;
  }
  d->brush = GetStockObject(WHITE_BRUSH);
  d->pen = GetStockObject(BLACK_PEN);
  d->font = GetStockObject(SYSTEM_FONT);
  // Copied out now because the move below leaves d empty. The holds wait until AddObject has
  // succeeded, so a failure has none to undo.
  HGDIOBJ held[] = {d->bitmap, d->brush, d->pen, d->font};
  HDC dc = static_cast<HDC>(AddObject(std::move(d)));
  if (dc)
    for (HGDIOBJ o : held) Hold(o);
  return dc;
}

// Releases whatever the DC has selected at this moment. The handles are copied first, so that
// nothing is read through d once RemoveObject has run.
void FreeDc(HDC dc, DcObject* d) {
  HGDIOBJ held[] = {d->bitmap, d->brush, d->pen, d->font};
  RemoveObject(dc);
  for (HGDIOBJ o : held) LetGo(o);
}

}  // namespace
}  // namespace winapi::gdi

namespace winapi {
using namespace gdi;

HDC CreateSurfaceDC(Surface* surface, const RECT* clip) {
  if (!surface) return nullptr;
  HDC dc = NewDc(false, surface);
  if (dc && clip) SetSurfaceDCClip(dc, clip);
  return dc;
}

// A null clip lifts the restriction, and DrawableRect then gives the whole surface. The rectangle
// is copied, so the caller's may go away.
void SetSurfaceDCClip(HDC dc, const RECT* clip) {
  DcObject* d = FindDc(dc);
  if (!d) return;
  d->has_clip = clip != nullptr;
  d->clip = clip ? *clip : RECT{};
}

// The counterpart of DeleteDC: a memory DC is left alone here, as a surface DC is refused there.
void DeleteSurfaceDC(HDC dc) {
  DcObject* d = FindDc(dc);
  if (d && !d->memory) FreeDc(dc, d);
}

Surface* SurfaceOfDC(HDC dc) {
  DcObject* d = FindDc(dc);
  return d ? d->surface : nullptr;
}

}  // namespace winapi

using namespace winapi;
using namespace winapi::gdi;

HDC WINAPI CreateCompatibleDC(HDC dc) {
  // Every DC here is 32 bits deep, so the model DC only has to be valid.
  if (dc && !FindDc(dc)) return nullptr;
  return NewDc(true, nullptr);
}

BOOL WINAPI DeleteDC(HDC dc) {
  DcObject* d = FindDc(dc);
  // A window DC goes back through ReleaseDC, which owns it.
  if (!d || !d->memory) return FALSE;
  FreeDc(dc, d);
  return TRUE;
}

// The resolution is that of the DC's own surface, so a memory DC reports its bitmap's size. An
// index not listed gives 0, as an invalid DC does.
int WINAPI GetDeviceCaps(HDC dc, int index) {
  DcObject* d = FindDc(dc);
  if (!d) return 0;
  switch (index) {
    case HORZRES: return d->surface->width;
    case VERTRES: return d->surface->height;
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    default: return 0;
  }
}

COLORREF WINAPI SetTextColor(HDC dc, COLORREF colour) {
  DcObject* d = FindDc(dc);
  if (!d) return CLR_INVALID;
  COLORREF previous = d->text_colour;
  d->text_colour = colour;
  return previous;
}

COLORREF WINAPI SetBkColor(HDC dc, COLORREF colour) {
  DcObject* d = FindDc(dc);
  if (!d) return CLR_INVALID;
  COLORREF previous = d->bk_colour;
  d->bk_colour = colour;
  return previous;
}

// 0 means the call was refused and the mode left as it was.
int WINAPI SetBkMode(HDC dc, int mode) {
  DcObject* d = FindDc(dc);
  if (!d || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  int previous = d->bk_mode;
  d->bk_mode = mode;
  return previous;
}

// Accepts the consecutive modes from BLACKONWHITE to HALFTONE, both included.
int WINAPI SetStretchBltMode(HDC dc, int mode) {
  DcObject* d = FindDc(dc);
  if (!d || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  int previous = d->stretch_mode;
  d->stretch_mode = mode;
  return previous;
}

int WINAPI GetStretchBltMode(HDC dc) {
  DcObject* d = FindDc(dc);
  return d ? d->stretch_mode : 0;
}
