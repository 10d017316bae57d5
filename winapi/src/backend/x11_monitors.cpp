// The monitors of the X screen: RandR's monitor list where the server has
// RandR 1.5, else Xinerama's heads, else the screen itself. Xinerama answers
// for a server that lays several screens side by side as one (Xephyr and
// Xvfb with +xinerama); RandR for a desktop machine's outputs.
#include "backend/x11_backend.h"

#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstring>

namespace winapi::x11 {
namespace {

std::vector<RECT> RandrMonitors(const Connection& c) {
  std::vector<RECT> rects;
  int event_base, error_base, major = 0, minor = 0;
  if (!XRRQueryExtension(c.display, &event_base, &error_base) ||
      !XRRQueryVersion(c.display, &major, &minor) || major * 100 + minor < 105)
    return rects;
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(c.display, c.root, True, &count);
  if (!monitors) return rects;
  // The primary one first, the others in the server's order.
  for (int i = 0; i < count; ++i) {
    const XRRMonitorInfo& m = monitors[i];
    RECT rect = {m.x, m.y, m.x + m.width, m.y + m.height};
    if (m.primary)
      rects.insert(rects.begin(), rect);
    else
      rects.push_back(rect);
  }
  XRRFreeMonitors(monitors);
  return rects;
}

std::vector<RECT> XineramaMonitors(const Connection& c) {
  std::vector<RECT> rects;
  int event_base, error_base, count = 0;
  if (!XineramaQueryExtension(c.display, &event_base, &error_base) ||
      !XineramaIsActive(c.display))
    return rects;
  XineramaScreenInfo* heads = XineramaQueryScreens(c.display, &count);
  for (int i = 0; heads && i < count; ++i)
    rects.push_back(RECT{heads[i].x_org, heads[i].y_org, heads[i].x_org + heads[i].width,
                         heads[i].y_org + heads[i].height});
  if (heads) XFree(heads);
  return rects;
}

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

// XWayland names its outputs "XWAYLAND0", "XWAYLAND1"...; before version
// 23.1 nothing else tells it from another server.
bool IsXWayland(const Connection& c) {
  int event_base, error_base;
  if (!XRRQueryExtension(c.display, &event_base, &error_base)) return false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(c.display, c.root);
  if (!resources) return false;
  bool xwayland = false;
  for (int i = 0; i < resources->noutput && !xwayland; ++i) {
    XRROutputInfo* output = XRRGetOutputInfo(c.display, resources, resources->outputs[i]);
    if (!output) continue;
    xwayland = output->name && std::strncmp(output->name, "XWAYLAND", 8) == 0;
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(resources);
  return xwayland;
}

std::vector<RECT> X11Backend::Monitors() {
  std::vector<RECT> rects = RandrMonitors(c_);
  if (rects.empty()) rects = XineramaMonitors(c_);
  rects.erase(std::remove_if(rects.begin(), rects.end(), Empty), rects.end());
  if (rects.empty()) rects.push_back(RECT{0, 0, c_.width, c_.height});
  return rects;
}

}  // namespace winapi::x11
