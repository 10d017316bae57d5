// The handle table, the stock objects, and the calls that work on any
// object: GetStockObject, SelectObject, DeleteObject, GetCurrentObject,
// CreateSolidBrush.
#include <vector>

#include "gdi/objects.h"

namespace winapi::gdi {
namespace {

// Hands out the handles of GDI objects and counts how many selections hold each object. AddObject
// moves an object into a slot and builds a handle from the slot and its generation; RemoveObject
// empties the slot and lists it for reuse. SelectObject swaps a DC's handle and adjusts both
// counts through Hold and LetGo, while DeleteObject only marks an object that is still selected,
// which the last LetGo then removes. Stock objects share the same table and are built on first
// use.
constexpr size_t kMaxSlots = 0xFFFF;

std::vector<uint32_t>& FreeSlots() {
  static std::vector<uint32_t> free_slots;
  return free_slots;
}

// The returned pointer stays good after the move: the table owns the object through a unique_ptr,
// so growing the vector moves the pointer and not the object.
template <class T>
T* MakeStock(HGDIOBJ* handle) {
  auto object = std::make_unique<T>();
  object->stock = true;
  T* raw = object.get();
  *handle = AddObject(std::move(object));
  return raw;
}

HGDIOBJ MakeStockBrush(uint32_t pixel, bool null) {
  HGDIOBJ h;
  BrushObject* b = MakeStock<BrushObject>(&h);
  b->pixel = pixel;
  b->null = null;
  return h;
}

HGDIOBJ MakeStockPen(uint32_t pixel) {
  HGDIOBJ h;
  MakeStock<PenObject>(&h)->pixel = pixel;
  return h;
}

struct StockObjects {
  HGDIOBJ by_index[DEFAULT_GUI_FONT + 1] = {};
  HBITMAP default_bitmap = nullptr;
  // The default bitmap's surface points at this member, so the struct must stay where it was
  // built; Stock() keeps it in a static.
  uint32_t default_pixel = 0;

