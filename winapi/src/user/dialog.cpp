// The dialog manager: dialogs built from their templates, the modal loop,
// EndDialog, and the dialog class's window procedure with the platform's
// default dialog handling.
#include "user/dialog.h"

#include <map>
#include <memory>

#include <winapi_ext_dialog.h>

#include "user/controls/controls.h"
#include "user/dialog_resource.h"
#include "user/user.h"

namespace winapi::dialog {
namespace {

std::map<HWND, std::unique_ptr<Dialog>>& Dialogs() {
  static std::map<HWND, std::unique_ptr<Dialog>> dialogs;
  return dialogs;
}

WinapiDialogHook g_hook;
void* g_hook_context;

// The platform's MulDiv: the product over the divisor, rounded half away
// from zero.
int MulDiv(int value, int numerator, int denominator) {
  long long product = (long long)value * numerator;
  long long half = denominator / 2;
  return (int)(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// The window's place: centred on the screen with DS_CENTER, else the
// template's position from the owner's client area (or the screen).
POINT Place(const DialogTemplate& t, const RECT& size, HWND owner, const Dialog& d) {
  int width = size.right - size.left, height = size.bottom - size.top;
  if (t.style & DS_CENTER)
    return POINT{(GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
  RECT at = DialogUnitsToPixels(d, t.x, t.y, 0, 0);
  POINT origin = {0, 0};
  if (user::Window* w = owner ? user::FindOwnWin(owner) : nullptr)
    origin = user::ClientOriginOnScreen(w);
  return POINT{origin.x + at.left, origin.y + at.top};
}

HWND FirstTabStop(const Dialog& d) {
  for (HWND c : d.controls) {
    DWORD style = (DWORD)GetWindowLongA(c, GWL_STYLE);
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) return c;
  }
  return nullptr;
}

bool CreateControls(Dialog* d, HINSTANCE instance) {
  for (const ItemTemplate& item : d->source.items) {
    RECT r = DialogUnitsToPixels(*d, item.x, item.y, item.cx, item.cy);
    bool icon = item.text_resource >= 0;
    HWND c =
        CreateWindowExA(item.ex_style, item.class_name.c_str(), icon ? "" : item.text.c_str(),
                        item.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        d->window, (HMENU)(INT_PTR)item.id, instance, nullptr);
    if (!c) return false;
    if (controls::Control* control = controls::ControlOf(c); control && icon)
      control->icon = item.text_resource;
    d->controls.push_back(c);
    if (!d->default_id && item.class_name == "Button" &&
        (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
      d->default_id = item.id;
  }
  return true;
}

// Builds the dialog and runs WM_INITDIALOG; null when the template is
// missing or broken, a control's class is unknown, or the procedure
// destroyed the dialog.
HWND CreateFromParsed(HINSTANCE instance, std::unique_ptr<Dialog> d, HWND owner, DLGPROC proc,
                      LPARAM param, bool modal) {
  RegisterDialogClasses();
  const DialogTemplate& t = d->source;
  if (t.style & DS_SETFONT) d->units = FontBaseUnits(t.font_face, t.point_size, t.weight);
  d->proc = proc;
  d->modal = modal;
  RECT size = DialogUnitsToPixels(*d, 0, 0, t.cx, t.cy);
  POINT at = Place(t, size, owner, *d);
  HWND window =
      CreateWindowExA(t.ex_style, "#32770", t.caption.c_str(), t.style & ~WS_VISIBLE, at.x, at.y,
                      size.right, size.bottom, owner, nullptr, instance, nullptr);
  if (!window) return nullptr;
  d->window = window;
  Dialog* dialog = d.get();
  Dialogs()[window] = std::move(d);
  if (!CreateControls(dialog, instance)) {
    DestroyWindow(window);
    return nullptr;
  }
  HWND focus = FirstTabStop(*dialog);
  LRESULT set_focus = SendMessageA(window, WM_INITDIALOG, (WPARAM)focus, param);
  if (!DialogOf(window)) return nullptr;
  if (set_focus && focus && IsWindow(focus)) SetFocus(focus);
  if ((t.style & WS_VISIBLE) && !DialogOf(window)->ended) ShowWindow(window, SW_SHOWNORMAL);
  return window;
}

HWND CreateFromTemplate(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param,
                        bool modal) {
  ResourceData data;
  auto d = std::make_unique<Dialog>();
  if (!FindResourceData(kResDialog, name, &data) ||
      !ParseDialogTemplate(data.bytes, data.size, &d->source))
    return nullptr;
  return CreateFromParsed(instance, std::move(d), owner, proc, param, modal);
}

void Process(HWND window, MSG* msg) {
  if (!IsDialogMessageA(window, msg)) {
    TranslateMessage(msg);
    DispatchMessageA(msg);
  }
}

// The modal loop runs until EndDialog. Headless, a dialog that nothing can
// answer any more (no message waiting, no timer due) ends with -1. The
// display's work runs on every turn: a queue that is never empty (a timer
// whose ticks take longer than its period) must not keep a dialog from
// being drawn or from taking its keys.
void RunModal(HWND window) {
  MSG msg;
  for (Dialog* d; (d = DialogOf(window)) && !d->ended;) {
    if (Realization* r = ActiveRealization()) r->Pump();
    if (!(d = DialogOf(window)) || d->ended) break;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage((int)msg.wParam);
        return;
      }
      Process(window, &msg);
      continue;
    }
    uint64_t due = user::NextTimerDue(nullptr, 0, 0);
    if (Realization* r = ActiveRealization()) {
      r->Wait(due);
    } else if (due == UINT64_MAX) {
      EndDialog(window, -1);
    } else if (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      Process(window, &msg);
    } else {
      PostQuitMessage((int)msg.wParam);
      return;
    }
  }
}

// Messages whose answer is the procedure's own return value; for the others
// a handled message answers DWLP_MSGRESULT.
bool AnswersDirectly(UINT message) {
  return message == WM_INITDIALOG || message == 0x0037 /* WM_QUERYDRAGICON */ ||
         message == 0x0039 /* WM_COMPAREITEM */ || message == 0x002E /* WM_VKEYTOITEM */ ||
         message == 0x002F /* WM_CHARTOITEM */ || (message >= 0x0133 && message <= 0x0138);
}

LRESULT DefaultHandling(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Dialog* d = DialogOf(window);
  switch (message) {
    case WM_CLOSE:
      // The close box is Cancel, through the queue.
      PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   (LPARAM)GetDlgItem(window, IDCANCEL));
      return 0;
    case DM_GETDEFID:
      return d && d->default_id ? MAKELONG(d->default_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (d) d->default_id = (int)wparam;
      return TRUE;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(window, message, wparam, lparam);
      ControlChanged(window);
      return r;
    }
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

Dialog* DialogOf(HWND window) {
  auto it = Dialogs().find(window);
  return it == Dialogs().end() ? nullptr : it->second.get();
}

RECT DialogUnitsToPixels(const Dialog& d, int x, int y, int cx, int cy) {
  int left = MulDiv(x, d.units.x, 4), top = MulDiv(y, d.units.y, 8);
  return RECT{left, top, left + MulDiv(cx, d.units.x, 4), top + MulDiv(cy, d.units.y, 8)};
}

void ControlChanged(HWND control) {
  Dialog* d = DialogOf(control);
  if (!d) d = DialogOf(GetParent(control));
  Realization* r = ActiveRealization();
  if (d && d->realized && r) r->Changed(d, control);
}

LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Dialog* d = DialogOf(window);
  LRESULT answer = 0;
  bool handled = false;
  if (d && d->proc) {
    INT_PTR r = d->proc(window, message, wparam, lparam);
    handled = r != 0;
    if (handled) answer = AnswersDirectly(message) ? r : GetWindowLongPtrA(window, DWLP_MSGRESULT);
  }
  if (!handled) answer = DefaultHandling(window, message, wparam, lparam);
  // What the display mirrors, whatever the procedure answered.
  d = DialogOf(window);
  Realization* r = ActiveRealization();
  if (d && r && message == WM_SHOWWINDOW) {
    if (wparam) {
      d->realized = true;
      r->Show(d);
    } else if (d->realized) {
      r->Hide(d);
    }
  }
  if (d && r && d->realized && message == WM_DESTROY) {
    r->Destroy(d);
    d->realized = false;
  }
  if (d && message == WM_NCDESTROY) Dialogs().erase(window);
  return answer;
}

}  // namespace winapi::dialog

using namespace winapi::dialog;

HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc,
                               LPARAM param) {
  return CreateFromTemplate(instance, template_name, owner, proc, param, false);
}

namespace winapi::dialog {

// Shows a modal dialog that has been made, until it ends; its result.
INT_PTR RunModalDialog(HWND window, HWND owner) {
  // The owner takes no input while the dialog is up.
  bool disabled_owner = owner && IsWindowEnabled(owner);
  if (disabled_owner) EnableWindow(owner, FALSE);
  Dialog* d = DialogOf(window);
  if (d && !d->ended) {
    if (Realization* r = ActiveRealization()) {
      // The display shows the dialog itself: the window is marked visible
      // without a native window of the display backend's own.
      SetWindowLongA(window, GWL_STYLE, GetWindowLongA(window, GWL_STYLE) | WS_VISIBLE);
      d->realized = true;
      r->Show(d);
    } else {
      ShowWindow(window, SW_SHOWNORMAL);
    }
    if (d->source.style & DS_SETFOREGROUND) SetForegroundWindow(window);
  }
  if ((d = DialogOf(window)) && !d->ended && g_hook) g_hook(window, g_hook_context);
  RunModal(window);
  d = DialogOf(window);
  INT_PTR result = d ? d->result : 0;
  if (disabled_owner) EnableWindow(owner, TRUE);
  DestroyWindow(window);
  if (disabled_owner && IsWindow(owner)) SetForegroundWindow(owner);
  return result;
}

HWND CreateDialogFromRecord(HINSTANCE instance, const DialogTemplate& source, HWND owner,
                            DLGPROC proc, LPARAM param) {
  auto d = std::make_unique<Dialog>();
  d->source = source;
  return CreateFromParsed(instance, std::move(d), owner, proc, param, true);
}

}  // namespace winapi::dialog

INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR template_name, HWND owner, DLGPROC proc,
                               LPARAM param) {
  HWND window = CreateFromTemplate(instance, template_name, owner, proc, param, true);
  if (!window) return -1;
  return RunModalDialog(window, owner);
}

BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
  Dialog* d = DialogOf(dialog);
  if (!d) return FALSE;
  d->ended = true;
  d->result = result;
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

void WinapiSetDialogHook(WinapiDialogHook hook, void* context) {
  g_hook = hook;
  g_hook_context = context;
}
