// A small Wayland client for the compositor tests, where the compositor
// itself has no input devices and no desktop of its own:
//
//   wayland_client paint RRGGBB...   a background-layer surface on each
//                                    output, the first in the first colour
//                                    and so on (the last repeats); runs
//                                    until killed, after printing "ready".
//                                    "stripes:N" in place of a colour is
//                                    columns one pixel wide, white and
//                                    black, on an output of scale N
//   wayland_client pointer DX DY [BUTTON]
//                                    a virtual pointer moves by DX DY
//                                    (logical pixels), then clicks BUTTON
//                                    (Linux's code: 272 left) if given
//
// Status 1 when the compositor lacks what the command needs.
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client.h"
#undef namespace
#include "wlr-virtual-pointer-unstable-v1-client.h"

namespace {

struct Globals {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  zwlr_layer_shell_v1* layers = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers = nullptr;
  std::vector<wl_output*> outputs;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  Globals* g = static_cast<Globals*>(data);
  auto bind = [&](const wl_interface* i, uint32_t v) { return wl_registry_bind(registry, name, i, v); };
  if (!std::strcmp(interface, "wl_compositor")) g->compositor = (wl_compositor*)bind(&wl_compositor_interface, 4);
  if (!std::strcmp(interface, "wl_shm")) g->shm = (wl_shm*)bind(&wl_shm_interface, 1);
  if (!std::strcmp(interface, "wl_seat") && !g->seat) g->seat = (wl_seat*)bind(&wl_seat_interface, 1);
  if (!std::strcmp(interface, "wl_output")) g->outputs.push_back((wl_output*)bind(&wl_output_interface, 1));
  if (!std::strcmp(interface, "zwlr_layer_shell_v1"))
    g->layers = (zwlr_layer_shell_v1*)bind(&zwlr_layer_shell_v1_interface, 1);
  if (!std::strcmp(interface, "zwlr_virtual_pointer_manager_v1"))
    g->pointers = (zwlr_virtual_pointer_manager_v1*)bind(&zwlr_virtual_pointer_manager_v1_interface, 1);
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

struct Painted {
  Globals* g;
  wl_surface* surface;
  uint32_t colour;
  int stripes_scale;  // 0: the colour
};

void Configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
               uint32_t height) {
  Painted* p = static_cast<Painted*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  int scale = p->stripes_scale ? p->stripes_scale : 1;
  width *= (uint32_t)scale;
  height *= (uint32_t)scale;
  size_t bytes = (size_t)width * height * 4;
  int fd = memfd_create("paint", 0);
  if (fd < 0 || ftruncate(fd, (off_t)bytes) != 0) std::exit(1);
  uint32_t* pixels = (uint32_t*)mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  for (size_t i = 0; i < bytes / 4; ++i)
    pixels[i] = 0xFF000000u | (p->stripes_scale ? (i % width % 2 ? 0 : 0xFFFFFF) : p->colour);
  wl_surface_set_buffer_scale(p->surface, scale);
  wl_shm_pool* pool = wl_shm_create_pool(p->g->shm, fd, (int32_t)bytes);
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, (int)width, (int)height, (int)width * 4,
                                                WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_surface_attach(p->surface, buffer, 0, 0);
  wl_surface_damage(p->surface, 0, 0, (int)width, (int)height);
  wl_surface_commit(p->surface);
}
void Closed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kLayer = {Configure, Closed};

int Paint(Globals* g, wl_display* display, int count, char** colours) {
  if (!g->layers || !g->compositor || !g->shm) return 1;
  std::vector<Painted> painted(g->outputs.size());
  for (size_t i = 0; i < g->outputs.size(); ++i) {
    Painted& p = painted[i];
    p.g = g;
    const char* colour = colours[std::min<size_t>(i, count - 1)];
    p.stripes_scale = std::strncmp(colour, "stripes:", 8) == 0 ? std::atoi(colour + 8) : 0;
    p.colour = p.stripes_scale ? 0 : (uint32_t)std::strtoul(colour, nullptr, 16);
    p.surface = wl_compositor_create_surface(g->compositor);
    zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
        g->layers, p.surface, g->outputs[i], ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "paint");
    zwlr_layer_surface_v1_set_anchor(layer, 15);
    zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
    zwlr_layer_surface_v1_add_listener(layer, &kLayer, &p);
    wl_surface_commit(p.surface);
  }
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  std::printf("ready\n");
  std::fflush(stdout);
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}

uint32_t Ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

// The seat gains the pointer when the device appears; clients bind it only
// after they hear of that, so the device waits before it moves and before
// it goes.
int Pointer(Globals* g, wl_display* display, double dx, double dy, int button) {
  if (!g->pointers || !g->seat) return 1;
  zwlr_virtual_pointer_v1* p = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g->pointers, g->seat);
  wl_display_roundtrip(display);
  usleep(300 * 1000);
  zwlr_virtual_pointer_v1_motion(p, Ms(), wl_fixed_from_double(dx), wl_fixed_from_double(dy));
  zwlr_virtual_pointer_v1_frame(p);
  if (button) {
    zwlr_virtual_pointer_v1_button(p, Ms(), (uint32_t)button, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(p);
    zwlr_virtual_pointer_v1_button(p, Ms(), (uint32_t)button, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(p);
  }
  wl_display_roundtrip(display);
  usleep(300 * 1000);
  zwlr_virtual_pointer_v1_destroy(p);
  wl_display_roundtrip(display);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: wayland_client paint RRGGBB... | pointer DX DY [BUTTON]\n");
    return 2;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return 1;
  Globals g;
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &g);
  wl_display_roundtrip(display);
  if (!std::strcmp(argv[1], "paint")) return Paint(&g, display, argc - 2, argv + 2);
  if (!std::strcmp(argv[1], "pointer") && argc >= 4)
    return Pointer(&g, display, std::atof(argv[2]), std::atof(argv[3]), argc > 4 ? std::atoi(argv[4]) : 0);
  return 2;
}
