// The Wayland backend's record: the connection and its globals, the
// outputs, our native windows with a surface on each output, the desktop
// picture and the input read but not yet taken. The connection, outputs
// and windows are in wayland_backend.cpp, buffers and presenting in
// wayland_present.cpp, the desktop's copy in wayland_capture.cpp, the seat
// and the loop's wait in wayland_input.cpp.
#pragma once
#include "backend/backend.h"

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "backend/wayland.h"
// The layer shell names a request's argument `namespace`.
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client.h"
#undef namespace
#include "wlr-screencopy-unstable-v1-client.h"
#include "xdg-output-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace winapi {
namespace wayland {

// Rectangles that grow into their bounding box when there are more:
// damage waiting for a commit, or what a buffer still lacks. A sparse
// frame's rectangles (Dot's 71 squares, and the frame before it for the
// other buffer) stay apart: their box would be the whole screen.
struct RectList {
  static constexpr int kMax = 256;
  RECT rects[kMax];
  int count = 0;
  void Add(const RECT& rect);
  void AddAll(const RectList& other) {
    for (int i = 0; i < other.count; ++i) Add(other.rects[i]);
  }
  void Clear() { count = 0; }
};

class WaylandBackend;

struct Output {
  WaylandBackend* backend = nullptr;  // for its listeners
  uint32_t name = 0;  // the registry's
  wl_output* output = nullptr;
  zxdg_output_v1* xdg = nullptr;
  int scale = 1;
  int mode_width = 0, mode_height = 0;   // pixels
  int x = 0, y = 0;                      // the logical layout's
  int width = 0, height = 0;             // logical
  bool has_logical = false;              // from xdg-output
  bool done = false;                     // the compositor has told all
  bool placed = false;                   // `area` holds
  bool gone = false;
  RECT area = {};  // its part of the screen, in the screen's pixels
};

// One shared-memory buffer of an output surface's size, 0xXXRRGGBB.
struct Buffer {
  wl_buffer* buffer = nullptr;
  uint32_t* pixels = nullptr;
  size_t bytes = 0;
  bool busy = false;    // the compositor holds it
  RectList missing;     // buffer rectangles older than the surface shown
};

// A window's surface on one output.
struct OutputSurface {
  WaylandBackend* backend = nullptr;  // for its listeners
  NativeWindow* native = nullptr;
  Output* output = nullptr;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  xdg_surface* xdg = nullptr;
  xdg_toplevel* toplevel = nullptr;
  wl_callback* frame = nullptr;  // the frame callback awaited
  bool configured = false;
  bool closed = false;
  int scale = 1;
  int width = 0, height = 0;  // buffer pixels
  Buffer buffers[2];
  RectList pending;  // buffer rectangles changed since the last commit
};

}  // namespace wayland

struct NativeWindow {
  HWND window;
  RECT rect;
  bool top_level;
  bool visible = false;
  const Surface* shown = nullptr;  // presented last
  int instance_lock = -1;          // wayland_instance.cpp
  std::vector<std::unique_ptr<wayland::OutputSurface>> surfaces;
};

namespace wayland {

class WaylandBackend final : public Backend {
 public:
  WaylandBackend() = default;
  ~WaylandBackend() override;
  bool Connect(std::string* why);

  const char* Name() const override { return "wayland"; }
  SIZE ScreenSize() override { return screen_size_; }
  Surface* Screen() override;
  std::vector<RECT> Monitors() override;

  NativeWindow* CreateNativeWindow(const NativeWindowParams& params) override;
  void ShowNativeWindow(NativeWindow* native, bool visible) override;
  void RaiseNativeWindow(NativeWindow*) override {}
  void DestroyNativeWindow(NativeWindow* native) override;
  void Present(NativeWindow* native, const Surface& surface, const RECT* rects, int count) override;
  // Other processes of ours in the session (wayland_instance.cpp); a
  // client can raise no other client's surface, and ours are above all.
  bool ForeignWindowRect(uintptr_t number, RECT* screen_rect) override;
  uintptr_t FindForeignWindow(const char* class_name, const char* title) override;

  POINT CursorPos() override { return cursor_; }
  void MoveCursor(POINT pos) override;
  void SetCursorShape(CursorShape shape) override;

