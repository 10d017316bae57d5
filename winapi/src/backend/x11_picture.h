// Pictures between the X server and our surfaces: reading a window or a
// pixmap into memory, writing surface rows into an XImage of the display's
// own layout, and the screenshot that a screen-saver daemon leaves on its
// window.
#pragma once
#include <X11/Xlib.h>
#include <windows.h>

#include <vector>

#include "backend/x11_display.h"
#include "surface.h"

namespace winapi::x11 {

// A picture of its own pixels, 0x00RRGGBB.
struct Picture {
  std::vector<uint32_t> pixels;
  Surface surface;

  void Resize(int width, int height);
};

// One channel of a pixel value, to 8 bits and back.
uint32_t ChannelTo8(uint32_t pixel, uint32_t mask);
uint32_t ChannelFrom8(uint32_t value, uint32_t mask);

// Reads all of `image` (pixels of `visual`) into the top left of `out` as
// 0x00RRGGBB.
void ReadImage(XImage* image, const Visual* visual, Surface* out);

// Writes `rect` of `from` to the same place in `image`; the rectangle must
// lie inside both.
void WriteImage(const Surface& from, const RECT& rect, const Visual* visual, XImage* image);

// The drawable's picture (all of it, or of a window what shows of it and
// its children) into `out`, resized to it; false when the server refuses.
bool GrabDrawable(Connection& c, Drawable drawable, Picture* out);

// The screenshot pixmap a screen-saver daemon stored on `window` as the
// property _SCREENSAVER_SCREENSHOT before it blanked the screen; 0 if none.
Pixmap ScreenshotOf(Connection& c, Window window);

// Whether every pixel is black: what a display that hides its contents
// from other programs (a compositor, a rootless server) gives.
bool AllBlack(const Surface& surface);

}  // namespace winapi::x11
