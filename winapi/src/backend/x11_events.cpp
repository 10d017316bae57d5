// The X11 backend's events: input for USER, exposures shown again from the
// last surface, foreign windows that move or go, and the loop's wait.
#include "backend/x11_backend.h"

#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <climits>
#include <csignal>

#include "backend/x11_keys.h"
#include "kernel/termination.h"
#include "kernel/clock.h"

namespace winapi::x11 {
namespace {

constexpr UINT kVkMenu = 0x12;

// X's buttons 1, 2, 3 are left, middle, right; 4 and up are wheels and
// extra buttons, which close nothing and have no message here.
int ButtonIndex(unsigned int button) {
  switch (button) {
    case Button1: return 0;
    case Button3: return 1;
    case Button2: return 2;
    default: return -1;
  }
}

}  // namespace

bool X11Backend::NextInput(InputEvent* event) {
  if (input_.empty()) Pump();
  if (input_.empty()) return false;
  *event = input_.front();
  input_.pop_front();
  return true;
}

// Xlib takes events off the connection into a queue of its own only when
// asked, and while it sends requests or waits for a reply it may hold some
// read in a queue of the connection's (xcb's) that poll(2) cannot see. So
// the connection is read again only when something may be waiting there:
// poll said it is readable, or a request went since the last reading that
// left both queues empty (`drained_at_`, the next request's number then).
// A frame then reads the connection once, for its put's completion.
bool X11Backend::MayHoldEvents() {
  return !drained_ || readable_ || NextRequest(c_.display) != drained_at_;
}

void X11Backend::ReadConnection() {
  XEventsQueued(c_.display, QueuedAfterFlush);
  drained_ = true;
  drained_at_ = NextRequest(c_.display);
  readable_ = false;
}

void X11Backend::WaitForInput(uint64_t deadline) {
  if (!input_.empty()) return;
  if (MayHoldEvents())
    ReadConnection();  // flushes too
  else
    XFlush(c_.display);
  if (XEventsQueued(c_.display, QueuedAlready) > 0) return;
  int timeout = -1;
  if (deadline != UINT64_MAX) {
    uint64_t now = ClockNow();
    if (now >= deadline) return;
    timeout = (int)std::min<uint64_t>(deadline - now, INT_MAX);
  }
  pollfd fds[2] = {{ConnectionNumber(c_.display), POLLIN, 0}, {TerminationFd(), POLLIN, 0}};
  if (poll(fds, fds[1].fd >= 0 ? 2 : 1, timeout) != 0) {
    readable_ = readable_ || fds[0].revents != 0;
    if (fds[1].revents != 0) DrainTermination();
  }
}

// Reads what the server has sent; USER hears of foreign windows that went
// only afterwards, as that destroys windows of ours.
void X11Backend::Pump() {
  if (pumping_) return;
  pumping_ = true;
  if (TakeTermination()) {
    // With no window of ours to close, the signal ends the process as it
    // would have without us (its handler is the default one by now).
    if (natives_.empty()) raise(SIGTERM);
    for (auto& native : natives_)
      if (!native->parent) PostMessageA(native->window, WM_CLOSE, 0, 0);
  }
  if (MayHoldEvents()) ReadConnection();
  // What an event's handling asks of the server may queue more.
  while (XEventsQueued(c_.display, QueuedAlready) > 0) {
    XEvent event;
    XNextEvent(c_.display, &event);
    Handle(event);
    if (MayHoldEvents()) ReadConnection();
  }
  std::vector<uintptr_t> gone;
  gone.swap(foreign_gone_);
  pumping_ = false;
  for (uintptr_t number : gone) ForeignWindowDestroyed(number);
}

void X11Backend::Handle(XEvent& e) {
  NativeWindow* n = Find(e.xany.window);
  InputEvent input = {};
  switch (e.type) {
    case KeyPress:
    case KeyRelease: {
      if (!n || !n->input) return;
      cursor_ = POINT{e.xkey.x_root, e.xkey.y_root};
      input.kind = InputEvent::kKey;
      input.virtual_key = VirtualKeyOf(XLookupKeysym(&e.xkey, 0));
      input.up = e.type == KeyRelease;
      // Alt pressed alone is a system key too.
      input.alt = (e.xkey.state & Mod1Mask) || input.virtual_key == kVkMenu;
      Queue(input);
      return;
    }
    case ButtonPress:
    case ButtonRelease:
      if (!n || !n->input) return;
      cursor_ = POINT{e.xbutton.x_root, e.xbutton.y_root};
      input.kind = InputEvent::kButton;
      input.button = ButtonIndex(e.xbutton.button);
      input.up = e.type == ButtonRelease;
      input.pos = cursor_;
      if (input.button >= 0) Queue(input);
      return;
    case MotionNotify:
      if (!n || !n->input) return;
      cursor_ = POINT{e.xmotion.x_root, e.xmotion.y_root};
      input.kind = InputEvent::kMouseMove;
      input.pos = cursor_;
      Queue(input);
      return;
    case FocusIn:
      // Under XWayland the compositor decides the focus, and takes back
      // what we gave ourselves on mapping: that focus was never had.
      if (xwayland_ && e.xfocus.serial == own_focus_serial_) return;
      if (n && n->input && e.xfocus.mode != NotifyGrab && e.xfocus.detail != NotifyPointer)
        focused_ = true;
      return;
    case FocusOut:
      HandleFocusOut(e.xfocus);
      return;
    case MapNotify:
      // An override-redirect window gets no focus from a window manager.
      if (n && n->input && n->visible) {
        ErrorTrap trap(c_.display);
        own_focus_serial_ = NextRequest(c_.display);
        XSetInputFocus(c_.display, n->xwindow, RevertToParent, CurrentTime);
      }
      return;
    case Expose:
      if (n && n->shown && n->presenter) {
        DrawHeldDrawing();
        const XExposeEvent& x = e.xexpose;
        RECT exposed = {x.x, x.y, x.x + x.width, x.y + x.height};
        n->presenter->Put(n->xwindow, *n->shown, &exposed, 1);
      }
      return;
    case ConfigureNotify: {
      auto it = foreign_.find(e.xconfigure.window);
      if (it == foreign_.end()) return;
      Window child;
      int x = it->second.left, y = it->second.top;
      XTranslateCoordinates(c_.display, e.xconfigure.window, c_.root, 0, 0, &x, &y, &child);
      it->second = RECT{x, y, x + e.xconfigure.width, y + e.xconfigure.height};
      return;
    }
    case DestroyNotify:
      HandleDestroy(e.xdestroywindow.window);
      return;
    case ClientMessage:
      if (n && e.xclient.message_type == wm_protocols_ && (Atom)e.xclient.data.l[0] == wm_delete_)
        PostMessageA(n->window, WM_CLOSE, 0, 0);
      return;
    default:
      return;
  }
}

// Focus passing to another window, or to none, is the program losing
// activation; moves inside our window and the pointer's own focus are not.
void X11Backend::HandleFocusOut(const XFocusChangeEvent& e) {
  NativeWindow* n = Find(e.window);
  if (!n || !n->input || !n->visible || !focused_) return;
  if (e.mode != NotifyNormal && e.mode != NotifyWhileGrabbed) return;
  if (e.detail == NotifyInferior || e.detail == NotifyPointer) return;
  focused_ = false;
  InputEvent input = {};
  input.kind = InputEvent::kFocusLoss;
  Queue(input);
}

// The server destroys our windows inside a foreign window with it; both
// the foreign window's end and our window's say it is gone.
void X11Backend::HandleDestroy(Window window) {
  uintptr_t foreign = 0;
  if (foreign_.erase(window)) foreign = window;
  for (auto& native : natives_) {
    if (native->xwindow != window || !native->owned) continue;
    native->gone = true;
    if (native->foreign) {
      foreign = native->foreign;
      foreign_.erase(foreign);
    }
  }
  if (foreign && std::find(foreign_gone_.begin(), foreign_gone_.end(), foreign) == foreign_gone_.end())
    foreign_gone_.push_back(foreign);
}

}  // namespace winapi::x11
