// What our X windows say about themselves, and finding another process's
// window by it.
//
// Every window we make carries its text as WM_NAME and _NET_WM_NAME, the
// class "quibex" as WM_CLASS, the process as _NET_WM_PID with the machine
// as WM_CLIENT_MACHINE, and its USER class's name as _QUIBEX_WINDOW_CLASS.
// The last is what FindWindowA looks for in another process's windows: a
// second start of the saver finds the first one's window on the display.
#include "backend/x11_backend.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "kernel/ascii_case.h"
#include "kernel/text_conversion.h"

namespace winapi::x11 {
namespace {

constexpr char kClassProperty[] = "_QUIBEX_WINDOW_CLASS";

bool IsAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

// A text property of 8-bit items, whatever its type; false when absent.
bool ReadText(Display* display, Window window, Atom property, std::string* out) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  int status = XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType,
                                  &type, &format, &count, &after, &data);
  bool found = status == Success && type != None && format == 8 && data;
  if (found) out->assign(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return found;
}

}  // namespace

void X11Backend::NameWindow(Window window, const NativeWindowParams& params) {
  Display* d = c_.display;
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  std::string title = params.title ? params.title : "";
  std::string title_utf8 = text::AnsiAsUtf8(title);
  const bool ascii = IsAscii(title);
  const std::string& plain = ascii ? title : title_utf8;
  XChangeProperty(d, window, XA_WM_NAME, ascii ? XA_STRING : utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(plain.data()), (int)plain.size());
  XChangeProperty(d, window, XInternAtom(d, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title_utf8.data()),
                  (int)title_utf8.size());
  char name[] = "quibex";
  XClassHint hint = {name, name};
  XSetClassHint(d, window, &hint);
  unsigned long pid = (unsigned long)getpid();
  XChangeProperty(d, window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0)
    XChangeProperty(d, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(host), (int)std::strlen(host));
  std::string cls = params.class_name ? params.class_name : "";
  XChangeProperty(d, window, XInternAtom(d, kClassProperty, False), XA_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(cls.data()),
                  (int)cls.size());
}

uintptr_t X11Backend::FindForeignWindow(const char* class_name, const char* title) {
  Display* d = c_.display;
  Atom class_property = XInternAtom(d, kClassProperty, False);
  Atom net_name = XInternAtom(d, "_NET_WM_NAME", False);
  std::string wanted_title = title ? text::AnsiAsUtf8(title) : "";
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  ErrorTrap trap(d);
  if (!XQueryTree(d, c_.root, &root, &parent, &children, &count)) return 0;
  uintptr_t found = 0;
  // The topmost first, as the platform searches.
  for (unsigned int i = count; i-- > 0 && !found;) {
    Window w = children[i];
    if (Find(w)) continue;
    std::string cls, name;
    if (!ReadText(d, w, class_property, &cls)) continue;
    if (class_name && !winapi::ascii::EqualIgnoringCase(cls, class_name)) continue;
    if (title && (!ReadText(d, w, net_name, &name) ||
                  !winapi::ascii::EqualIgnoringCase(name, wanted_title)))
      continue;
    found = (uintptr_t)w;
  }
  if (children) XFree(children);
  // A window that went during the search is not given.
  if (trap.Failed()) {
    XWindowAttributes attributes;
    ErrorTrap again(d);
    if (found && (!XGetWindowAttributes(d, (Window)found, &attributes) || again.Failed()))
      found = 0;
  }
  return found;
}

void X11Backend::ActivateForeignWindow(uintptr_t number) {
  Window window = (Window)number;
  ErrorTrap trap(c_.display);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(c_.display, window, &attributes) || trap.Failed()) return;
  XRaiseWindow(c_.display, window);
  if (attributes.map_state == IsViewable)
    XSetInputFocus(c_.display, window, RevertToPointerRoot, CurrentTime);
  // Waits for the server: the raise is done before the caller goes on (or ends).
  trap.Failed();
}

}  // namespace winapi::x11
