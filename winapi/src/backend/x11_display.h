// The X display the X11 backend works on: one connection, the default
// screen and visual, and how that visual lays out a pixel.
//
// Errors are expected here: the windows we are handed belong to other
// programs and may go at any moment. They are counted, never fatal.
#pragma once
#include <string>
#include <X11/Xlib.h>

#include <cstdint>

namespace winapi::x11 {

// Where a visual keeps each colour channel of a pixel value.
struct PixelLayout {
  uint32_t red_mask, green_mask, blue_mask;
  int bits_per_pixel;
  int byte_order;  // LSBFirst or MSBFirst
  bool native_order;  // byte_order is this machine's
  // 32-bit pixels 0x??RRGGBB in this machine's byte order: rows copy as
  // they are.
  bool direct;
};

// An image read from a pixmap carries no colour masks; the visual's apply.
PixelLayout LayoutOf(const XImage* image, const Visual* visual);

struct Connection {
  Display* display = nullptr;
  int screen = 0;
  Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;
  int width = 0, height = 0;
  bool shm = false;  // MIT-SHM is there, the server is local, and not refused
};

// Opens $DISPLAY; false when there is no display to open or none we can
// draw on, with the reason in `why` (": ..." to follow the display's name).
bool OpenConnection(Connection* c, std::string* why);
void CloseConnection(Connection* c);

// Counts the X errors of the requests made while it lives, waiting for the
// server's answer to know.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  // Whether a request since the trap was set failed.
  bool Failed();

 private:
  Display* display_;
  unsigned long first_;
};

}  // namespace winapi::x11
