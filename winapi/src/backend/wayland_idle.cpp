// The resident watch of a Wayland session's idle time (winapi_ext_wayland.h).
// It is a connection of its own, apart from any display backend: it shows
// nothing, and the saver it starts is another process with its own.
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "backend/wayland.h"
#include "ext-idle-notify-v1-client.h"
#include "idle-client.h"
#include "kernel/termination.h"
#include "winapi_ext_wayland.h"

// Handed to posix_spawn, so the saver runs with the watch's own environment.
extern char** environ;

namespace {

// What the listeners fill in. A null pointer means the object was not offered or not made, which
// Disconnect and WinapiRunWhenIdle both test.
struct IdleWatch {
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  ext_idle_notifier_v1* notifier = nullptr;
  org_kde_kwin_idle* kde = nullptr;
  ext_idle_notification_v1* notification = nullptr;
  org_kde_kwin_idle_timeout* timeout = nullptr;
  bool idle = false;  // an idle notice not yet acted on
};

// The connection goes with every object made on it.
void Disconnect(wl_display* display, IdleWatch* w) {
  // Objects go before the ones they were made from, and the display last, since a proxy cannot be
  // destroyed once its connection is freed.
  if (w->notification) ext_idle_notification_v1_destroy(w->notification);
  if (w->timeout) org_kde_kwin_idle_timeout_release(w->timeout);
  if (w->notifier) ext_idle_notifier_v1_destroy(w->notifier);
  if (w->kde) org_kde_kwin_idle_destroy(w->kde);
  if (w->seat) wl_seat_destroy(w->seat);
  if (w->registry) wl_registry_destroy(w->registry);
  wl_display_disconnect(display);
}

// Keeps the first seat announced. Both idle protocols are bound if offered; the choice between
// them comes later.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  IdleWatch* w = static_cast<IdleWatch*>(data);
  if (!std::strcmp(interface, wl_seat_interface.name) && !w->seat)
    w->seat = (wl_seat*)wl_registry_bind(registry, name, &wl_seat_interface, 1);
  else if (!std::strcmp(interface, ext_idle_notifier_v1_interface.name))
    w->notifier = (ext_idle_notifier_v1*)wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1);
  else if (!std::strcmp(interface, org_kde_kwin_idle_interface.name))
    w->kde = (org_kde_kwin_idle*)wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1);
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistry = {OnGlobal, OnGlobalRemove};

void Idled(void* data, ext_idle_notification_v1*) { static_cast<IdleWatch*>(data)->idle = true; }
// Activity before the loop has acted withdraws the notice, so an idle and a resume handled in the
// same dispatch start nothing.
void Resumed(void* data, ext_idle_notification_v1*) { static_cast<IdleWatch*>(data)->idle = false; }
const ext_idle_notification_v1_listener kNotification = {Idled, Resumed};

void KdeIdle(void* data, org_kde_kwin_idle_timeout*) { static_cast<IdleWatch*>(data)->idle = true; }
void KdeResumed(void* data, org_kde_kwin_idle_timeout*) { static_cast<IdleWatch*>(data)->idle = false; }
const org_kde_kwin_idle_timeout_listener kKdeTimeout = {KdeIdle, KdeResumed};

// Waits for the connection or the signal, up to `timeout_ms` (-1: no
// limit); false when the connection broke.
bool Wait(wl_display* display, int timeout_ms) {
  // Preparing to read fails while events are still queued, so these are handled first.
  while (wl_display_prepare_read(display) != 0)
    if (wl_display_dispatch_pending(display) < 0) return false;
  // Requests still buffered here must go out before the sleep, or the compositor could not answer
  // them.
  wl_display_flush(display);
  pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {winapi::TerminationFd(), POLLIN, 0}};
  int ready = poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout_ms);
  // A prepared read must end in either a read or a cancel. A hangup or error on the connection
  // also sets `revents`, and the read then reports it. A timeout, the termination descriptor alone
  // or an interrupted poll cancels and still counts as success.
  if (ready > 0 && fds[0].revents) {
    if (wl_display_read_events(display) < 0) return false;
  } else {
    wl_display_cancel_read(display);
  }
  return wl_display_dispatch_pending(display) >= 0;
}

