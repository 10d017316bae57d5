// GDI's own records: bitmaps, brushes, pens, fonts and device contexts,
// behind handles that are checked on every call, so that a stale or
// foreign handle makes the call fail instead of touching freed memory.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "gdi/fast/held_calls.h"
#include "surface.h"

namespace winapi::gdi {

enum class ObjectType : uint8_t { None, Bitmap, Brush, Pen, Font, Dc };

struct GdiObject {
  explicit GdiObject(ObjectType t) : type(t) {}
  virtual ~GdiObject() = default;
  const ObjectType type;
  bool stock = false;          // never deleted
  int selections = 0;          // DCs holding it
  bool delete_pending = false;  // DeleteObject came while it was selected
};

// Pixel memory starts on a cache line, so that rows of a width that is a
// multiple of 16 pixels all do, and copies between surfaces meet the same
// alignment on both sides. Surfaces of 2 MiB and more are mapped on their
// own, in 2 MiB pages where the system grants them (see AllocatePixels).
struct FreePixels {
  void* mapping = nullptr;  // a surface mapped on its own, and its length
  size_t length = 0;
  void operator()(uint32_t* p) const;
};
using PixelMemory = std::unique_ptr<uint32_t[], FreePixels>;

// Zeroed pixel memory for `pixels` pixels; null when there is none.
PixelMemory AllocatePixels(size_t pixels);

struct BitmapObject : GdiObject {
  BitmapObject() : GdiObject(ObjectType::Bitmap) {}
  Surface surface;
  PixelMemory pixels;  // owns what surface.bits points into
  bool dib = false;                    // made by CreateDIBSection
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(ObjectType::Brush) {}
  uint32_t pixel = 0;  // 0x00RRGGBB: brush colours have a top byte of 0
  bool null = false;   // NULL_BRUSH paints nothing
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(ObjectType::Pen) {}
  uint32_t pixel = 0;
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(ObjectType::Font) {}
};

struct DcObject : GdiObject {
  DcObject() : GdiObject(ObjectType::Dc) {}
  bool memory = false;         // CreateCompatibleDC: it holds a bitmap
  Surface* surface = nullptr;  // where drawing goes: the bitmap's or USER's
  bool has_clip = false;
  RECT clip = {};              // surface coordinates, when has_clip
  HBITMAP bitmap = nullptr;    // memory DC only
  HBRUSH brush = nullptr;
  HPEN pen = nullptr;
  HFONT font = nullptr;
  COLORREF text_colour = 0x000000;
  COLORREF bk_colour = 0xFFFFFF;
  int bk_mode = OPAQUE;
  int stretch_mode = BLACKONWHITE;
};

// The handle table. A handle names a slot and the generation the slot had
// when the handle was made; freeing a slot moves its generation on, so old
// handles stop matching. Null when the table is full.
HGDIOBJ AddObject(std::unique_ptr<GdiObject> object);

// A handle is (generation << 16) | (slot + 1): never null, and a slot
// reused after a delete carries a new generation.
struct Slot {
  std::unique_ptr<GdiObject> object;
  uint16_t generation = 1;
};
// Every drawing call looks up its DCs here, so the lookup is inline and
// the table needs no first-use guard (an empty vector is constant
// initialised).
inline std::vector<Slot> g_handle_slots;

inline GdiObject* FindObject(HGDIOBJ handle) {
  uintptr_t v = reinterpret_cast<uintptr_t>(handle);
  // Slot 0 (a null handle) wraps round to past the end.
  const uint32_t index = (uint32_t)(v & 0xFFFF) - 1;
  if (index >= g_handle_slots.size()) return nullptr;
  const Slot& s = g_handle_slots[index];
  return s.generation == v >> 16 ? s.object.get() : nullptr;
}

// Destroys the object now (DCs and bitmaps nobody holds).
void RemoveObject(HGDIOBJ handle);

// Always inline: out of line, a call of a few pixels spent a tenth of its
// time getting here and back.
template <class T>
__attribute__((always_inline)) inline T* Find(HGDIOBJ handle, ObjectType type) {
  GdiObject* o = FindObject(handle);
  return o && o->type == type ? static_cast<T*>(o) : nullptr;
}
// Finding a DC or a bitmap draws the calls held back first
// (fast/held_calls.h): whatever the caller does next sees their pixels.
inline DcObject* FindDc(HDC dc) {
  DrawHeldCallsNow();
  return Find<DcObject>(dc, ObjectType::Dc);
}
inline BitmapObject* FindBitmap(HGDIOBJ h) {
  DrawHeldCallsNow();
  return Find<BitmapObject>(h, ObjectType::Bitmap);
}
// BitBlt's and PatBlt's own lookup, which leaves the held calls held:
// their call may join them (blit.cpp).
inline DcObject* FindDcToDraw(HDC dc) { return Find<DcObject>(dc, ObjectType::Dc); }
inline BrushObject* FindBrush(HGDIOBJ h) { return Find<BrushObject>(h, ObjectType::Brush); }

// The 1x1 bitmap a fresh memory DC holds (also what CreateCompatibleBitmap
// gives for an empty size).
HBITMAP DefaultBitmap();

// A DC took or let go of an object; letting go of one whose deletion is
// pending deletes it.
void Hold(HGDIOBJ object);
void LetGo(HGDIOBJ object);

// A COLORREF as a stored pixel, 0x00RRGGBB: colours written by brushes,
// SetPixel and text have a top byte of 0. Palette indices (top byte 1) are
// looked up in the default palette, as on a true-colour device.
uint32_t PixelOfColour(COLORREF colour);
// The COLORREF a stored pixel reads back as; the top byte is dropped.
inline COLORREF ColourOfPixel(uint32_t pixel) {
  return (pixel >> 16 & 0xFF) | (pixel & 0xFF00) | (pixel & 0xFF) << 16;
}

}  // namespace winapi::gdi
