/*
 * Starts Xvfb, learns its display number through a pipe and acts on it as an ordinary X client.
 * Start must succeed before anything is drawn or read, since the other methods use display_
 * unchecked; Stop releases the pixmaps, the connection and the server in that order. Colours go
 * through PixelOf, so what Pixel and Column read back can be compared with it at different depths.
 * Methods that change the display end in XSync, which has the server process the requests before
 * the test goes on.
 */
#include "x11/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace {

// Keeps the top bits of an 8-bit channel and moves them to the mask. For the mask 0x07E0, shift is
// 5 and bits is 6, so 0x80 becomes 0x20 and then 0x400. A zero mask returns early because counting
// its trailing zeros is undefined.
unsigned long Scale(uint32_t value8, unsigned long mask) {
  if (!mask) return 0;
  int shift = __builtin_ctzl(mask);
  int bits = __builtin_popcountl(mask >> shift);
  unsigned long v = bits >= 8 ? (unsigned long)value8 << (bits - 8) : value8 >> (8 - bits);
  return (v << shift) & mask;
}

}  // namespace

bool XServer::Start(int width, int height, int depth) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" +
                       std::to_string(depth);
  std::string fd = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
                        "-nolisten", "tcp", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child keeps the write end, whose number it got in -displayfd, and needs no read end.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
  int rc = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, a server that dies early gives the read loop below an end
  // of file; otherwise the loop would wait forever.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    pid_ = 0;
    return false;
  }
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // No number means the server ended without naming a display. pid_ stays set, so Stop can still
  // reap it.
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  display_ = XOpenDisplay(nullptr);
  width_ = width;
  height_ = height;
  return display_ != nullptr;
}

void XServer::Stop() {
  for (Pixmap p : pixmaps_) XFreePixmap(display_, p);
  pixmaps_.clear();
  // The connection closes while the server still runs, because Xlib by default ends the process
  // when it finds its connection broken.
  if (display_) XCloseDisplay(display_);
  display_ = nullptr;
  if (pid_) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  pid_ = 0;
}

unsigned long XServer::PixelOf(uint32_t rgb) const {
  Visual* v = DefaultVisual(display_, DefaultScreen(display_));
  return Scale(rgb >> 16 & 0xFF, v->red_mask) | Scale(rgb >> 8 & 0xFF, v->green_mask) |
         Scale(rgb & 0xFF, v->blue_mask);
}

void XServer::PaintRoot(uint32_t background, int x, int y, int w, int h, uint32_t mark) {
  XSetWindowBackground(display_, root(), PixelOf(background));
  // Setting the background repaints nothing by itself; clearing the window makes it show.
  XClearWindow(display_, root());
  GC gc = XCreateGC(display_, root(), 0, nullptr);
  XSetForeground(display_, gc, PixelOf(mark));
  XFillRectangle(display_, root(), gc, x, y, (unsigned)w, (unsigned)h);
  XFreeGC(display_, gc);
  XSync(display_, False);
}

// Reading from the root includes the visible windows over it, so this is what the screen shows
// there. A failed read gives all bits set, which differs from PixelOf's results as long as the
// colour masks leave some bits unused.
unsigned long XServer::Pixel(int x, int y) {
  XImage* image = XGetImage(display_, root(), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return ~0ul;
  unsigned long p = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  return p;
}

// Fetches the column in one request, so its pixels come from the same moment; empty if the read
// fails.
std::vector<unsigned long> XServer::Column(int x) {
  std::vector<unsigned long> column;
  XImage* image = XGetImage(display_, root(), x, 0, 1, (unsigned)height_, AllPlanes, ZPixmap);
  if (!image) return column;
  for (int y = 0; y < height_; ++y) column.push_back(XGetPixel(image, 0, y));
  XDestroyImage(image);
  return column;
}

// The window is not override-redirect, so OverrideRedirectWindows leaves it out.
Window XServer::MakeWindow(int x, int y, int w, int h, uint32_t rgb) {
  Window window = XCreateSimpleWindow(display_, root(), x, y, (unsigned)w, (unsigned)h, 0, 0,
                                      PixelOf(rgb));
  XMapWindow(display_, window);
  XSync(display_, False);
  return window;
}

void XServer::Destroy(Window window) {
  XDestroyWindow(display_, window);
  XSync(display_, False);
}

void XServer::Focus(Window window) {
  // The window must be viewable by now, or the server answers with an error.
  XSetInputFocus(display_, window, RevertToParent, CurrentTime);
  XSync(display_, False);
}

Window XServer::FocusWindow() {
  Window focus;
  int revert;
  XGetInputFocus(display_, &focus, &revert);
  return focus;
}

Pixmap PutScreenshot(Display* display, Window window, int w, int h, unsigned long pixel) {
  Pixmap pixmap = XCreatePixmap(display, window, (unsigned)w, (unsigned)h,
                                (unsigned)DefaultDepth(display, DefaultScreen(display)));
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XSetForeground(display, gc, pixel);
  XFillRectangle(display, pixmap, gc, 0, 0, (unsigned)w, (unsigned)h);
  XFreeGC(display, gc);
  Atom property = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False);
  // Format 32 makes Xlib read the data as an array of longs, which is the type of a Pixmap id, so
  // its address can be passed directly. Only the id is stored: the pixmap must outlive its
  // readers.
  XChangeProperty(display, window, property, XA_PIXMAP, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pixmap), 1);
  XSync(display, False);
  return pixmap;
}

void XServer::SetScreenshot(Window window, uint32_t rgb) {
  pixmaps_.push_back(PutScreenshot(display_, window, width_, height_, PixelOf(rgb)));
}

std::vector<Window> XServer::OverrideRedirectWindows() {
  std::vector<Window> found;
  Window root_return, parent;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, root(), &root_return, &parent, &children, &count)) return found;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    // Viewable means mapped along with its ancestors, so windows created but not yet shown are
    // skipped.
    if (XGetWindowAttributes(display_, children[i], &a) && a.override_redirect &&
        a.map_state == IsViewable)
      found.push_back(children[i]);
  }
  if (children) XFree(children);
  return found;
}

bool XServer::CursorInvisible() {
  XFixesCursorImage* image = XFixesGetCursorImage(display_);
  if (!image) return false;
  bool invisible = true;
  // Each entry holds one ARGB pixel, whose alpha is in bits 24 to 31; one nonzero alpha makes the
  // pointer visible.
  for (int i = 0; i < image->width * image->height; ++i)
    if (image->pixels[i] >> 24) invisible = false;
  XFree(image);
  return invisible;
}

// Blocks until xdotool ends. A result of -1 means it could not be spawned or did not exit
// normally.
int XServer::Xdotool(const std::vector<std::string>& arguments) {
  std::vector<char*> argv = {const_cast<char*>("xdotool")};
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, "xdotool", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
