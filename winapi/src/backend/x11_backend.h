// The X11 backend's record: the connection, our native windows, the
// foreign windows we were named, the desktop picture, and the input read
// from the server but not yet taken. Windows and the desktop are in
// x11_backend.cpp, events and the wait in x11_events.cpp.
//
// Include it before any X header: X.h names a constant CursorShape, which
// is undone here for USER's cursor shapes.
#pragma once
#include "backend/backend.h"

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "backend/x11.h"
#include "backend/x11_display.h"
#include "backend/x11_picture.h"
#include "backend/x11_present.h"

#undef CursorShape

namespace winapi {

struct NativeWindow {
  HWND window;
  NativeWindow* parent;  // a native window of ours
  uintptr_t foreign;     // the foreign window it is placed in, or 0
  RECT rect;
  Window xwindow = 0;
  bool owned = true;     // made by us; not when it is the root window itself
  bool input = false;    // keys and the pointer come to it
  bool visible = false;
  bool gone = false;     // the server destroyed it along with its foreign parent
  const Surface* shown = nullptr;  // the surface presented last, for exposures
  std::unique_ptr<x11::Presenter> presenter;
};

namespace x11 {

// Whether the server is XWayland, whose compositor decides the keyboard
// focus (x11_monitors.cpp).
bool IsXWayland(const Connection& c);

class X11Backend final : public Backend {
 public:
  explicit X11Backend(const Connection& c);
  ~X11Backend() override;

  const char* Name() const override { return "x11"; }
  SIZE ScreenSize() override { return SIZE{c_.width, c_.height}; }
  Surface* Screen() override;
  void ReadScreen(POINT at, Surface* out) override;
  std::vector<RECT> Monitors() override;  // x11_monitors.cpp

  NativeWindow* CreateNativeWindow(const NativeWindowParams& params) override;
  void ShowNativeWindow(NativeWindow* native, bool visible) override;
  void RaiseNativeWindow(NativeWindow* native) override;
  void DestroyNativeWindow(NativeWindow* native) override;
  void Present(NativeWindow* native, const Surface& surface, const RECT* rects, int count) override;
  uint32_t* WindowPixels(NativeWindow* native, int width, int height) override;
  bool ForeignWindowRect(uintptr_t number, RECT* screen_rect) override;
  uintptr_t FindForeignWindow(const char* class_name, const char* title) override;
  void ActivateForeignWindow(uintptr_t number) override;

  POINT CursorPos() override;
  POINT LastCursorPos() override;
  void MoveCursor(POINT pos) override;
  void SetCursorShape(CursorShape shape) override;

  bool NextInput(InputEvent* event) override;
  void WaitForInput(uint64_t deadline) override;

  Window root() const { return c_.root; }

 private:
  // ---- x11_backend.cpp
  NativeWindow* Find(Window xwindow);
  bool InputWindowShown() const;
  void GrabDesktop();
  void TakeScreenshot(Window foreign, const RECT& window);
  void DrawOwnDesktop();
  Cursor CursorFor(CursorShape shape);
  // ---- x11_window_names.cpp
  void NameWindow(Window window, const NativeWindowParams& params);
  void AddEventMask(Window window, long mask);
  Presenter* PresenterOf(NativeWindow* native);  // made at first use; null without memory

  // ---- x11_events.cpp
  void Pump();
  void Handle(XEvent& event);
  void HandleFocusOut(const XFocusChangeEvent& event);
  void HandleDestroy(Window window);
  void Queue(const InputEvent& event) { input_.push_back(event); }

  Connection c_;
  std::vector<std::unique_ptr<NativeWindow>> natives_;
  std::map<uintptr_t, RECT> foreign_;
  std::vector<uintptr_t> foreign_gone_;  // destroyed, not yet told to USER
  Picture desktop_;
  bool desktop_from_screenshot_ = false;
  std::deque<InputEvent> input_;
  POINT cursor_ = {0, 0};  // from the last event or query that told it
  std::chrono::steady_clock::time_point cursor_asked_;  // the last query
  CursorShape shape_ = kArrow;
  std::map<int, Cursor> cursors_;
  bool focused_ = false;     // an input window of ours has the keyboard focus
  bool xwayland_ = false;    // the server is XWayland, whose compositor owns the focus
  unsigned long own_focus_serial_ = 0;  // the focus we gave ourselves on mapping
  bool pumping_ = false;
  // What the connection may hold unread (x11_events.cpp).
  bool MayHoldEvents();
  void ReadConnection();
  bool drained_ = false;
  unsigned long drained_at_ = 0;
  bool readable_ = false;
  Atom wm_protocols_ = 0, wm_delete_ = 0;
};

}  // namespace x11
}  // namespace winapi