  bool NextInput(InputEvent* event) override;
  void WaitForInput(uint64_t deadline) override;

  // ---- for the listeners (wayland_backend.cpp)
  void OnGlobal(uint32_t name, const char* interface, uint32_t version);
  void OnGlobalRemove(uint32_t name);
  void OnOutputDone(Output* output);
  void OnSurfaceConfigure(OutputSurface* os, int width, int height);
  void OnSurfaceClosed(OutputSurface* os);
  // wayland_present.cpp
  void OnFrameDone(OutputSurface* os);
  void OnBufferReleased(OutputSurface* os);
  // wayland_input.cpp
  void OnCapabilities(uint32_t caps);
  void OnKeymap(int fd, uint32_t size);
  void OnKey(uint32_t key, bool up);
  void OnModifiers(uint32_t depressed, uint32_t latched, uint32_t locked, uint32_t group);
  void OnKeyboardEnter(wl_surface* surface);
  void OnKeyboardLeave();
  void OnPointerEnter(uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  void OnPointerLeave();
  void OnPointerMotion(wl_fixed_t x, wl_fixed_t y);
  void OnButton(uint32_t button, bool up);
  void OnTouch(wl_surface* surface, wl_fixed_t x, wl_fixed_t y, bool up);
  void Pong(uint32_t serial) { xdg_wm_base_pong(wm_base_, serial); }

 private:
  // ---- wayland_backend.cpp
  Output* FindOutput(wl_output* output);
  void PlaceOutput(Output* output);
  void LayOutScreen();
  void AddSurface(NativeWindow* native, Output* output);
  void DestroySurface(OutputSurface* os);
  void ReapClosed();
  bool Dispatch(int timeout_ms);  // reads and handles events; false when the connection broke
  void ConnectionLost();
  // ---- wayland_instance.cpp
  void HoldInstance(NativeWindow* native, const char* class_name, const char* title);
  void ReleaseInstance(NativeWindow* native);
  // ---- wayland_present.cpp
  bool ResizeBuffers(OutputSurface* os, int width, int height);
  void FreeBuffers(OutputSurface* os);
  void AddDamage(OutputSurface* os, const RECT& client_rect);
  void Commit(OutputSurface* os);
  void CopyToBuffer(const OutputSurface& os, const Surface& from, uint32_t* to, const RECT& part);
  // ---- wayland_capture.cpp
  void CaptureDesktop();
  bool CaptureOutput(const Output& output, std::string* why);
  // ---- wayland_input.cpp
  POINT ScreenPoint(wl_surface* surface, wl_fixed_t x, wl_fixed_t y, bool* ours);
  void PointerAt(POINT at);
  void Pump();
  void Queue(const InputEvent& event) { input_.push_back(event); }

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  zxdg_output_manager_v1* xdg_outputs_ = nullptr;
  zwlr_layer_shell_v1* layer_shell_ = nullptr;
  xdg_wm_base* wm_base_ = nullptr;
  zwlr_screencopy_manager_v1* screencopy_ = nullptr;
  uint32_t screencopy_version_ = 0;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::vector<std::unique_ptr<NativeWindow>> natives_;
  bool broken_ = false;
  uintptr_t found_instance_ = 0;

  // The screen: the layout's top left, its scale, its size in pixels.
  int origin_x_ = 0, origin_y_ = 0;
  int scale_ = 1;
  SIZE screen_size_ = {0, 0};
  std::vector<uint32_t> desktop_pixels_;
  Surface desktop_;
  bool desktop_taken_ = false;

  // ---- the seat
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_touch* touch_ = nullptr;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* xkb_state_ = nullptr;
  std::vector<bool> pressed_ = std::vector<bool>(1024);
  bool focused_ = false;        // a surface of ours had the keyboard
  bool focus_leaving_ = false;  // it left; loss unless it enters again at once
  bool pointer_known_ = false;  // the pointer has been over a surface of ours
  POINT pointer_offset_ = {0, 0};  // from the compositor's position to ours
  uint32_t pointer_serial_ = 0;
  wl_surface* pointer_surface_ = nullptr;
  POINT touch_at_ = {0, 0};
  POINT cursor_ = {0, 0};
  CursorShape shape_ = kArrow;
  std::deque<InputEvent> input_;
};

}  // namespace wayland
}  // namespace winapi
