// The Wayland backend's connection, outputs and windows (see wayland.h).
#include "backend/wayland_backend.h"

#include <errno.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backend/headless.h"
#include "kernel/termination.h"

namespace winapi::wayland {
namespace {

// Keeps the saver's windows on the session's compositor. Globals announced by the registry are
// bound first, the outputs' facts follow as events, and from them the screen is laid out once.
// Listener callbacks receive the backend, an Output or an OutputSurface as their data pointer and
// pass the event on to the backend. Showing a top-level window makes a surface on each placed
// output, and nothing is drawn there before its configure arrives. Objects that end inside a
// callback are only flagged, and ReapClosed destroys them later.
WaylandBackend* Of(void* data) { return static_cast<WaylandBackend*>(data); }

// ---- the registry

void RegistryGlobal(void* data, wl_registry*, uint32_t name, const char* interface,
                    uint32_t version) {
  Of(data)->OnGlobal(name, interface, version);
}
void RegistryRemove(void* data, wl_registry*, uint32_t name) { Of(data)->OnGlobalRemove(name); }
const wl_registry_listener kRegistryListener = {RegistryGlobal, RegistryRemove};

void WmBasePing(void* data, xdg_wm_base*, uint32_t serial) { Of(data)->Pong(serial); }
const xdg_wm_base_listener kWmBaseListener = {WmBasePing};

// ---- outputs: the compositor tells an output's facts, then "done"

struct OutputData {
  WaylandBackend* backend;
  Output* output;
};

void OutputGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t) {
  Output* o = static_cast<Output*>(data);
  // xdg-output's logical position wins over wl_output's, whichever event comes last.
  if (!o->has_logical) o->x = x, o->y = y;
}
void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  Output* o = static_cast<Output*>(data);
  // An output may list modes it is not using; only the current one can stand in for a missing
  // logical size.
  if (flags & WL_OUTPUT_MODE_CURRENT) o->mode_width = width, o->mode_height = height;
}
void OutputScale(void* data, wl_output*, int32_t scale) {
  // SettleLogicalSize divides by the scale, so it must never be zero.
  static_cast<Output*>(data)->scale = std::max(1, scale);
}
void OutputDone(void* data, wl_output*);
void OutputName(void*, wl_output*, const char*) {}
void OutputDescription(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone, OutputScale,
                                            OutputName, OutputDescription};

void XdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  Output* o = static_cast<Output*>(data);
  o->x = x, o->y = y;
  o->has_logical = true;
}
void XdgSize(void* data, zxdg_output_v1*, int32_t width, int32_t height) {
  Output* o = static_cast<Output*>(data);
  o->width = width, o->height = height;
  o->has_logical = true;
}
void XdgDone(void* data, zxdg_output_v1*);
void XdgName(void*, zxdg_output_v1*, const char*) {}
void XdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener = {XdgPosition, XdgSize, XdgDone, XdgName,
                                                    XdgDescription};

// This and XdgDone may both arrive for one output. Both lead to OnOutputDone, whose done flag
// makes it place the output once.
void OutputDone(void* data, wl_output*) {
  Output* o = static_cast<Output*>(data);
  o->backend->OnOutputDone(o);
}
void XdgDone(void* data, zxdg_output_v1*) {
  Output* o = static_cast<Output*>(data);
  o->backend->OnOutputDone(o);
}

// ---- the surfaces' roles

void LayerConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                    uint32_t height) {
  OutputSurface* os = static_cast<OutputSurface*>(data);
  // The protocol wants the configure acknowledged before the commit that answers it, and
  // OnSurfaceConfigure may commit at once.
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  os->backend->OnSurfaceConfigure(os, (int)width, (int)height);
}
void LayerClosed(void* data, zwlr_layer_surface_v1*) {
  OutputSurface* os = static_cast<OutputSurface*>(data);
  os->backend->OnSurfaceClosed(os);
}
const zwlr_layer_surface_v1_listener kLayerListener = {LayerConfigure, LayerClosed};

