#include "backend/x11_display.h"

#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace winapi::x11 {
namespace {

unsigned long g_last_error_serial = 0;
bool g_any_error = false;

// Replaces Xlib's default handler, which ends the process on an error; Xlib ignores the value
// returned.
int RecordError(Display*, XErrorEvent* error) {
  g_last_error_serial = error->serial;
  g_any_error = true;
  return 0;
}

// Xlib ends the process when its connection fails. A reply it had no
// memory for is the screen's size outgrowing the memory, said in the
// program's own words; any other failure keeps Xlib's report.
XIOErrorHandler g_xlib_io_error = nullptr;
int OnConnectionLost(Display* display) {
  if (errno == ENOMEM) {
    std::fprintf(stderr, "%s: not enough memory for a %dx%d screen\n", program_invocation_short_name,
                 DisplayWidth(display, DefaultScreen(display)),
                 DisplayHeight(display, DefaultScreen(display)));
    std::exit(1);
  }
  return g_xlib_io_error ? g_xlib_io_error(display) : 0;
}

bool HostIsLittleEndian() {
  const uint16_t probe = 1;
  return *reinterpret_cast<const uint8_t*>(&probe) == 1;
}

}  // namespace

// The image's masks count as a set: if one is nonzero, all three come from the image, even a zero
// one.
PixelLayout LayoutOf(const XImage* image, const Visual* visual) {
  bool masked = image->red_mask || image->green_mask || image->blue_mask;
  PixelLayout layout = {(uint32_t)(masked ? image->red_mask : visual->red_mask),
                        (uint32_t)(masked ? image->green_mask : visual->green_mask),
                        (uint32_t)(masked ? image->blue_mask : visual->blue_mask),
                        image->bits_per_pixel, image->byte_order, false, false};
  layout.native_order = layout.byte_order == (HostIsLittleEndian() ? LSBFirst : MSBFirst);
  layout.direct = layout.bits_per_pixel == 32 && layout.red_mask == 0xFF0000 &&
                  layout.green_mask == 0xFF00 && layout.blue_mask == 0xFF && layout.native_order;
  return layout;
}

bool OpenConnection(Connection* c, std::string* why) {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    const char* name = std::getenv("DISPLAY");
    *why = name && *name ? std::string(": cannot open display ") + name : ": DISPLAY is not set";
    return false;
  }
  XSetErrorHandler(RecordError);
  XIOErrorHandler xlib = XSetIOErrorHandler(OnConnectionLost);
  if (xlib != OnConnectionLost) g_xlib_io_error = xlib;
  c->display = display;
  c->screen = DefaultScreen(display);
  c->root = RootWindow(display, c->screen);
  c->visual = DefaultVisual(display, c->screen);
  c->depth = DefaultDepth(display, c->screen);
  c->colormap = DefaultColormap(display, c->screen);
  c->width = DisplayWidth(display, c->screen);
  c->height = DisplayHeight(display, c->screen);
  // Pixels are written through the visual's colour masks; a visual of
  // colour indices has none, and every pixel would be index 0.
  if (c->visual->c_class != TrueColor && c->visual->c_class != DirectColor) {
    static const char* const kClasses[] = {"StaticGray", "GrayScale", "StaticColor", "PseudoColor"};
    int kind = c->visual->c_class;
    char text[160];
    std::snprintf(text, sizeof text,
                  ": display %s has a visual of %s at depth %d, and drawing needs TrueColor or "
                  "DirectColor",
                  DisplayString(display), kind >= 0 && kind < 4 ? kClasses[kind] : "another class",
                  c->depth);
    *why = text;
    XCloseDisplay(display);
    c->display = nullptr;
    return false;
  }
  // Shared memory only works with a server on this machine; the attach
  // itself tells (x11_present.cpp). QUIBEX_X11_NO_SHM=1 takes the plain path.
  const char* no_shm = std::getenv("QUIBEX_X11_NO_SHM");
  c->shm = XShmQueryExtension(display) && !(no_shm && std::strcmp(no_shm, "1") == 0);
  return true;
}

void CloseConnection(Connection* c) {
  if (c->display) XCloseDisplay(c->display);
  c->display = nullptr;
}

ErrorTrap::ErrorTrap(Display* display) : display_(display), first_(NextRequest(display)) {}

// XSync brings in the errors of all requests sent so far. Serials grow, so the last error is
// enough: with first_ at 40, an error at 38 is ignored and one at 41 counts.
bool ErrorTrap::Failed() {
  XSync(display_, False);
  return g_any_error && g_last_error_serial >= first_;
}

}  // namespace winapi::x11
