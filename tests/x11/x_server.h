// The tests' own X server and client: an Xvfb started for the test
// program alone (it picks a free display itself, so parallel test
// programs never share one), a connection that stays open so the server
// never resets, and the few things a test does on the display: paint the
// root, make windows of "another program", read pixels, and drive input
// through xdotool.
#pragma once
#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class XServer {
 public:
  // Starts Xvfb with a screen of `width` x `height` at `depth` bits and
  // connects; DISPLAY names it for the programs the test starts.
  bool Start(int width, int height, int depth);
  void Stop();

  Display* display() const { return display_; }
  Window root() const { return DefaultRootWindow(display_); }
  int width() const { return width_; }
  int height() const { return height_; }

  // A pixel value of the screen's own format for 0x00RRGGBB.
  unsigned long PixelOf(uint32_t rgb) const;

  // The root's background `background`, with a rectangle of `mark` on it.
  void PaintRoot(uint32_t background, int x, int y, int w, int h, uint32_t mark);

  // What the screen shows: one pixel, one column, as the server's values.
  unsigned long Pixel(int x, int y);
  std::vector<unsigned long> Column(int x);

  // A mapped window of another program, filled with `rgb`.
  Window MakeWindow(int x, int y, int w, int h, uint32_t rgb);
  void Destroy(Window window);
  void Focus(Window window);
  Window FocusWindow();

  // A screen-sized pixmap of `rgb` stored on `window` as a screen-saver
  // daemon stores its screenshot there.
  void SetScreenshot(Window window, uint32_t rgb);

  // The mapped override-redirect windows on the root: the full-screen saver.
  std::vector<Window> OverrideRedirectWindows();

  // Whether the pointer shows no pixel where it is now.
  bool CursorInvisible();

  // Runs xdotool with these arguments; its exit code.
  int Xdotool(const std::vector<std::string>& arguments);

 private:
  pid_t pid_ = 0;
  Display* display_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<Pixmap> pixmaps_;
};

// A `w` x `h` pixmap filled with `pixel`, stored on `window` as a
// screen-saver daemon stores its screenshot there; the caller frees it.
Pixmap PutScreenshot(Display* display, Window window, int w, int h, unsigned long pixel);

