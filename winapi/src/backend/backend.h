// What a display gives USER: the screen, native windows that show window
// surfaces, the cursor, and input. USER owns windows, messages and painting;
// a backend only shows pixels and reports what the user did.
//
// One backend is active per process, chosen at first use by QUIBEX_BACKEND
// (headless when it is unset). A backend named there that cannot start
// ends the process with one line on standard error and the value 1: no
// other display stands in for it. Everything is called from the GUI thread.
#pragma once

#include <string>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "surface.h"

namespace winapi {

// A backend's own record of one native window; USER only passes it back.
struct NativeWindow;

struct NativeWindowParams {
  HWND window;            // the USER window it shows
  RECT rect;              // in the parent's client coordinates (screen for top level)
  NativeWindow* parent;   // the parent's native window, for a child of ours
  uintptr_t foreign;      // nonzero: a child placed inside this foreign window
  bool topmost;           // WS_EX_TOPMOST
  const char* title;      // the window's text, as the program gave it (ANSI)
  const char* class_name; // its class's name
};

// One piece of input, in screen coordinates.
struct InputEvent {
  enum Kind { kKey, kButton, kMouseMove, kFocusLoss } kind;
  UINT virtual_key;  // kKey
  bool up;           // kKey, kButton: a release
  bool alt;          // kKey: with Alt held
  int button;        // kButton: 0 left, 1 right, 2 middle
  POINT pos;         // kButton, kMouseMove: the cursor's position after the event
};

// The cursor shapes that USER hands out handles for; kHidden hides it.
enum CursorShape { kHidden = 0, kArrow = 32512, kIBeam = 32513, kWait = 32514, kCross = 32515 };

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* Name() const = 0;

  // The screen's size, and its picture as it is now: GetDC(NULL) draws on
  // it, and a new top-level window's surface starts as its pixels.
  virtual SIZE ScreenSize() = 0;
  virtual Surface* Screen() = 0;

  // A new top-level window's first pixels: the screen's under it, its
  // surface's top left at `at` on the screen, into `out` (pixels off the
  // screen are left as they are). A copy from Screen() unless the backend
  // reads the display straight into the surface, holding no picture.
  virtual void ReadScreen(POINT at, Surface* out) { CopyUnder(*Screen(), at, out); }
  // The pixels of `from` under `out` when its top left lies at `at` of it.
  static void CopyUnder(const Surface& screen, POINT at, Surface* out) {
    if (!screen.bits) return;
    const int x0 = std::max<int>(0, -at.x), y0 = std::max<int>(0, -at.y);
    const int x1 = std::min<int>(out->width, screen.width - at.x), y1 = std::min<int>(out->height, screen.height - at.y);
    if (x1 <= x0) return;
    for (int y = y0; y < y1; ++y)
      std::memcpy(out->bits + (size_t)y * out->stride + x0, screen.bits + (size_t)(y + at.y) * screen.stride + (x0 + at.x),
                  (size_t)(x1 - x0) * 4);
  }

  // The monitors in screen coordinates, the primary first: the screen
  // itself where the display tells of none.
  virtual std::vector<RECT> Monitors() {
    SIZE screen = ScreenSize();
    return {RECT{0, 0, screen.cx, screen.cy}};
  }

  // Native windows. Creation does not show; Present copies `rects` (client
  // coordinates, inside the surface) of the window's surface to the
  // display. What the display loses (a window of another program moved
  // away) the backend shows again from the surface presented last.
  virtual NativeWindow* CreateNativeWindow(const NativeWindowParams& params) = 0;
  virtual void ShowNativeWindow(NativeWindow* native, bool visible) = 0;
  virtual void RaiseNativeWindow(NativeWindow* native) = 0;
  virtual void DestroyNativeWindow(NativeWindow* native) = 0;
  virtual void Present(NativeWindow* native, const Surface& surface, const RECT* rects,
                       int count) = 0;

  // Zeroed pixels, `height` rows of `width`, for the surface of a window
  // that the display reads in place, owned by the native window (they go
  // with it); null where it has none to give, and the surface has its own.
  // `width` is the surface's row stride, which may be wider than the
  // window: the window shows the first columns of each row.
  virtual uint32_t* WindowPixels(NativeWindow*, int /*width*/, int /*height*/) { return nullptr; }

  // A window of another program named by a number (the preview's /p
  // argument): whether it exists, and where it is on the screen.
  virtual bool ForeignWindowRect(uintptr_t number, RECT* screen_rect) = 0;

  // A top-level window that another process of ours made on the same
  // display, with this class and text (compared without case; a null one
  // matches any): its number, as for ForeignWindowRect, or 0 when none.
  virtual uintptr_t FindForeignWindow(const char* class_name, const char* title) {
    (void)class_name;
    (void)title;
    return 0;
  }
  // Brings such a window to the front, with the keyboard.
  virtual void ActivateForeignWindow(uintptr_t number) { (void)number; }

  virtual POINT CursorPos() = 0;
  // The position as last learnt, without asking the display: what a
  // message records as where the cursor was (MSG.pt).
  virtual POINT LastCursorPos() { return CursorPos(); }
  virtual void MoveCursor(POINT pos) = 0;
  virtual void SetCursorShape(CursorShape shape) = 0;

  // Takes the next piece of input without waiting; false when none.
  virtual bool NextInput(InputEvent* event) = 0;

  // Waits, using no processor time, until input is pending or the real
  // monotonic clock (ClockNow) reaches `deadline`; UINT64_MAX waits for input
  // alone. Returns at once when input is pending.
  virtual void WaitForInput(uint64_t deadline) = 0;
};

// The active backend, made at first use.
Backend& ActiveBackend();

// Where the desktop picture is to come from (WinapiSetDesktopSource): the
// screen when `read_screen`, else the image file `image` where it is set and
// can be read, else the sample desktop.
struct DesktopSource {
  bool read_screen = true;
  std::string image;
};
const DesktopSource& ChosenDesktopSource();

// USER's side, for a backend: a foreign window has gone, and with it our
// windows inside it (they are destroyed, with their messages).
void ForeignWindowDestroyed(uintptr_t number);

// Input that winapi_ext_user.h injects, delivered before the backend's own.
void InjectInput(const InputEvent& event);
bool NextInjectedInput(InputEvent* event);

// For WinapiResetUser: drops the injected input and the backend (the next
// use makes a fresh one).
void ResetBackend();

}  // namespace winapi
