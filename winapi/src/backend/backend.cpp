#include "backend/backend.h"

#include <errno.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "backend/headless.h"
#include "backend/wayland.h"
#include "backend/x11.h"
#include "winapi_ext_x11.h"

namespace winapi {
namespace {

struct BackendEntry {
  const char* name;
  // Null when the backend cannot start; `why` then says why.
  std::unique_ptr<Backend> (*create)(std::string* why);
};

std::unique_ptr<Backend> StartHeadless(std::string*) { return CreateHeadlessBackend(); }

// Each display backend adds its row here.
const BackendEntry kBackends[] = {
    {"headless", StartHeadless},
    {"x11", CreateX11Backend},
    {"wayland", CreateWaylandBackend},
};

std::unique_ptr<Backend> g_backend;
std::deque<InputEvent> g_injected;

// A display that was asked for and cannot be had ends the process with one
// line on standard error: a saver that no one can see, and that no key can
// end, would otherwise run for ever. The headless backend is only ever the
// default or chosen by name.
void NoDisplay(const char* wanted, const char* why) {
  std::fprintf(stderr, "%s: %s \"%s\"%s\n", program_invocation_short_name,
               "cannot start the display backend", wanted, why);
  ExitProcess(1);
}

std::unique_ptr<Backend> MakeBackend() {
  const char* wanted = std::getenv("QUIBEX_BACKEND");
  if (!wanted || !*wanted) return CreateHeadlessBackend();
  for (const BackendEntry& entry : kBackends) {
    if (std::strcmp(entry.name, wanted) != 0) continue;
    std::string why;
    if (std::unique_ptr<Backend> backend = entry.create(&why)) return backend;
    NoDisplay(wanted, why.c_str());
  }
  NoDisplay(wanted, ": no such backend in this build");
  return nullptr;
}

}  // namespace

Backend& ActiveBackend() {
  if (!g_backend) g_backend = MakeBackend();
  return *g_backend;
}

void InjectInput(const InputEvent& event) { g_injected.push_back(event); }

bool NextInjectedInput(InputEvent* event) {
  if (g_injected.empty()) return false;
  *event = g_injected.front();
  g_injected.pop_front();
  return true;
}

void ResetBackend() {
  g_injected.clear();
  g_backend.reset();
}

static DesktopSource g_desktop_source;

const DesktopSource& ChosenDesktopSource() { return g_desktop_source; }

}  // namespace winapi

extern "C" void WinapiSetDesktopSource(WinapiDesktopSource source, const char* image_path) {
  winapi::g_desktop_source.read_screen = source == kWinapiDesktopGrab;
  winapi::g_desktop_source.image = source == kWinapiDesktopImage && image_path ? image_path : "";
}

extern "C" const char* WinapiBackendName(void) { return winapi::ActiveBackend().Name(); }