// A toplevel's size comes first, and holds once its xdg_surface's
// configure has come.
void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  OutputSurface* os = static_cast<OutputSurface*>(data);
  // Zero leaves the size to us: the output's.
  os->width = width > 0 ? width : 0;
  os->height = height > 0 ? height : 0;
}
void ToplevelClose(void* data, xdg_toplevel*) {
  OutputSurface* os = static_cast<OutputSurface*>(data);
  // The compositor's wish to close goes through the message queue like any other WM_CLOSE; the
  // surface stays until the window itself is hidden or destroyed.
  PostMessageA(os->native->window, WM_CLOSE, 0, 0);
}
void ToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}
const xdg_toplevel_listener kToplevelListener = {ToplevelConfigure, ToplevelClose, ToplevelBounds,
                                                 ToplevelCapabilities};

void XdgSurfaceConfigure(void* data, xdg_surface* xdg, uint32_t serial) {
  OutputSurface* os = static_cast<OutputSurface*>(data);
  xdg_surface_ack_configure(xdg, serial);
  // A zero kept by ToplevelConfigure is replaced by the output's logical size.
  int width = os->width ? os->width : os->output->width;
  int height = os->height ? os->height : os->output->height;
  os->backend->OnSurfaceConfigure(os, width, height);
}
const xdg_surface_listener kXdgSurfaceListener = {XdgSurfaceConfigure};

}  // namespace

// Shared edges count as inside, so two equal rectangles contain each other and RectList::Add drops
// a repeat.
static bool Contains(const RECT& outer, const RECT& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right &&
         outer.bottom >= inner.bottom;
}

// A rectangle inside one already listed adds nothing, and one that holds
// listed ones replaces them: a whole-frame effect's commit then copies its
// frame once, not once for itself and once for the frame before.
void RectList::Add(const RECT& r) {
  // Empty and inverted rectangles are refused here; they would otherwise use up a place or distort
  // the joint box.
  if (r.left >= r.right || r.top >= r.bottom) return;
  for (int i = 0; i < count; ++i)
    if (Contains(rects[i], r)) return;
  // Compacts the list in place. The write index never passes the read index, so no entry is
  // overwritten before it has been looked at.
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (!Contains(r, rects[i])) rects[kept++] = rects[i];
  count = kept;
  if (count < kMax) {
    rects[count++] = r;
    return;
  }
  // With the list full, everything collapses into one bounding box: (0, 0, 10, 10) and (90, 90,
  // 100, 100) become (0, 0, 100, 100). That may copy more than was presented but never less, and
  // it frees the other places.
  RECT& box = rects[0];
  for (int i = 1; i < count; ++i) {
    box.left = std::min(box.left, rects[i].left);
    box.top = std::min(box.top, rects[i].top);
    box.right = std::max(box.right, rects[i].right);
    box.bottom = std::max(box.bottom, rects[i].bottom);
  }
  box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
             std::max(box.bottom, r.bottom)};
  count = 1;
}

// ---- the connection

bool WaylandBackend::Connect(std::string* why) {
  display_ = ConnectWayland(why);
  if (!display_) return false;
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &kRegistryListener, this);
  // The globals, then each output's facts (the xdg-output objects are
  // made as the outputs are bound), then those facts' ends.
  for (int i = 0; i < 3; ++i)
    if (wl_display_roundtrip(display_) < 0) break;
  // Either shell will do. The seat, screencopy and xdg-output are not required here, so code using
  // them has to cope with null.
  if (!compositor_ || !shm_ || (!layer_shell_ && !wm_base_)) {
    *why = ": the compositor offers no way to show a full-screen surface";
    return false;
  }
  // Needs the facts gathered by the round trips above. Without a usable output it leaves the
  // screen size at zero, which the next test relies on.
  LayOutScreen();
  if (screen_size_.cx <= 0 || screen_size_.cy <= 0) {
    *why = ": the compositor shows no output";
    return false;
  }
  xkb_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  WatchTermination();
  return true;
}

