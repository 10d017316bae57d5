// Window classes: registered by name (compared without regard to case) and
// found by name or by the atom that RegisterClassA returned.
#include <algorithm>

#include "kernel/ascii_case.h"
#include "user/user.h"

namespace winapi::user {
namespace {

std::vector<std::unique_ptr<WindowClass>> g_classes;
// Atoms of registered classes live in the platform's string-atom range.
ATOM g_next_atom = 0xC000;

}  // namespace

const WindowClass* FindClass(LPCSTR name_or_atom, HINSTANCE) {
  if (!name_or_atom) return nullptr;
  for (const auto& cls : g_classes) {
    if (IS_INTRESOURCE(name_or_atom) ? cls->atom == LOWORD((ULONG_PTR)name_or_atom)
                                     : winapi::ascii::EqualIgnoringCase(cls->name, name_or_atom))
      return cls.get();
  }
  return nullptr;
}

void ResetClasses() { g_classes.clear(); }

// The string-atom range holds 16384 atoms, and an unregistered class gives
// its atom back, so a program that registers and unregisters classes for
// as long as it runs never runs out. 0 when every atom is taken.
static ATOM NextFreeAtom() {
  for (int tries = 0; tries < 0x4000; ++tries) {
    ATOM atom = g_next_atom;
    g_next_atom = g_next_atom == 0xFFFF ? 0xC000 : (ATOM)(g_next_atom + 1);
    if (!FindClass(MAKEINTRESOURCEA(atom), nullptr)) return atom;
  }
  return 0;
}

}  // namespace winapi::user

using namespace winapi::user;

ATOM WINAPI RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName)
    return 0;
  if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbWndExtra > 40000) return 0;
  if (FindClass(wc->lpszClassName, wc->hInstance)) return 0;
  ATOM free_atom = NextFreeAtom();
  if (!free_atom) return 0;
  auto cls = std::make_unique<WindowClass>();
  cls->atom = free_atom;
  cls->name = wc->lpszClassName;
  cls->style = wc->style;
  cls->proc = wc->lpfnWndProc;
  cls->class_extra = wc->cbClsExtra;
  cls->window_extra = wc->cbWndExtra;
  cls->instance = wc->hInstance;
  cls->icon = wc->hIcon;
  cls->cursor = wc->hCursor;
  cls->background = wc->hbrBackground;
  ATOM atom = cls->atom;
  g_classes.push_back(std::move(cls));
  return atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR class_name, HINSTANCE instance) {
  const WindowClass* cls = FindClass(class_name, instance);
  if (!cls || ClassHasWindows(cls)) return FALSE;
  g_classes.erase(std::find_if(g_classes.begin(), g_classes.end(),
                               [cls](const auto& c) { return c.get() == cls; }));
  return TRUE;
}