  StockObjects() {
    by_index[WHITE_BRUSH] = MakeStockBrush(0xFFFFFF, false);
    by_index[LTGRAY_BRUSH] = MakeStockBrush(0xC0C0C0, false);
    by_index[GRAY_BRUSH] = MakeStockBrush(0x808080, false);
    by_index[DKGRAY_BRUSH] = MakeStockBrush(0x404040, false);
    by_index[BLACK_BRUSH] = MakeStockBrush(0x000000, false);
    by_index[NULL_BRUSH] = MakeStockBrush(0, true);
    by_index[WHITE_PEN] = MakeStockPen(0xFFFFFF);
    by_index[BLACK_PEN] = MakeStockPen(0x000000);
    by_index[NULL_PEN] = MakeStockPen(0);
    // Every stock font draws with the System font, the only face here.
    MakeStock<FontObject>(&by_index[SYSTEM_FONT]);
    MakeStock<FontObject>(&by_index[DEFAULT_GUI_FONT]);
    BitmapObject* b = MakeStock<BitmapObject>(&default_bitmap);
    b->surface = Surface{&default_pixel, 1, 1, 1};
  }
};

StockObjects& Stock() {
  static StockObjects stock;
  return stock;
}

}  // namespace

HGDIOBJ AddObject(std::unique_ptr<GdiObject> object) {
  std::vector<Slot>& slots = g_handle_slots;
  uint32_t index;
  if (!FreeSlots().empty()) {
    index = FreeSlots().back();
    FreeSlots().pop_back();
  } else {
    // The low 16 bits of a handle hold slot + 1, so the last usable index is 0xFFFE, which gives
    // 0xFFFF. One more slot would carry into the generation.
    if (slots.size() >= kMaxSlots) return nullptr;
    index = (uint32_t)slots.size();
    slots.emplace_back();
  }
  slots[index].object = std::move(object);
  // Slot 0 in its first generation gives 0x10001; slot 2 in generation 3 gives 0x30003.
  return reinterpret_cast<HGDIOBJ>((uintptr_t)slots[index].generation << 16 | (index + 1));
}

void RemoveObject(HGDIOBJ handle) {
  if (!FindObject(handle)) return;
  // A bitmap's pixels may still be held calls' source or destination.
  DrawHeldCallsNow();
  uint32_t index = (uint32_t)(reinterpret_cast<uintptr_t>(handle) & 0xFFFF) - 1;
  Slot& s = g_handle_slots[index];
  s.object.reset();
  // Generations run from 1 to 0xFFFF and then back to 1, skipping 0, so the upper half of a handle
  // is never zero.
  s.generation = s.generation == 0xFFFF ? 1 : s.generation + 1;
  FreeSlots().push_back(index);
}

HBITMAP DefaultBitmap() { return Stock().default_bitmap; }

void Hold(HGDIOBJ object) {
  if (GdiObject* o = FindObject(object)) ++o->selections;
}

void LetGo(HGDIOBJ object) {
  GdiObject* o = FindObject(object);
  if (!o) return;
  if (o->selections > 0) --o->selections;
  // Both conditions matter: an unselected object without a pending delete stays in the table,
  // ready to be selected again.
  if (o->selections == 0 && o->delete_pending) RemoveObject(object);
}

uint32_t PixelOfColour(COLORREF colour) {
  // The 20 reserved colours of the default palette, as COLORREFs.
  static const COLORREF kDefaultPalette[20] = {
      RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
      RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
      RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
      RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
      RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};
  if (colour >> 24 == 1) {
    // An index past the palette's end reads entry 0.
    unsigned index = colour & 0xFFFF;
    colour = index < 20 ? kDefaultPalette[index] : kDefaultPalette[0];
  }
  // Swaps the red and blue bytes and drops the top one: RGB(166, 202, 240) is 0x00F0CAA6 as a
  // COLORREF and becomes 0xA6CAF0.
  return (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

}  // namespace winapi::gdi

using namespace winapi;
using namespace winapi::gdi;

HGDIOBJ WINAPI GetStockObject(int index) {
  StockObjects& stock = Stock();
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  // An index in range that the constructor did not fill gives null too.
  return stock.by_index[index];
}

HBRUSH WINAPI CreateSolidBrush(COLORREF colour) {
  auto brush = std::make_unique<BrushObject>();
  brush->pixel = PixelOfColour(colour);
  return AddObject(std::move(brush));
}

HGDIOBJ WINAPI SelectObject(HDC dc, HGDIOBJ object) {
  DcObject* d = FindDc(dc);
  GdiObject* o = FindObject(object);
  if (!d || !o) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (o->type) {
    case ObjectType::Bitmap: {
      // Only a memory DC holds a bitmap, and a bitmap (other than the
      // default one) lives in one DC at a time.
      if (!d->memory) return nullptr;
      // This has to come before the count check, which would otherwise refuse a bitmap because
      // this same DC holds it.
      if (object == d->bitmap) return object;
      if (!o->stock && o->selections > 0) return nullptr;
      d->surface = &static_cast<BitmapObject*>(o)->surface;
      slot = &d->bitmap;
      break;
    }
    case ObjectType::Brush: slot = &d->brush; break;
    case ObjectType::Pen: slot = &d->pen; break;
    case ObjectType::Font: slot = &d->font; break;
    default: return nullptr;
  }
  HGDIOBJ previous = *slot;
  if (previous == object) return previous;
  Hold(object);
  *slot = object;
  // Letting go may destroy the previous object, so the DC's slot already names the new one. The
  // handle returned then no longer finds anything.
  LetGo(previous);
  return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ object) {
  GdiObject* o = FindObject(object);
  if (!o || o->type == ObjectType::Dc) return FALSE;
  if (o->stock) return TRUE;
  if (o->selections > 0) {
    // The handle keeps working until the last DC selects something else.
    o->delete_pending = true;
    return TRUE;
  }
  RemoveObject(object);
  return TRUE;
}

HGDIOBJ WINAPI GetCurrentObject(HDC dc, UINT type) {
  DcObject* d = FindDc(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_BITMAP: return d->memory ? d->bitmap : nullptr;
    case OBJ_BRUSH: return d->brush;
    case OBJ_PEN: return d->pen;
    case OBJ_FONT: return d->font;
    default: return nullptr;
  }
}