// Also runs after a Connect that failed halfway, hence the null tests. Windows go first, since
// taking down their surfaces still uses the connection; the objects made from a manager go before
// the manager, and the display goes last because the others are its proxies.
WaylandBackend::~WaylandBackend() {
  while (!natives_.empty()) DestroyNativeWindow(natives_.back().get());
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointer_) wl_pointer_destroy(pointer_);
  if (touch_) wl_touch_destroy(touch_);
  if (xkb_state_) xkb_state_unref(xkb_state_);
  if (keymap_) xkb_keymap_unref(keymap_);
  if (xkb_) xkb_context_unref(xkb_);
  for (auto& o : outputs_) {
    // ReapClosed sets both pointers to null for an output that went, so neither is destroyed
    // twice.
    if (o->xdg) zxdg_output_v1_destroy(o->xdg);
    if (o->output) wl_output_destroy(o->output);
  }
  if (xdg_outputs_) zxdg_output_manager_v1_destroy(xdg_outputs_);
  if (layer_shell_) zwlr_layer_shell_v1_destroy(layer_shell_);
  if (wm_base_) xdg_wm_base_destroy(wm_base_);
  if (screencopy_) zwlr_screencopy_manager_v1_destroy(screencopy_);
  if (seat_) wl_seat_destroy(seat_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  if (display_) wl_display_disconnect(display_);
}

void WaylandBackend::OnGlobal(uint32_t name, const char* interface, uint32_t version) {
  auto bind = [&](const wl_interface* wanted, uint32_t highest) {
    // Binding above the advertised version is a protocol error, and binding above ours could bring
    // events the listener tables have no entry for. An output offered at version 4 is bound at 3.
    return wl_registry_bind(registry_, name, wanted, std::min(version, highest));
  };
  if (!std::strcmp(interface, wl_compositor_interface.name)) {
    compositor_ = (wl_compositor*)bind(&wl_compositor_interface, 4);
  } else if (!std::strcmp(interface, wl_shm_interface.name)) {
    shm_ = (wl_shm*)bind(&wl_shm_interface, 1);
  } else if (!std::strcmp(interface, wl_seat_interface.name) && !seat_) {
    // Only the first seat is taken; later ones fail the test above and are ignored.
    seat_ = (wl_seat*)bind(&wl_seat_interface, 5);
    static const wl_seat_listener listener = {
        [](void* data, wl_seat*, uint32_t caps) { Of(data)->OnCapabilities(caps); },
        [](void*, wl_seat*, const char*) {}};
    wl_seat_add_listener(seat_, &listener, this);
  } else if (!std::strcmp(interface, zxdg_output_manager_v1_interface.name)) {
    xdg_outputs_ = (zxdg_output_manager_v1*)bind(&zxdg_output_manager_v1_interface, 3);
    // Globals come in no promised order. Outputs bound before this manager get their xdg-output
    // here, and those bound after it get theirs in the wl_output branch.
    for (auto& o : outputs_) {
      if (o->xdg) continue;
      o->xdg = zxdg_output_manager_v1_get_xdg_output(xdg_outputs_, o->output);
      zxdg_output_v1_add_listener(o->xdg, &kXdgOutputListener, o.get());
    }
  } else if (!std::strcmp(interface, zwlr_layer_shell_v1_interface.name)) {
    layer_shell_ = (zwlr_layer_shell_v1*)bind(&zwlr_layer_shell_v1_interface, 4);
  } else if (!std::strcmp(interface, xdg_wm_base_interface.name)) {
    wm_base_ = (xdg_wm_base*)bind(&xdg_wm_base_interface, 2);
    xdg_wm_base_add_listener(wm_base_, &kWmBaseListener, this);
  } else if (!std::strcmp(interface, zwlr_screencopy_manager_v1_interface.name)) {
    screencopy_version_ = std::min<uint32_t>(version, 3);
    screencopy_ = (zwlr_screencopy_manager_v1*)bind(&zwlr_screencopy_manager_v1_interface, 3);
  } else if (!std::strcmp(interface, wl_output_interface.name)) {
    auto o = std::make_unique<Output>();
    o->backend = this;
    o->name = name;
    o->output = (wl_output*)bind(&wl_output_interface, 3);
    // The listener keeps the raw pointer. That holds because the Output lives on the heap and
    // stays put when the vector of unique_ptrs grows.
    wl_output_add_listener(o->output, &kOutputListener, o.get());
    if (xdg_outputs_) {
      o->xdg = zxdg_output_manager_v1_get_xdg_output(xdg_outputs_, o->output);
      zxdg_output_v1_add_listener(o->xdg, &kXdgOutputListener, o.get());
    }
    outputs_.push_back(std::move(o));
  }
}

