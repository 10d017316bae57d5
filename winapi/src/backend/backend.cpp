#include "backend/backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

#include "backend/headless.h"
#include "backend/x11.h"

namespace winapi {
namespace {

struct BackendEntry {
  const char* name;
  std::unique_ptr<Backend> (*create)();
};

// Each display backend adds its row here.
const BackendEntry kBackends[] = {
    {"headless", CreateHeadlessBackend},
    {"x11", CreateX11Backend},
};

std::unique_ptr<Backend> g_backend;
std::deque<InputEvent> g_injected;

std::unique_ptr<Backend> MakeBackend() {
  const char* wanted = std::getenv("QUIBEX_BACKEND");
  if (wanted && *wanted) {
    for (const BackendEntry& entry : kBackends)
      if (!std::strcmp(entry.name, wanted)) {
        // A display that cannot be reached leaves the headless one.
        if (std::unique_ptr<Backend> backend = entry.create()) return backend;
        std::fprintf(stderr, "winapi: display backend \"%s\" cannot start; using headless\n",
                     wanted);
        return CreateHeadlessBackend();
      }
    std::fprintf(stderr, "winapi: no display backend \"%s\" in this build; using headless\n",
                 wanted);
  }
  return CreateHeadlessBackend();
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

}  // namespace winapi

extern "C" const char* WinapiBackendName(void) { return winapi::ActiveBackend().Name(); }
