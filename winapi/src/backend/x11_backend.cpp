// The X11 backend's windows, desktop picture and cursor (see x11.h).
#include "backend/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <string>

#include "backend/headless.h"
#include "backend/image_desktop.h"
#include "kernel/termination.h"
#include "winapi_ext_x11.h"

namespace winapi::x11 {
namespace {

constexpr long kInputEvents = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                              ButtonReleaseMask | PointerMotionMask | FocusChangeMask;
constexpr long kOwnEvents = ExposureMask | StructureNotifyMask;

// Resource ids have 29 bits.
constexpr uintptr_t kMaxXid = 0x1FFFFFFF;

}  // namespace

X11Backend::X11Backend(const Connection& c) : c_(c) {
  WatchTermination();
  wm_protocols_ = XInternAtom(c_.display, "WM_PROTOCOLS", False);
  wm_delete_ = XInternAtom(c_.display, "WM_DELETE_WINDOW", False);
  xwayland_ = IsXWayland(c_);
  Window root, child;
  int root_x = 0, root_y = 0, x, y;
  unsigned int state;
  if (XQueryPointer(c_.display, c_.root, &root, &child, &root_x, &root_y, &x, &y, &state))
    cursor_ = POINT{root_x, root_y};
}

X11Backend::~X11Backend() {
  for (auto& native : natives_) {
    native->presenter.reset();
    if (native->owned && !native->gone) XDestroyWindow(c_.display, native->xwindow);
  }
  for (auto& [shape, cursor] : cursors_) XFreeCursor(c_.display, cursor);
  CloseConnection(&c_);
}

NativeWindow* X11Backend::Find(Window xwindow) {
  for (auto& native : natives_)
    if (native->xwindow == xwindow && !native->gone) return native.get();
  return nullptr;
}

bool X11Backend::InputWindowShown() const {
  for (auto& native : natives_)
    if (native->input && native->visible) return true;
  return false;
}

// ---- the desktop

// The desktop that is not read from the screen: the image asked for, else
// the sample desktop.
void X11Backend::DrawOwnDesktop() {
  if (!desktop_.Resize(c_.width, c_.height)) return;
  const DesktopSource& source = ChosenDesktopSource();
  if (!source.image.empty() && DrawImageDesktop(source.image.c_str(), &desktop_.surface)) return;
  DrawSampleDesktop(&desktop_.surface);
}

// Read over the picture the backend holds, so that the screen is never
// held twice.
void X11Backend::GrabDesktop() {
  // Held drawing may read or write the picture being replaced.
  DrawHeldDrawing();
  if (!ChosenDesktopSource().read_screen) {
    if (!desktop_.pixels) DrawOwnDesktop();
    return;
  }
  if (GrabDrawable(c_, c_.root, &desktop_) && !AllBlack(desktop_.surface) &&
      desktop_.surface.width == c_.width && desktop_.surface.height == c_.height)
    return;
  // Without the memory for a picture the screen is empty, and windows
  // start black.
  if (desktop_.Resize(c_.width, c_.height)) DrawSampleDesktop(&desktop_.surface);
}

// The daemon's screenshot is of what lay under the window that carries it
// (the whole screen, or one monitor where it makes a window per monitor),
// and of that window's size; the settings' preview pane carries one of the
// whole screen. So a screenshot of the window's size is placed at the
// window's place, any other at the screen's origin, as XScreenSaver's
// display programs read it: black around it, and cut to the screen.
void X11Backend::TakeScreenshot(Window foreign, const RECT& window) {
  if (desktop_from_screenshot_ || !ChosenDesktopSource().read_screen) return;
  DrawHeldDrawing();
  Pixmap pixmap = ScreenshotOf(c_, foreign);
  Picture shot;
  if (!pixmap || !GrabDrawable(c_, pixmap, &shot) || AllBlack(shot.surface)) return;
  if (!desktop_.Resize(c_.width, c_.height)) return;
  bool of_window = shot.surface.width == window.right - window.left &&
                   shot.surface.height == window.bottom - window.top;
  RECT at = of_window ? window : RECT{0, 0, shot.surface.width, shot.surface.height};
  int x0 = std::max<int>(0, at.left), y0 = std::max<int>(0, at.top);
  int x1 = std::min<int>(c_.width, at.left + shot.surface.width);
  int y1 = std::min<int>(c_.height, at.top + shot.surface.height);
  for (int y = y0; y < y1; ++y)
    std::memcpy(&desktop_.pixels[(size_t)y * c_.width + x0],
                &shot.pixels[(size_t)(y - at.top) * shot.surface.width + (x0 - at.left)],
                (size_t)(x1 - x0) * 4);
  desktop_from_screenshot_ = true;
}

// Read afresh while nothing of ours shows, so that it is the desktop as it
// is when a window is made; once ours are up, the last reading stays (the
// screen's picture is made at the first reading, so a process that never
// asks holds none).
Surface* X11Backend::Screen() {
  bool ours_shown =
      std::any_of(natives_.begin(), natives_.end(), [](const auto& n) { return n->visible; });
  if ((!desktop_from_screenshot_ && !ours_shown) || !desktop_.pixels) GrabDesktop();
  return &desktop_.surface;
}

// Straight from the root while nothing of ours shows: the window's surface
// is then the only copy of the desktop that the process holds (a saver
// makes its own from it). A reading refused or all black goes the way of
// Screen(), which puts the sample desktop in its place.
void X11Backend::ReadScreen(POINT at, Surface* out) {
  bool ours_shown =
      std::any_of(natives_.begin(), natives_.end(), [](const auto& n) { return n->visible; });
  if (!ours_shown && !desktop_from_screenshot_ && out->bits && ChosenDesktopSource().read_screen) {
    const RECT area{std::max<LONG>(0, at.x), std::max<LONG>(0, at.y),
                    std::min<LONG>(c_.width, (LONG)at.x + out->width), std::min<LONG>(c_.height, (LONG)at.y + out->height)};
    if (area.left >= area.right || area.top >= area.bottom) return;
    const POINT out_at{area.left - at.x, area.top - at.y};
    if (ReadDrawableRows(c_, c_.root, area, out, out_at)) {
      Surface read = *out;
      read.bits += (size_t)out_at.y * out->stride + out_at.x;
      read.width = (int)(area.right - area.left), read.height = (int)(area.bottom - area.top);
      if (!AllBlack(read)) return;
    }
  }
  Backend::ReadScreen(at, out);
}

// ---- foreign windows

void X11Backend::AddEventMask(Window window, long mask) {
  XWindowAttributes attributes;
  ErrorTrap trap(c_.display);
  if (!XGetWindowAttributes(c_.display, window, &attributes) || trap.Failed()) return;
  XSelectInput(c_.display, window, attributes.your_event_mask | mask);
}

bool X11Backend::ForeignWindowRect(uintptr_t number, RECT* screen_rect) {
  auto it = foreign_.find(number);
  if (it != foreign_.end()) {
    *screen_rect = it->second;
    return true;
  }
  if (number == 0 || number > kMaxXid) return false;
  Window window = (Window)number, child;
  XWindowAttributes attributes;
  int x = 0, y = 0;
  ErrorTrap trap(c_.display);
  if (!XGetWindowAttributes(c_.display, window, &attributes) ||
      !XTranslateCoordinates(c_.display, window, c_.root, 0, 0, &x, &y, &child) || trap.Failed())
    return false;
  // From now on its moves and its end come to us as events.
  XSelectInput(c_.display, window, attributes.your_event_mask | StructureNotifyMask);
  RECT rect = {x, y, x + attributes.width, y + attributes.height};
  foreign_[number] = rect;
  TakeScreenshot(window, rect);
  *screen_rect = rect;
  return true;
}

// ---- native windows

NativeWindow* X11Backend::CreateNativeWindow(const NativeWindowParams& params) {
  auto native = std::make_unique<NativeWindow>();
  NativeWindow* n = native.get();
  n->window = params.window;
  n->parent = params.parent;
  n->foreign = params.foreign;
  n->rect = params.rect;
  int width = std::max<int>(1, params.rect.right - params.rect.left);
  int height = std::max<int>(1, params.rect.bottom - params.rect.top);

  XSetWindowAttributes attributes = {};
  unsigned long mask = CWColormap | CWBorderPixel | CWEventMask | CWBackPixel;
  attributes.colormap = c_.colormap;
  attributes.border_pixel = 0;
  attributes.background_pixel = BlackPixel(c_.display, c_.screen);
  attributes.event_mask = kOwnEvents;
  Window parent = c_.root;
  if (params.foreign) {
    RECT host;
    bool covers = ForeignWindowRect(params.foreign, &host) && params.rect.left <= 0 &&
                  params.rect.top <= 0 && params.rect.right >= host.right - host.left &&
                  params.rect.bottom >= host.bottom - host.top;
    if ((Window)params.foreign == c_.root && covers) {
      n->xwindow = c_.root;
      n->owned = false;
      AddEventMask(c_.root, ExposureMask);
      natives_.push_back(std::move(native));
      return n;
    }
    parent = (Window)params.foreign;
  } else if (params.parent) {
    parent = params.parent->xwindow;
  } else {
    // Until the first frame, what was on the screen stays there.
    mask = (mask & ~CWBackPixel) | CWBackPixmap | CWOverrideRedirect;
    attributes.background_pixmap = None;
    attributes.override_redirect = params.topmost;
    attributes.event_mask |= kInputEvents;
    n->input = true;
  }
  ErrorTrap trap(c_.display);
  n->xwindow = XCreateWindow(c_.display, parent, params.rect.left, params.rect.top, (unsigned)width,
                             (unsigned)height, 0, c_.depth, InputOutput, c_.visual, mask,
                             &attributes);
  if (trap.Failed()) {
    n->gone = true;
  } else {
    if (n->input && !params.topmost) XSetWMProtocols(c_.display, n->xwindow, &wm_delete_, 1);
    NameWindow(n->xwindow, params);
    XDefineCursor(c_.display, n->xwindow, CursorFor(shape_));
  }
  natives_.push_back(std::move(native));
  return n;
}

void X11Backend::ShowNativeWindow(NativeWindow* n, bool visible) {
  if (n->visible == visible) return;
  n->visible = visible;
  if (n->gone) return;
  if (!n->owned) {
    // The desktop's own background comes back where our frames were.
    if (!visible) XClearArea(c_.display, c_.root, 0, 0, 0, 0, True);
  } else if (!visible) {
    XUnmapWindow(c_.display, n->xwindow);
  } else if (!n->parent && !n->foreign) {
    XMapRaised(c_.display, n->xwindow);
  } else {
    XMapWindow(c_.display, n->xwindow);
  }
  XFlush(c_.display);
}

void X11Backend::RaiseNativeWindow(NativeWindow* n) {
  if (n->owned && !n->gone) XRaiseWindow(c_.display, n->xwindow);
  XFlush(c_.display);
}

void X11Backend::DestroyNativeWindow(NativeWindow* n) {
  n->presenter.reset();
  if (n->owned && !n->gone) XDestroyWindow(c_.display, n->xwindow);
  if (!n->owned && n->visible) XClearArea(c_.display, c_.root, 0, 0, 0, 0, True);
  for (auto& other : natives_)
    if (other->parent == n) other->parent = nullptr;
  natives_.erase(std::remove_if(natives_.begin(), natives_.end(),
                                [n](const auto& other) { return other.get() == n; }),
                 natives_.end());
  XFlush(c_.display);
}

Presenter* X11Backend::PresenterOf(NativeWindow* n) {
  if (!n->presenter) n->presenter.reset(new (std::nothrow) Presenter(c_));
  return n->presenter.get();
}

uint32_t* X11Backend::WindowPixels(NativeWindow* n, int width, int height) {
  Presenter* presenter = n->gone ? nullptr : PresenterOf(n);
  return presenter ? presenter->SharedPixels(width, height) : nullptr;
}

void X11Backend::Present(NativeWindow* n, const Surface& surface, const RECT* rects, int count) {
  if (n->gone) return;
  n->shown = &surface;
  if (Presenter* presenter = PresenterOf(n)) presenter->Put(n->xwindow, surface, rects, count);
}

// ---- the cursor

POINT X11Backend::CursorPos() {
  // While a window of ours takes the pointer, its motion events keep the
  // position; otherwise the server is asked, a round trip.
  if (!InputWindowShown()) {
    cursor_asked_ = std::chrono::steady_clock::now();
    Window root, child;
    int root_x, root_y, x, y;
    unsigned int state;
    if (XQueryPointer(c_.display, c_.root, &root, &child, &root_x, &root_y, &x, &y, &state))
      cursor_ = POINT{root_x, root_y};
  }
  return cursor_;
}

POINT X11Backend::LastCursorPos() {
  // Every message records a position: without a window of ours that hears
  // the pointer move, one asked for in the last second stands, so that a
  // loop of frames makes no round trip a message.
  if (!InputWindowShown() && std::chrono::steady_clock::now() - cursor_asked_ >= std::chrono::seconds(1))
    return CursorPos();
  return cursor_;
}

void X11Backend::MoveCursor(POINT pos) {
  pos.x = std::clamp<LONG>(pos.x, 0, c_.width - 1);
  pos.y = std::clamp<LONG>(pos.y, 0, c_.height - 1);
  XWarpPointer(c_.display, None, c_.root, 0, 0, 0, 0, pos.x, pos.y);
  XFlush(c_.display);
  cursor_ = pos;
}

Cursor X11Backend::CursorFor(CursorShape shape) {
  auto it = cursors_.find(shape);
  if (it != cursors_.end()) return it->second;
  Cursor cursor;
  if (shape == kHidden) {
    // A cursor whose one pixel is masked out.
    char bit = 0;
    Pixmap blank = XCreateBitmapFromData(c_.display, c_.root, &bit, 1, 1);
    XColor black = {};
    cursor = XCreatePixmapCursor(c_.display, blank, blank, &black, &black, 0, 0);
    XFreePixmap(c_.display, blank);
  } else {
    unsigned int glyph = shape == kIBeam ? XC_xterm
                         : shape == kWait ? XC_watch
                         : shape == kCross ? XC_crosshair
                                           : XC_left_ptr;
    cursor = XCreateFontCursor(c_.display, glyph);
  }
  cursors_[shape] = cursor;
  return cursor;
}

void X11Backend::SetCursorShape(CursorShape shape) {
  if (shape == shape_) return;
  shape_ = shape;
  Cursor cursor = CursorFor(shape);
  for (auto& native : natives_)
    if (native->owned && !native->gone) XDefineCursor(c_.display, native->xwindow, cursor);
  XFlush(c_.display);
}

}  // namespace winapi::x11

namespace winapi {

std::unique_ptr<Backend> CreateX11Backend(std::string* why) {
  x11::Connection c;
  if (!x11::OpenConnection(&c, why)) return nullptr;
  return std::make_unique<x11::X11Backend>(c);
}

}  // namespace winapi

extern "C" DWORD_PTR WinapiX11RootWindow(void) {
  auto* x11 = dynamic_cast<winapi::x11::X11Backend*>(&winapi::ActiveBackend());
  return x11 ? (DWORD_PTR)x11->root() : 0;
}
