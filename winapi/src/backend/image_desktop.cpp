// Image files as the desktop (see image_desktop.h), read by GdkPixbuf, which
// knows the formats XScreenSaver's image folders hold.
#include "backend/image_desktop.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>

namespace winapi {

// Turns an image file into the pixels of a surface in two steps. FitImage does only arithmetic: it
// picks the scaled size and which pixel of the scaled image meets which pixel of the screen.
// DrawImageDesktop loads and scales the file through GdkPixbuf, blackens the surface, then copies
// the part both have in common. Each failure returns before the first pixel is written.
ImagePlacement FitImage(int src_width, int src_height, int dest_width, int dest_height) {
  int width = src_width, height = src_height;
  bool exact_fit = (src_width == dest_width && src_height <= dest_height) ||
                   (src_height == dest_height && src_width <= dest_width);
  if (!exact_fit && src_width > 0 && src_height > 0) {
    float ratio = std::min((float)dest_width / src_width, (float)dest_height / src_height);
    // Say 400 x 400 on 1200 x 200: the smaller ratio is 0.5, the screen's proportion 6 raises it
    // to 3, and the 1200 x 1200 result fills the width.
    if (dest_width > dest_height * 5 || dest_height > dest_width * 5)
      ratio *= dest_width > dest_height ? dest_width / (double)dest_height
                                        : dest_height / (double)dest_width;
    width = (int)(src_width * ratio);
    height = (int)(src_height * ratio);
  }
  ImagePlacement placement = {width, height, 0, 0, (dest_width - width) / 2,
                              (dest_height - height) / 2};
  // A scaled image larger than the screen gets a negative offset, which becomes the crop instead:
  // (200 - 1200) / 2 = -500 means row 500 lands on screen row 0.
  if (placement.to_x < 0) placement.from_x = -placement.to_x, placement.to_x = 0;
  if (placement.to_y < 0) placement.from_y = -placement.to_y, placement.to_y = 0;
  return placement;
}

bool DrawImageDesktop(const char* path, Surface* out) {
  if (!path || !*path || !out->bits) return false;
  GdkPixbuf* image = gdk_pixbuf_new_from_file(path, nullptr);
  if (!image) return false;
  ImagePlacement place = FitImage(gdk_pixbuf_get_width(image), gdk_pixbuf_get_height(image),
                                  out->width, out->height);
  // Truncation can bring a very thin image to zero: 10000 x 1 on 100 x 100 gives height 0, which
  // counts as failure here.
  GdkPixbuf* scaled = place.width > 0 && place.height > 0
                          ? gdk_pixbuf_scale_simple(image, place.width, place.height,
                                                    GDK_INTERP_BILINEAR)
                          : nullptr;
  g_object_unref(image);
  if (!scaled) return false;
  const int channels = gdk_pixbuf_get_n_channels(scaled);
  const int stride = gdk_pixbuf_get_rowstride(scaled);
  const bool alpha = gdk_pixbuf_get_has_alpha(scaled);
  const guchar* pixels = gdk_pixbuf_read_pixels(scaled);
  for (int y = 0; y < out->height; ++y) std::fill_n(out->bits + (size_t)y * out->stride, out->width, 0u);
  int columns = std::min(place.width - place.from_x, out->width - place.to_x);
  int rows = std::min(place.height - place.from_y, out->height - place.to_y);
  for (int y = 0; y < rows; ++y) {
    // The pixbuf's stride counts bytes and the surface's counts pixels, so only the first offset
    // multiplies by the channels.
    const guchar* from = pixels + (size_t)(y + place.from_y) * stride + (size_t)place.from_x * channels;
    uint32_t* to = out->bits + (size_t)(y + place.to_y) * out->stride + place.to_x;
    for (int x = 0; x < columns; ++x, from += channels) {
      // Transparent parts come out over black, as on a display.
      uint32_t a = alpha ? from[3] : 255;
      to[x] = (from[0] * a / 255) << 16 | (from[1] * a / 255) << 8 | (from[2] * a / 255);
    }
  }
  g_object_unref(scaled);
  return true;
}

}  // namespace winapi
