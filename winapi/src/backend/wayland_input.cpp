// The Wayland backend's seat, and the loop's wait (see wayland.h).
#include "backend/wayland_backend.h"

#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>

#include "backend/x11_keys.h"
#undef CursorShape  // X.h's, not USER's
#include "kernel/clock.h"
#include "kernel/termination.h"

namespace winapi::wayland {
namespace {

constexpr UINT kVkMenu = 0x12;

WaylandBackend* Of(void* data) { return static_cast<WaylandBackend*>(data); }

void KeyboardKeymap(void* data, wl_keyboard*, uint32_t format, int fd, uint32_t size) {
  if (format == WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1)
    Of(data)->OnKeymap(fd, size);
  close(fd);
}
void KeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
  Of(data)->OnKeyboardEnter(surface);
}
void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) { Of(data)->OnKeyboardLeave(); }
void KeyboardKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  Of(data)->OnKey(key, state == WL_KEYBOARD_KEY_STATE_RELEASED);
}
void KeyboardModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                       uint32_t locked, uint32_t group) {
  Of(data)->OnModifiers(depressed, latched, locked, group);
}
void KeyboardRepeat(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener = {KeyboardKeymap, KeyboardEnter, KeyboardLeave,
                                                KeyboardKey, KeyboardModifiers, KeyboardRepeat};

void PointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                  wl_fixed_t y) {
  Of(data)->OnPointerEnter(serial, surface, x, y);
}
void PointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) { Of(data)->OnPointerLeave(); }
void PointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  Of(data)->OnPointerMotion(x, y);
}
void PointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
  Of(data)->OnButton(button, state == WL_POINTER_BUTTON_STATE_RELEASED);
}
void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void PointerFrame(void*, wl_pointer*) {}
void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}
void PointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}
const wl_pointer_listener kPointerListener = {PointerEnter,  PointerLeave,      PointerMotion,
                                              PointerButton, PointerAxis,       PointerFrame,
                                              PointerAxisSource, PointerAxisStop, PointerAxisDiscrete,
                                              PointerAxisValue120};

void TouchDown(void* data, wl_touch*, uint32_t, uint32_t, wl_surface* surface, int32_t,
               wl_fixed_t x, wl_fixed_t y) {
  Of(data)->OnTouch(surface, x, y, false);
}
void TouchUp(void* data, wl_touch*, uint32_t, uint32_t, int32_t) {
  Of(data)->OnTouch(nullptr, 0, 0, true);
}
void TouchMotion(void*, wl_touch*, uint32_t, int32_t, wl_fixed_t, wl_fixed_t) {}
void TouchFrame(void*, wl_touch*) {}
void TouchCancel(void*, wl_touch*) {}
void TouchShape(void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t) {}
void TouchOrientation(void*, wl_touch*, int32_t, wl_fixed_t) {}
const wl_touch_listener kTouchListener = {TouchDown,   TouchUp,    TouchMotion,     TouchFrame,
                                          TouchCancel, TouchShape, TouchOrientation};

}  // namespace

// A capability that goes takes its device object with it: the one that
// comes back is a new object (a mouse plugged in again, a virtual device
// made anew).
void WaylandBackend::OnCapabilities(uint32_t caps) {
  bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
  bool pointer = caps & WL_SEAT_CAPABILITY_POINTER;
  bool touch = caps & WL_SEAT_CAPABILITY_TOUCH;
  uint32_t version = wl_proxy_get_version((wl_proxy*)seat_);
  if (!keyboard && keyboard_) {
    version >= 3 ? wl_keyboard_release(keyboard_) : wl_keyboard_destroy(keyboard_);
    keyboard_ = nullptr;
  }
  if (keyboard && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  }
  if (!pointer && pointer_) {
    version >= 3 ? wl_pointer_release(pointer_) : wl_pointer_destroy(pointer_);
    pointer_ = nullptr;
  }
  if (pointer && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  }
  if (!touch && touch_) {
    version >= 3 ? wl_touch_release(touch_) : wl_touch_destroy(touch_);
    touch_ = nullptr;
  }
  if (touch && !touch_) {
    touch_ = wl_seat_get_touch(seat_);
    wl_touch_add_listener(touch_, &kTouchListener, this);
  }
}

