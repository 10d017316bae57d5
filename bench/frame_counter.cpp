// Counts the frames an X server shows on the root window over a number of
// seconds, for bench/end_to_end.sh: the root's damage is read at the
// "non-empty" level, so the server reports once when something is drawn
// after the last report was taken, and taking it at once makes each
// burst of drawing (a frame's requests come together) one count.
//
//   quibex_frame_counter SECONDS
//
// Prints the number of frames seen; DISPLAY names the server.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  double seconds = argc > 1 ? std::atof(argv[1]) : 0;
  Display* display = XOpenDisplay(nullptr);
  int event_base = 0, error_base = 0;
  if (!display || seconds <= 0 || !XDamageQueryExtension(display, &event_base, &error_base)) {
    std::fprintf(stderr, "usage: DISPLAY=... quibex_frame_counter SECONDS (needs DAMAGE)\n");
    return 2;
  }
  Damage damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty);
  XSync(display, False);
  // Whatever was drawn before the count starts is no frame of the count.
  // A report is passed over only with the damage taken after it: the
  // server reports again only once the damage has been taken, and a
  // report passed over without that would leave the count at nothing.
  XDamageSubtract(display, damage, None, None);
  XSync(display, False);
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == event_base + XDamageNotify) XDamageSubtract(display, damage, None, None);
  }
  XFlush(display);
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  long frames = 0;
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == event_base + XDamageNotify) {
        ++frames;
        XDamageSubtract(display, damage, None, None);
      }
    }
    XFlush(display);
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) break;
    pollfd fd = {ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, (int)left);
  }
  std::printf("%ld\n", frames);
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  return 0;
}