// Runs the saver and waits for it; the watch's own SIGTERM goes on to it.
// Idle notices that come meanwhile are of the saver's own time.
void RunSaver(wl_display* display, IdleWatch* watch, char* const* saver, bool* terminated) {
  pid_t child;
  if (posix_spawn(&child, saver[0], nullptr, nullptr, saver, environ) != 0) {
    std::fprintf(stderr, "%s: cannot start %s: %s\n", program_invocation_short_name, saver[0],
                 std::strerror(errno));
    return;
  }
  for (;;) {
    int status;
    pid_t done = waitpid(child, &status, WNOHANG);
    // Zero means the saver still runs, and an interrupted call is tried again. Any other error
    // means there is no child left to wait for.
    if (done == child || (done < 0 && errno != EINTR)) break;
    if (winapi::TakeTermination()) {
      *terminated = true;
      kill(child, SIGTERM);
      // Blocks until the saver has ended, so it is reaped before the watch itself goes.
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    // The saver's end does not wake this poll, so the limit of 100 ms bounds how long it can go
    // unnoticed. Meanwhile the connection's events are still handled.
    Wait(display, 100);
  }
  // A notice left set would start the saver again as soon as it had ended.
  watch->idle = false;
}

}  // namespace

// Returns 0 once terminated, or 1 with the reason in `why`, cut to `why_size`; a null `why` is
// allowed. `saver` is a null-terminated argument list whose first entry is the program's path, as
// PATH is not searched.
extern "C" int WinapiRunWhenIdle(DWORD idle_ms, char* const* saver, char* why, int why_size) {
  auto say = [&](const char* text) {
    if (why && why_size > 0) std::snprintf(why, (size_t)why_size, "%s", text);
    return 1;
  };
  if (!saver || !saver[0]) return say("no program to run");
  std::string no_compositor;
  wl_display* display = winapi::ConnectWayland(&no_compositor);
  if (!display) return say(no_compositor.c_str() + 2);
  IdleWatch watch;
  watch.registry = wl_display_get_registry(display);
  wl_registry_add_listener(watch.registry, &kRegistry, &watch);
  // The globals are announced and bound during this round trip, so the listener must be in place
  // before it and the checks come after.
  wl_display_roundtrip(display);
  if (!watch.seat || (!watch.notifier && !watch.kde)) {
    Disconnect(display, &watch);
    return say("the compositor does not tell when the session is idle "
               "(it offers neither ext-idle-notify nor KDE's idle protocol)");
  }
  // ext-idle-notify is preferred when both are there. Either way `idle_ms` is in milliseconds,
  // 300000 for five minutes, and the handlers set the same flag.
  if (watch.notifier) {
    watch.notification =
        ext_idle_notifier_v1_get_idle_notification(watch.notifier, idle_ms, watch.seat);
    ext_idle_notification_v1_add_listener(watch.notification, &kNotification, &watch);
  } else {
    watch.timeout = org_kde_kwin_idle_get_idle_timeout(watch.kde, watch.seat, idle_ms);
    org_kde_kwin_idle_timeout_add_listener(watch.timeout, &kKdeTimeout, &watch);
  }
  winapi::WatchTermination();
  bool terminated = false;
  // Wait runs the handlers that set `idle`, and also returns for a termination, which is looked at
  // first so that no saver starts on the way out. A termination during the saver comes back
  // through `terminated`.
  while (!terminated) {
    if (!Wait(display, -1)) {
      Disconnect(display, &watch);
      return say("the Wayland compositor has gone");
    }
    if (winapi::TakeTermination()) break;
    if (watch.idle) RunSaver(display, &watch, saver, &terminated);
  }
  Disconnect(display, &watch);
  return 0;
}