void WaylandBackend::OnKeymap(int fd, uint32_t size) {
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (text == MAP_FAILED || !xkb_) return;
  xkb_keymap* keymap = xkb_keymap_new_from_string(xkb_, (const char*)text,
                                                  XKB_KEYMAP_FORMAT_TEXT_V1,
                                                  XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  if (!keymap) return;
  if (xkb_state_) xkb_state_unref(xkb_state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  keymap_ = keymap;
  xkb_state_ = xkb_state_new(keymap_);
}

void WaylandBackend::OnModifiers(uint32_t depressed, uint32_t latched, uint32_t locked,
                                 uint32_t group) {
  if (xkb_state_) xkb_state_update_mask(xkb_state_, depressed, latched, locked, 0, 0, group);
}

// A press that came while the device was new may have been lost: a
// release with no press seen stands for both.
void WaylandBackend::OnKey(uint32_t key, bool up) {
  InputEvent input = {};
  input.kind = InputEvent::kKey;
  input.virtual_key = 0xFF;
  if (keymap_) {
    const xkb_keysym_t* symbols = nullptr;
    // The key's unshifted symbol, as X11 reads it.
    if (xkb_keymap_key_get_syms_by_level(keymap_, key + 8, 0, 0, &symbols) > 0)
      input.virtual_key = x11::VirtualKeyOf(symbols[0]);
  }
  input.alt = (xkb_state_ && xkb_state_mod_name_is_active(xkb_state_, XKB_MOD_NAME_ALT,
                                                          XKB_STATE_MODS_EFFECTIVE) > 0) ||
              input.virtual_key == kVkMenu;
  bool was_down = key < pressed_.size() && pressed_[key];
  if (key < pressed_.size()) pressed_[key] = !up;
  if (up && !was_down) {
    input.up = false;
    Queue(input);
  }
  input.up = up;
  Queue(input);
}

void WaylandBackend::OnKeyboardEnter(wl_surface* surface) {
  for (auto& native : natives_)
    for (auto& os : native->surfaces)
      if (os->surface == surface) {
        focused_ = true;
        focus_leaving_ = false;
      }
}

void WaylandBackend::OnKeyboardLeave() {
  if (focused_) focus_leaving_ = true;
}

// A surface-local position (logical pixels) in the screen's pixels; `ours`
// says whether the surface is one of ours.
POINT WaylandBackend::ScreenPoint(wl_surface* surface, wl_fixed_t x, wl_fixed_t y, bool* ours) {
  for (auto& native : natives_)
    for (auto& os : native->surfaces) {
      if (os->surface != surface) continue;
      *ours = true;
      const RECT& area = os->output->area;
      int logical_w = std::max(1, os->output->width), logical_h = std::max(1, os->output->height);
      return POINT{area.left + (LONG)(wl_fixed_to_double(x) * (area.right - area.left) / logical_w),
                   area.top + (LONG)(wl_fixed_to_double(y) * (area.bottom - area.top) / logical_h)};
    }
  *ours = false;
  return cursor_;
}

// The first position learnt is where the cursor already was; later ones,
// entries included (the pointer crossing to another output, or a device
// that came back), are moves.
void WaylandBackend::PointerAt(POINT at) {
  if (!pointer_known_) {
    pointer_known_ = true;
    pointer_offset_ = POINT{cursor_.x - at.x, cursor_.y - at.y};
    return;
  }
  POINT moved = {at.x + pointer_offset_.x, at.y + pointer_offset_.y};
  if (moved.x == cursor_.x && moved.y == cursor_.y) return;
  cursor_ = moved;
  InputEvent input = {};
  input.kind = InputEvent::kMouseMove;
  input.pos = cursor_;
  Queue(input);
}

void WaylandBackend::OnPointerEnter(uint32_t serial, wl_surface* surface, wl_fixed_t x,
                                    wl_fixed_t y) {
  pointer_serial_ = serial;
  pointer_surface_ = surface;
  if (shape_ == kHidden && pointer_) wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);
  bool ours;
  POINT at = ScreenPoint(surface, x, y, &ours);
  if (ours) PointerAt(at);
}

void WaylandBackend::OnPointerLeave() { pointer_surface_ = nullptr; }

void WaylandBackend::OnPointerMotion(wl_fixed_t x, wl_fixed_t y) {
  bool ours;
  POINT at = ScreenPoint(pointer_surface_, x, y, &ours);
  if (ours) PointerAt(at);
}

// Linux's button codes; the others (side and extra buttons) close nothing.
void WaylandBackend::OnButton(uint32_t button, bool up) {
  InputEvent input = {};
  input.kind = InputEvent::kButton;
  input.button = button == BTN_LEFT ? 0 : button == BTN_RIGHT ? 1 : button == BTN_MIDDLE ? 2 : -1;
  input.up = up;
  input.pos = cursor_;
  if (input.button >= 0) Queue(input);
}

// A touch is the left button, where the finger is; it moves no cursor.
void WaylandBackend::OnTouch(wl_surface* surface, wl_fixed_t x, wl_fixed_t y, bool up) {
  InputEvent input = {};
  input.kind = InputEvent::kButton;
  input.button = 0;
  input.up = up;
  bool ours = true;
  input.pos = up ? touch_at_ : ScreenPoint(surface, x, y, &ours);
  if (!up) touch_at_ = input.pos;
  if (ours) Queue(input);
}

void WaylandBackend::MoveCursor(POINT pos) {
  // A client cannot move the pointer: the position it asked for is the
  // one it reads, and motion goes on from there.
  pointer_offset_ = POINT{pointer_offset_.x + pos.x - cursor_.x, pointer_offset_.y + pos.y - cursor_.y};
  cursor_ = pos;
}

void WaylandBackend::SetCursorShape(CursorShape shape) {
  if (shape == shape_) return;
  shape_ = shape;
  // Shown, the cursor is the compositor's own.
  if (pointer_ && pointer_surface_ && shape == kHidden)
    wl_pointer_set_cursor(pointer_, pointer_serial_, nullptr, 0, 0);
}

// ---- the loop

bool WaylandBackend::Dispatch(int timeout_ms) {
  if (broken_) return false;
  while (wl_display_prepare_read(display_) != 0)
    if (wl_display_dispatch_pending(display_) < 0) return ConnectionLost(), false;
  wl_display_flush(display_);
  pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {TerminationFd(), POLLIN, 0}};
  int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
  if (ready > 0 && (fds[0].revents & (POLLIN | POLLERR | POLLHUP))) {
    if (wl_display_read_events(display_) < 0) return ConnectionLost(), false;
  } else {
    wl_display_cancel_read(display_);
  }
  if (wl_display_dispatch_pending(display_) < 0) return ConnectionLost(), false;
  ReapClosed();
  return true;
}

