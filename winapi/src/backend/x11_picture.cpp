#include "backend/x11_picture.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace winapi::x11 {

// How much of a drawable one request reads.
constexpr size_t kGrabBandBytes = (size_t)1 << 20;

bool Picture::Resize(int width, int height) {
  size_t count = (size_t)std::max(width, 0) * std::max(height, 0);
  pixels.reset(count ? new (std::nothrow) uint32_t[count]() : nullptr);
  surface = pixels ? Surface{pixels.get(), width, height, width} : Surface{};
  return pixels != nullptr;
}

// A channel of `bits` bits scales to 8 by the nearest value, so that 5 or 6
// bits of full intensity read as 255, not 248 or 252.
uint32_t ChannelTo8(uint32_t pixel, uint32_t mask) {
  if (!mask) return 0;
  int shift = __builtin_ctz(mask);
  uint32_t max = mask >> shift;
  uint32_t value = (pixel & mask) >> shift;
  if (max == 255) return value;
  int bits = __builtin_popcount(max);
  if (bits > 8) return value >> (bits - 8);
  return (value * 255 + max / 2) / max;
}

uint32_t ChannelFrom8(uint32_t value, uint32_t mask) {
  if (!mask) return 0;
  int shift = __builtin_ctz(mask);
  int bits = __builtin_popcount(mask >> shift);
  uint32_t scaled = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

void ReadImage(XImage* image, const Visual* visual, Surface* out) {
  PixelLayout layout = LayoutOf(image, visual);
  int width = std::min(image->width, out->width), height = std::min(image->height, out->height);
  for (int y = 0; y < height; ++y) {
    uint32_t* row = out->bits + (size_t)y * out->stride;
    if (layout.direct) {
      const uint32_t* from = reinterpret_cast<const uint32_t*>(image->data + (size_t)y * image->bytes_per_line);
      for (int x = 0; x < width; ++x) row[x] = from[x] & 0xFFFFFF;
      continue;
    }
    for (int x = 0; x < width; ++x) {
      uint32_t p = (uint32_t)XGetPixel(image, x, y);
      row[x] = ChannelTo8(p, layout.red_mask) << 16 | ChannelTo8(p, layout.green_mask) << 8 |
               ChannelTo8(p, layout.blue_mask);
    }
  }
}

namespace {

// ChannelFrom8 as shifts and a mask: the channel's top bits, where
// 0x00RRGGBB keeps them (bit 7 of its byte at `top8`), are moved to the
// top of `mask`. Only for contiguous masks of at most 8 bits.
struct ChannelShift {
  int right, left;  // one of them 0
  uint32_t mask;
};

bool ShiftOf(uint32_t mask, int top8, ChannelShift* out) {
  if (!mask) return false;
  int low = __builtin_ctz(mask), bits = __builtin_popcount(mask);
  if (bits > 8 || (mask >> low) != (1u << bits) - 1) return false;
  int right = top8 - (low + bits - 1);
  *out = ChannelShift{std::max(right, 0), std::max(-right, 0), mask};
  return true;
}

// 565 and 555, most 16-bit screens: red and green shifted right by
// kRed and kGreen, blue by 3, eight pixels a step in the compiler's
// portable vectors (each value fits its low 16 bits, so narrowing keeps it).
template <int kRed, uint32_t kRedMask, int kGreen, uint32_t kGreenMask>
void WriteRow16(const uint32_t* from, int count, uint16_t* to) {
  typedef uint32_t Pixels __attribute__((vector_size(32)));
  typedef uint16_t Words __attribute__((vector_size(16)));
  int x = 0;
  for (; x + 8 <= count; x += 8) {
    Pixels p;
    std::memcpy(&p, from + x, sizeof p);
    Pixels v = (p >> kRed & kRedMask) | (p >> kGreen & kGreenMask) | (p >> 3 & 0x1F);
    Words w = __builtin_convertvector(v, Words);
    std::memcpy(to + x, &w, sizeof w);
  }
  for (; x < count; ++x) {
    uint32_t p = from[x];
    to[x] = (uint16_t)((p >> kRed & kRedMask) | (p >> kGreen & kGreenMask) | (p >> 3 & 0x1F));
  }
}

// Any other layout of channels of at most 8 bits: the same shifts for
// every pixel of the row.
template <class Word>
void WriteRow(const uint32_t* from, int count, const ChannelShift* s, Word* to) {
  const ChannelShift r = s[0], g = s[1], b = s[2];
  if (sizeof(Word) == 2 && r.mask == 0xF800 && g.mask == 0x07E0 && b.mask == 0x001F)
    return WriteRow16<8, 0xF800, 5, 0x07E0>(from, count, reinterpret_cast<uint16_t*>(to));
  if (sizeof(Word) == 2 && r.mask == 0x7C00 && g.mask == 0x03E0 && b.mask == 0x001F)
    return WriteRow16<9, 0x7C00, 6, 0x03E0>(from, count, reinterpret_cast<uint16_t*>(to));
  for (int x = 0; x < count; ++x) {
    uint32_t p = from[x];
    to[x] = (Word)(((p >> r.right) << r.left & r.mask) | ((p >> g.right) << g.left & g.mask) |
                   ((p >> b.right) << b.left & b.mask));
  }
}

}  // namespace

void WriteImage(const Surface& from, const RECT& rect, const Visual* visual, XImage* image,
                int image_top) {
  PixelLayout layout = LayoutOf(image, visual);
  ChannelShift shifts[3];
  const bool by_rows = layout.native_order && (layout.bits_per_pixel == 16 || layout.bits_per_pixel == 32) &&
                       ShiftOf(layout.red_mask, 23, &shifts[0]) &&
                       ShiftOf(layout.green_mask, 15, &shifts[1]) &&
                       ShiftOf(layout.blue_mask, 7, &shifts[2]);
  int width = rect.right - rect.left;
  for (int y = rect.top; y < rect.bottom; ++y) {
    const uint32_t* row = from.bits + (size_t)y * from.stride + rect.left;
    char* out = image->data + (size_t)(y - image_top) * image->bytes_per_line;
    if (layout.direct) {
      // The top byte goes too: a visual of depth 24 has no use for it.
      std::memcpy(out + (size_t)rect.left * 4, row, (size_t)width * 4);
    } else if (by_rows && layout.bits_per_pixel == 16) {
      WriteRow(row, width, shifts, reinterpret_cast<uint16_t*>(out) + rect.left);
    } else if (by_rows) {
      WriteRow(row, width, shifts, reinterpret_cast<uint32_t*>(out) + rect.left);
    } else {
      for (int x = 0; x < width; ++x) {
        uint32_t p = row[x];
        unsigned long value = ChannelFrom8(p >> 16 & 0xFF, layout.red_mask) |
                              ChannelFrom8(p >> 8 & 0xFF, layout.green_mask) |
                              ChannelFrom8(p & 0xFF, layout.blue_mask);
        XPutPixel(image, rect.left + x, y - image_top, value);
      }
    }
  }
}

bool ReadDrawableRows(Connection& c, Drawable drawable, const RECT& area, Surface* out, POINT out_at) {
  const int width = (int)(area.right - area.left);
  if (width <= 0 || area.bottom <= area.top) return true;
  ErrorTrap trap(c.display);
  const int band = (int)std::clamp<size_t>(kGrabBandBytes / ((size_t)width * 4), 1, area.bottom - area.top);
  for (int top = area.top; top < area.bottom; top += band) {
    const int rows = std::min(band, (int)area.bottom - top);
    XImage* image = XGetImage(c.display, drawable, area.left, top, (unsigned)width, (unsigned)rows, AllPlanes,
                              ZPixmap);
    if (trap.Failed() || !image) {
      if (image) XDestroyImage(image);
      return false;
    }
    Surface rows_out = *out;
    rows_out.bits += (size_t)(out_at.y + top - area.top) * rows_out.stride + out_at.x;
    rows_out.width = width;
    rows_out.height = rows;
    ReadImage(image, c.visual, &rows_out);
    XDestroyImage(image);
  }
  return true;
}

bool GrabDrawable(Connection& c, Drawable drawable, Picture* out) {
  Window root;
  int x, y;
  unsigned int width, height, border, depth;
  ErrorTrap trap(c.display);
  if (!XGetGeometry(c.display, drawable, &root, &x, &y, &width, &height, &border, &depth) ||
      trap.Failed() || width == 0 || height == 0 || width > 16384 || height > 16384)
    return false;
  // The pixels a picture of this size already has are read over; a screen
  // read whole would hold a second copy of it in the image at once.
  if ((out->surface.width != (int)width || out->surface.height != (int)height || !out->pixels) &&
      !out->Resize((int)width, (int)height))
    return false;
  return ReadDrawableRows(c, drawable, RECT{0, 0, (LONG)width, (LONG)height}, &out->surface, POINT{0, 0});
}

Pixmap ScreenshotOf(Connection& c, Window window) {
  Atom property = XInternAtom(c.display, "_SCREENSAVER_SCREENSHOT", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Pixmap pixmap = 0;
  ErrorTrap trap(c.display);
  int status = XGetWindowProperty(c.display, window, property, 0, 1, False, XA_PIXMAP, &type,
                                  &format, &count, &after, &data);
  // Format 32 items come to clients as longs.
  if (!trap.Failed() && status == Success && type == XA_PIXMAP && format == 32 && count == 1)
    pixmap = (Pixmap)reinterpret_cast<unsigned long*>(data)[0];
  if (data) XFree(data);
  return pixmap;
}

bool AllBlack(const Surface& surface) {
  for (int y = 0; y < surface.height; ++y) {
    const uint32_t* row = surface.bits + (size_t)y * surface.stride;
    for (int x = 0; x < surface.width; ++x)
      if (row[x] & 0xFFFFFF) return false;
  }
  return true;
}

}  // namespace winapi::x11
