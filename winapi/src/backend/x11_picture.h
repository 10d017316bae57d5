// Pictures between the X server and our surfaces: reading a window or a
// pixmap into memory, writing surface rows into an XImage of the display's
// own layout, and the screenshot that a screen-saver daemon leaves on its
// window.
#pragma once
#include <X11/Xlib.h>
#include <windows.h>

#include <memory>

#include "backend/x11_display.h"
#include "surface.h"

namespace winapi::x11 {

// A picture of its own pixels, 0x00RRGGBB.
struct Picture {
  std::unique_ptr<uint32_t[]> pixels;
  Surface surface;

  // Black pixels of this size; false, and an empty picture, when there is
  // no memory for them.
  bool Resize(int width, int height);
};

// One channel of a pixel value, to 8 bits and back.
uint32_t ChannelTo8(uint32_t pixel, uint32_t mask);
uint32_t ChannelFrom8(uint32_t value, uint32_t mask);

// Reads all of `image` (pixels of `visual`) into the top left of `out` as
// 0x00RRGGBB.
void ReadImage(XImage* image, const Visual* visual, Surface* out);

// Writes `rect` of `from` to the same place in `image`, whose first row is
// row `image_top` of the surface; the rectangle must lie inside both.
// Layouts of 16 and 32 bits in this machine's byte order with channels of
// at most 8 bits (565, 555, 888 in any order) go a row at a time.
void WriteImage(const Surface& from, const RECT& rect, const Visual* visual, XImage* image,
                int image_top = 0);

// The rectangle `area` of the drawable into `out` from its pixel `out_at`
// on (both inside), a band of rows a request; false when the server
// refuses, with `out` holding part of it.
bool ReadDrawableRows(Connection& c, Drawable drawable, const RECT& area, Surface* out, POINT out_at);

// The drawable's picture (all of it, or of a window what shows of it and
// its children) into `out`, resized to it, a band of rows a request; false
// when the server refuses, with `out` holding part of it.
bool GrabDrawable(Connection& c, Drawable drawable, Picture* out);

// The screenshot pixmap a screen-saver daemon stored on `window` as the
// property _SCREENSAVER_SCREENSHOT before it blanked the screen; 0 if none.
Pixmap ScreenshotOf(Connection& c, Window window);

// Whether every pixel is black: what a display that hides its contents
// from other programs (a compositor, a rootless server) gives.
bool AllBlack(const Surface& surface);

}  // namespace winapi::x11
