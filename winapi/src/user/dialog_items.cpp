// A dialog's controls by id, their texts, and the dialog's keyboard: Enter
// for the focused push button or the default button, Escape for Cancel,
// Tab through the tab stops.
#include "user/dialog.h"
#include "user/user.h"

namespace winapi::dialog {
namespace {

// The control itself is asked, so a window of some other class counts as a push button when it
// answers WM_GETDLGCODE with either push-button flag.
bool IsPushButton(HWND window) {
  LRESULT code = SendMessageA(window, WM_GETDLGCODE, 0, 0);
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Sends the click notice straight to the dialog's procedure, so its handler has finished when this
// returns. `control` may be null when no control has the id.
void Command(HWND dialog, int id, HWND control) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)control);
}

void PressEnter(HWND dialog) {
  HWND focus = GetFocus();
  if (focus && user::IsDescendant(dialog, focus) && IsPushButton(focus) && IsWindowEnabled(focus)) {
    Command(dialog, GetDlgCtrlID(focus), focus);
    return;
  }
  DWORD answer = (DWORD)SendMessageA(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(answer) == DC_HASDEFID) {
    HWND button = GetDlgItem(dialog, LOWORD(answer));
    // An id without a control is still sent, with a null handle. A disabled default button
    // swallows Enter: the return below keeps it from falling through to IDOK.
    if (!button || IsWindowEnabled(button)) Command(dialog, LOWORD(answer), button);
    return;
  }
  Command(dialog, IDOK, GetDlgItem(dialog, IDOK));
}

// The next (or previous) enabled, visible tab stop after the focus.
void MoveFocus(HWND dialog, bool backwards) {
  Dialog* d = DialogOf(dialog);
  if (!d || d->controls.empty()) return;
  int n = (int)d->controls.size(), at = -1;
  for (int i = 0; i < n; ++i)
    if (d->controls[i] == GetFocus()) at = i;
  // When the focus is on none of the controls, the start is chosen so that the first step lands on
  // an end. With 3 controls, forwards starts at 2 and tries 0; backwards starts at 0 and tries 2.
  int start = at >= 0 ? at : (backwards ? 0 : n - 1);
  for (int step = 1; step <= n; ++step) {
    // Adding 2 * n keeps the dividend positive, since `step` reaches n: from 0 backwards with n =
    // 3, (0 - 1 + 6) % 3 is 2. The last step comes back to the start itself.
    int i = backwards ? (start - step + 2 * n) % n : (start + step) % n;
    HWND c = d->controls[i];
    DWORD style = (DWORD)GetWindowLongA(c, GWL_STYLE);
    if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
      SetFocus(c);
      return;
    }
  }
}

}  // namespace
}  // namespace winapi::dialog

using namespace winapi;
using namespace winapi::dialog;

// Searches the template's controls first, skipping those already destroyed, then the dialog's
// child windows. With duplicate ids the first one found wins.
HWND WINAPI GetDlgItem(HWND dialog, int id) {
  if (Dialog* d = DialogOf(dialog)) {
    for (HWND c : d->controls)
      if (IsWindow(c) && GetDlgCtrlID(c) == id) return c;
  }
  // Controls that the program made itself.
  for (HWND c : user::ChildrenOf(dialog))
    if (GetDlgCtrlID(c) == id) return c;
  return nullptr;
}

int WINAPI GetDlgCtrlID(HWND control) { return (int)GetWindowLongPtrA(control, GWLP_ID); }

LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wparam,
                                   LPARAM lparam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageA(control, message, wparam, lparam) : 0;
}

BOOL WINAPI SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  HWND control = GetDlgItem(dialog, id);
  return control && SendMessageA(control, WM_SETTEXT, 0, (LPARAM)text);
}

UINT WINAPI GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size) {
  if (!text || size <= 0) return 0;
  // Emptied before the lookup, so a missing control leaves a terminated text.
  text[0] = 0;
  HWND control = GetDlgItem(dialog, id);
  return control ? (UINT)SendMessageA(control, WM_GETTEXT, (WPARAM)size, (LPARAM)text) : 0;
}

// TRUE means that the message has been dealt with, dispatch included, so the caller's loop must
// not dispatch it again.
BOOL WINAPI IsDialogMessageA(HWND dialog, LPMSG msg) {
  if (!dialog || !msg || !msg->hwnd) return FALSE;
  if (msg->hwnd != dialog && !user::IsDescendant(dialog, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, (LPARAM)msg);
    if (!(code & DLGC_WANTALLKEYS)) {
      switch (msg->wParam) {
        case VK_TAB:
          // Leaves only the switch, so the control receives Tab as an ordinary key through the
          // dispatch below.
          if (code & DLGC_WANTTAB) break;
          MoveFocus(dialog, user::ShiftHeld());
          return TRUE;
        case VK_ESCAPE:
          Command(dialog, IDCANCEL, GetDlgItem(dialog, IDCANCEL));
          return TRUE;
        case VK_RETURN:
          PressEnter(dialog);
          return TRUE;
      }
    }
  }
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}