// An output that goes takes our surfaces on it; the screen keeps its size
// and its picture, and the part that output showed is shown nowhere.
void WaylandBackend::OnGlobalRemove(uint32_t name) {
  for (auto& o : outputs_) {
    if (o->name != name || o->gone) continue;
    // The entry stays in outputs_, only flagged, because surfaces still point to it until
    // ReapClosed has run.
    o->gone = true;
    for (auto& native : natives_)
      for (auto& os : native->surfaces)
        if (os->output == o.get()) os->closed = true;
  }
}

Output* WaylandBackend::FindOutput(wl_output* output) {
  for (auto& o : outputs_)
    if (o->output == output && !o->gone) return o.get();
  return nullptr;
}

// An output's logical size, where xdg-output does not tell it: its mode
// divided by its scale.
static void SettleLogicalSize(Output* o) {
  if (o->width > 0 && o->height > 0) return;
  // A 3840 x 2160 mode at scale 2 gives 1920 x 1080. With no current mode known the result is 0,
  // and the output is not placed.
  o->width = o->mode_width / o->scale;
  o->height = o->mode_height / o->scale;
}

void WaylandBackend::PlaceOutput(Output* o) {
  SettleLogicalSize(o);
  // Moves the logical rectangle to the screen's origin, then scales it. With the origin at x =
  // -1920 and scale 2, an output at x = 0 and 1920 wide covers columns 3840 to 7680.
  o->area = RECT{(o->x - origin_x_) * scale_, (o->y - origin_y_) * scale_,
                 (o->x - origin_x_ + o->width) * scale_, (o->y - origin_y_ + o->height) * scale_};
  o->placed = o->width > 0 && o->height > 0;
}

// The screen is laid out once, from the outputs there at the start; one
// that comes later is placed in it by the same origin and scale.
void WaylandBackend::LayOutScreen() {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  scale_ = 1;
  for (auto& o : outputs_) {
    SettleLogicalSize(o.get());
    if (o->width <= 0 || o->height <= 0) continue;
    left = std::min(left, o->x);
    top = std::min(top, o->y);
    right = std::max(right, o->x + o->width);
    bottom = std::max(bottom, o->y + o->height);
    // The largest output scale wins, subject to the limit below: a layout 7680 wide allows 16384 /
    // 7680 = 2, so a scale of 3 drops to 2.
    scale_ = std::max(scale_, o->scale);
  }
  // left still holds its starting value only if no output had a size; the screen size is then left
  // alone.
  if (left == INT_MAX) return;
  // Beyond this the screen's pixels would not fit GDI's coordinates.
  scale_ = std::min(scale_, std::max(1, 16384 / std::max(right - left, bottom - top)));
  origin_x_ = left;
  origin_y_ = top;
  screen_size_ = SIZE{(right - left) * scale_, (bottom - top) * scale_};
  for (auto& o : outputs_) {
    PlaceOutput(o.get());
    // Set even for outputs without a size, so a later done event for any of these returns early
    // and the layout stays as it is.
    o->done = true;
  }
}

void WaylandBackend::OnOutputDone(Output* o) {
  if (o->done || screen_size_.cx <= 0) return;  // the start's layout places it
  // With xdg-output before version 3, its own "done" ends the facts.
  if (xdg_outputs_ && !o->has_logical) return;
  // Set before the surfaces are added, so a second done event cannot give a window two surfaces on
  // this output.
  o->done = true;
  PlaceOutput(o);
  if (!o->placed) return;
  for (auto& native : natives_)
    if (native->top_level && native->visible) AddSurface(native.get(), o);
}

std::vector<RECT> WaylandBackend::Monitors() {
  std::vector<RECT> monitors;
  for (auto& o : outputs_)
    if (o->placed && !o->gone) monitors.push_back(o->area);
  // When no output remains, the base class answers in place of an empty list.
  if (monitors.empty()) return Backend::Monitors();
  return monitors;
}

Surface* WaylandBackend::Screen() {
  // The picture is taken on first demand, either here or in ShowNativeWindow, whichever comes
  // first.
  if (!desktop_taken_) CaptureDesktop();
  return &desktop_;
}

// ---- windows