void WaylandBackend::Pump() {
  if (TakeTermination()) {
    // With no window of ours to close, the signal ends the process as it
    // would have without us (its handler is the default one by now).
    if (natives_.empty()) raise(SIGTERM);
    for (auto& native : natives_)
      if (native->top_level) PostMessageA(native->window, WM_CLOSE, 0, 0);
  }
  Dispatch(0);
  // The keyboard moving between surfaces of ours leaves one and enters the
  // next in the same read; only a leave that stands is a loss.
  if (focus_leaving_) {
    focus_leaving_ = false;
    focused_ = false;
    InputEvent input = {};
    input.kind = InputEvent::kFocusLoss;
    Queue(input);
  }
}

bool WaylandBackend::NextInput(InputEvent* event) {
  if (input_.empty()) Pump();
  if (input_.empty()) return false;
  *event = input_.front();
  input_.pop_front();
  return true;
}

void WaylandBackend::WaitForInput(uint64_t deadline) {
  if (!input_.empty()) return;
  int timeout = -1;
  if (deadline != UINT64_MAX) {
    uint64_t now = ClockNow();
    if (now >= deadline) return;
    timeout = (int)std::min<uint64_t>(deadline - now, INT_MAX);
  }
  if (broken_) {
    pollfd fd = {TerminationFd(), POLLIN, 0};
    poll(&fd, fd.fd >= 0 ? 1 : 0, timeout);
    return;
  }
  Dispatch(timeout);
}

}  // namespace winapi::wayland
