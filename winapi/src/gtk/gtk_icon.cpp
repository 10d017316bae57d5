// An icon resource as a GdkPixbuf. The image is a PNG, or a device-
// independent bitmap: a BITMAPINFOHEADER (its height counting the XOR
// picture and the AND mask), a palette for 8 bits or fewer, the XOR rows
// and then the 1-bit AND rows, each bottom-up and padded to 4 bytes. A
// 32-bit picture carries its own alpha; otherwise the mask says which
// pixels are transparent.
#include <gtk/gtk.h>

#include <cstring>

#include "gtk/gtk_view.h"
#include "user/dialog_resource.h"

namespace winapi::gtk {
namespace {

uint32_t Dword(const uint8_t* p) {
  return (uint32_t)(p[0] | p[1] << 8 | p[2] << 16 | (uint32_t)p[3] << 24);
}

GdkPixbuf* FromPng(const dialog::ResourceData& data) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  GdkPixbuf* picture = nullptr;
  if (gdk_pixbuf_loader_write(loader, data.bytes, data.size, nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    picture = gdk_pixbuf_loader_get_pixbuf(loader);
    if (picture) g_object_ref(picture);
  }
  g_object_unref(loader);
  return picture;
}

GdkPixbuf* FromDib(const dialog::ResourceData& data) {
  if (data.size < 40) return nullptr;
  const uint8_t* b = data.bytes;
  uint32_t header = Dword(b);
  int width = (int)Dword(b + 4), height = (int)Dword(b + 8) / 2;
  int bits = b[14] | b[15] << 8;
  uint32_t colours = Dword(b + 32);
  if (header < 40 || width <= 0 || height <= 0 || width > 256 || height > 256) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  size_t palette = bits <= 8 ? (colours ? colours : 1u << bits) : 0;
  size_t xor_stride = ((size_t)width * bits + 31) / 32 * 4,
         and_stride = ((size_t)width + 31) / 32 * 4;
  const uint8_t* table = b + header;
  const uint8_t* xor_rows = table + palette * 4;
  const uint8_t* and_rows = xor_rows + xor_stride * height;
  if ((size_t)(and_rows + and_stride * height - b) > data.size) return nullptr;
  bool own_alpha = false;
  if (bits == 32)
    for (int y = 0; y < height && !own_alpha; ++y)
      for (int x = 0; x < width && !own_alpha; ++x)
        own_alpha = xor_rows[y * xor_stride + x * 4 + 3] != 0;
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  uint8_t* out = gdk_pixbuf_get_pixels(picture);
  int out_stride = gdk_pixbuf_get_rowstride(picture);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = xor_rows + (size_t)(height - 1 - y) * xor_stride;
    const uint8_t* mask = and_rows + (size_t)(height - 1 - y) * and_stride;
    for (int x = 0; x < width; ++x) {
      uint8_t bgra[4] = {0, 0, 0, 255};
      if (bits >= 24) {
        std::memcpy(bgra, row + x * (bits / 8), bits / 8);
        if (bits == 24 || !own_alpha) bgra[3] = 255;
      } else {
        int index = bits == 8   ? row[x]
                    : bits == 4 ? (row[x / 2] >> (x % 2 ? 0 : 4)) & 15
                                : (row[x / 8] >> (7 - x % 8)) & 1;
        if ((size_t)index < palette) std::memcpy(bgra, table + index * 4, 3);
      }
      if (!own_alpha && (mask[x / 8] >> (7 - x % 8) & 1)) bgra[3] = 0;
      uint8_t* px = out + y * out_stride + x * 4;
      px[0] = bgra[2];
      px[1] = bgra[1];
      px[2] = bgra[0];
      px[3] = bgra[3];
    }
  }
  return picture;
}

}  // namespace

GdkPixbuf* IconPixbuf(int icon_id, int size) {
  dialog::ResourceData data;
  if (!dialog::FindIconImage((WORD)icon_id, size, &data)) return nullptr;
  if (data.size >= 8 && std::memcmp(data.bytes, "\x89PNG", 4) == 0) return FromPng(data);
  return FromDib(data);
}

}  // namespace winapi::gtk