NativeWindow* WaylandBackend::CreateNativeWindow(const NativeWindowParams& params) {
  auto native = std::make_unique<NativeWindow>();
  native->window = params.window;
  native->rect = params.rect;
  // Only windows with neither a parent nor a foreign origin ever get surfaces; for the others the
  // backend just keeps the record.
  native->top_level = !params.parent && !params.foreign;
  if (native->top_level) HoldInstance(native.get(), params.class_name, params.title);
  natives_.push_back(std::move(native));
  // The backend owns the window. The pointer handed out stays good until DestroyNativeWindow,
  // whatever else is added to or removed from the list.
  return natives_.back().get();
}

// Makes the surface, gives it its role and sends the first commit, but draws nothing: the size is
// known only in OnSurfaceConfigure. Callers pass an output that is placed and not gone, and one
// that has no surface of this window yet.
void WaylandBackend::AddSurface(NativeWindow* native, Output* o) {
  auto os = std::make_unique<OutputSurface>();
  os->backend = this;
  os->native = native;
  os->output = o;
  os->scale = o->scale;
  os->surface = wl_compositor_create_surface(compositor_);
  if (layer_shell_) {
    os->layer = zwlr_layer_shell_v1_get_layer_surface(
        layer_shell_, os->surface, o->output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "quibex");
    zwlr_layer_surface_v1_set_anchor(os->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP |
                                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                    ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // Zero by zero with all four edges anchored leaves the size to the compositor, which sends it
    // in the layer configure.
    zwlr_layer_surface_v1_set_size(os->layer, 0, 0);
    // Over the panels too, not beside them.
    zwlr_layer_surface_v1_set_exclusive_zone(os->layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        os->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    zwlr_layer_surface_v1_add_listener(os->layer, &kLayerListener, os.get());
  } else {
    os->xdg = xdg_wm_base_get_xdg_surface(wm_base_, os->surface);
    xdg_surface_add_listener(os->xdg, &kXdgSurfaceListener, os.get());
    os->toplevel = xdg_surface_get_toplevel(os->xdg);
    xdg_toplevel_add_listener(os->toplevel, &kToplevelListener, os.get());
    xdg_toplevel_set_title(os->toplevel, "quibex");
    xdg_toplevel_set_app_id(os->toplevel, "quibex");
    xdg_toplevel_set_fullscreen(os->toplevel, o->output);
  }
  // Tells the compositor that buffers hold scale times the logical size, as OnSurfaceConfigure
  // makes them: 1920 wide at scale 2 means a buffer of 3840.
  if (os->scale > 1) wl_surface_set_buffer_scale(os->surface, os->scale);
  // The first commit carries no buffer: it asks for the configure.
  wl_surface_commit(os->surface);
  native->surfaces.push_back(std::move(os));
}

// Frees the protocol objects but not the OutputSurface, which the caller must drop from its list.
// The role goes before the wl_surface and the toplevel before its xdg_surface, as the protocol
// demands; destroying the frame callback keeps a late event from reaching a freed object.
void WaylandBackend::DestroySurface(OutputSurface* os) {
  if (os->frame) wl_callback_destroy(os->frame);
  FreeBuffers(os);
  if (os->layer) zwlr_layer_surface_v1_destroy(os->layer);
  if (os->toplevel) xdg_toplevel_destroy(os->toplevel);
  if (os->xdg) xdg_surface_destroy(os->xdg);
  wl_surface_destroy(os->surface);
}

void WaylandBackend::OnSurfaceConfigure(OutputSurface* os, int width, int height) {
  if (width <= 0 || height <= 0) {
    width = os->output->width;
    height = os->output->height;
  }
  // If the surface is already closed or its buffers cannot be had, it stays as it was and no
  // commit follows.
  if (os->closed || !ResizeBuffers(os, width * os->scale, height * os->scale)) return;
  os->configured = true;
  // The whole surface is due again after a configure, which makes any smaller rectangles still
  // waiting redundant.
  os->pending.Clear();
  os->pending.Add(RECT{0, 0, os->width, os->height});
  // With a frame callback outstanding the full rectangle stays in pending, so the limit of one
  // commit per callback holds here too.
  if (os->native->shown && !os->frame) Commit(os);
}

void WaylandBackend::OnSurfaceClosed(OutputSurface* os) { os->closed = true; }

// Surfaces closed inside a listener are destroyed once it has returned;
// so are outputs that went.
void WaylandBackend::ReapClosed() {
  for (auto& native : natives_) {
    auto& list = native->surfaces;
    // Destroying and erasing are separate passes: the closed flag must still be readable when the
    // list is compacted.
    for (auto& os : list)
      if (os->closed) DestroySurface(os.get());
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& os) { return os->closed; }),
               list.end());
  }
  for (auto& o : outputs_) {
    // A null output marks one already released, so repeated calls do nothing more. The Output
    // record itself is kept.
    if (!o->gone || !o->output) continue;
    if (o->xdg) zxdg_output_v1_destroy(o->xdg);
    wl_output_destroy(o->output);
    o->xdg = nullptr;
    o->output = nullptr;
  }
}

