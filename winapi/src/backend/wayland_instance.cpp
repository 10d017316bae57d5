// Other processes of ours in the same Wayland session (see wayland.h). A
// client sees no other client's surfaces, so each top-level window of ours
// holds a lock on a file named by the session's runtime folder, its
// display and its class, with its process id and text inside; a second
// start finds the first through it. The lock goes with the process, so a
// killed saver leaves no window to be found.
#include "backend/wayland_backend.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace winapi::wayland {
namespace {

// Numbers for other processes' windows: a process id above this, far from
// USER's handles.
constexpr uintptr_t kInstanceBase = 0x0B000000;
constexpr uintptr_t kMaxPid = 0x00400000;

std::string LockPath(const char* class_name) {
  const char* folder = std::getenv("XDG_RUNTIME_DIR");
  const char* display = std::getenv("WAYLAND_DISPLAY");
  if (!folder || !*folder || !class_name || !*class_name) return std::string();
  std::string name = std::string("quibex-") + (display && *display ? display : "wayland-0") + "-" +
                     class_name;
  for (char& c : name)
    if (c == '/') c = '_';
  return std::string(folder) + "/" + name + ".lock";
}

}  // namespace

void WaylandBackend::HoldInstance(NativeWindow* native, const char* class_name, const char* title) {
  std::string path = LockPath(class_name);
  if (path.empty()) return;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return;
  }
  std::string text = std::to_string(getpid()) + "\n" + (title ? title : "") + "\n";
  if (ftruncate(fd, 0) != 0 || write(fd, text.data(), text.size()) != (ssize_t)text.size()) {
    close(fd);
    return;
  }
  native->instance_lock = fd;
}

void WaylandBackend::ReleaseInstance(NativeWindow* native) {
  if (native->instance_lock < 0) return;
  close(native->instance_lock);
  native->instance_lock = -1;
}

uintptr_t WaylandBackend::FindForeignWindow(const char* class_name, const char* title) {
  std::string path = LockPath(class_name);
  if (path.empty()) return 0;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  uintptr_t number = 0;
  // A lock that can be had is nobody's.
  if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
    char text[512] = {};
    ssize_t got = read(fd, text, sizeof text - 1);
    long pid = 0;
    char found[512] = {};
    if (got > 0 && std::sscanf(text, "%ld\n%511[^\n]", &pid, found) >= 1 && pid > 0 &&
        (uintptr_t)pid < kMaxPid && pid != getpid() && (!title || !strcasecmp(found, title)))
      number = kInstanceBase + (uintptr_t)pid;
  }
  close(fd);
  found_instance_ = number;
  return number;
}

bool WaylandBackend::ForeignWindowRect(uintptr_t number, RECT* screen_rect) {
  if (!number || number != found_instance_) return false;
  *screen_rect = RECT{0, 0, screen_size_.cx, screen_size_.cy};
  return true;
}

}  // namespace winapi::wayland