void WaylandBackend::ShowNativeWindow(NativeWindow* native, bool visible) {
  // Showing a window twice would otherwise add a second set of surfaces.
  if (native->visible == visible) return;
  native->visible = visible;
  if (!native->top_level) return;
  if (visible) {
    // The desktop is taken before anything of ours covers it.
    if (!desktop_taken_) CaptureDesktop();
    for (auto& o : outputs_)
      if (o->placed && !o->gone) AddSurface(native, o.get());
  } else {
    // Hiding drops the surfaces altogether; showing the window again makes new ones, which wait
    // for a configure of their own.
    for (auto& os : native->surfaces) DestroySurface(os.get());
    native->surfaces.clear();
  }
  // Requests are only queued until flushed; this sends them without waiting for an answer.
  wl_display_flush(display_);
}

void WaylandBackend::DestroyNativeWindow(NativeWindow* native) {
  // Comes first, while the window record still exists; it is the counterpart of HoldInstance in
  // CreateNativeWindow.
  ReleaseInstance(native);
  for (auto& os : native->surfaces) DestroySurface(os.get());
  native->surfaces.clear();
  // Frees the window, so the caller's pointer is dead from here on.
  natives_.erase(std::remove_if(natives_.begin(), natives_.end(),
                                [native](const auto& n) { return n.get() == native; }),
                 natives_.end());
  if (display_) wl_display_flush(display_);
}

// A compositor that went cannot show the saver, nor bring it input: each
// window is asked to close, as SIGTERM asks, and the process ends with 1.
void WaylandBackend::ConnectionLost() {
  // The loss may be noticed more than once, but the message and the WM_CLOSE posts must go out a
  // single time.
  if (broken_) return;
  broken_ = true;
  NoteDisplayLost();
  std::fprintf(stderr, "%s: the Wayland compositor has gone\n", program_invocation_short_name);
  // With no window there is nobody to receive WM_CLOSE, so the process ends at once.
  if (natives_.empty()) std::exit(1);
  for (auto& native : natives_)
    if (native->top_level) PostMessageA(native->window, WM_CLOSE, 0, 0);
}

}  // namespace winapi::wayland

namespace winapi {

std::unique_ptr<Backend> CreateWaylandBackend(std::string* why) {
  auto backend = std::make_unique<wayland::WaylandBackend>();
  // On failure the half-connected backend is destroyed on return, and its destructor releases
  // whatever Connect had obtained.
  if (!backend->Connect(why)) return nullptr;
  return backend;
}

}  // namespace winapi

namespace winapi {

wl_display* ConnectWayland(std::string* why) {
  const char* socket = std::getenv("WAYLAND_SOCKET");
  const char* named = std::getenv("WAYLAND_DISPLAY");
  // This name serves the check and the messages below; wl_display_connect is given null and reads
  // the environment itself.
  const std::string name = named && *named ? named : "wayland-0";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A runtime directory is needed only for a relative name: WAYLAND_SOCKET carries a descriptor
  // that is already open, and a name starting with a slash is a full path.
  if (!(socket && *socket) && name[0] != '/' && !(runtime && *runtime)) {
    *why = ": XDG_RUNTIME_DIR is not set, so no Wayland compositor can be found at " + name;
    return nullptr;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display)
    *why = ": no Wayland compositor answers at " + name + " (" + std::strerror(errno) + ")";
  return display;
}

}  // namespace winapi
