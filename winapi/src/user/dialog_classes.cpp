// The dialog class and the control classes, registered at the first dialog
// (and again after a USER reset). InitCommonControls makes the trackbar
// class exist, as it does on the platform.
#include <commctrl.h>

#include "user/controls/controls.h"
#include "user/dialog.h"
#include "user/user.h"

namespace winapi::dialog {

LRESULT CALLBACK DialogWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

namespace {

void Register(const char* name, WNDPROC proc, int extra) {
  if (user::FindClass(name, nullptr)) return;
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.lpszClassName = name;
  RegisterClassA(&wc);
}

}  // namespace

void RegisterDialogClasses() {
  // A dialog's extra bytes hold DWLP_MSGRESULT and the platform's two
  // other slots.
  Register("#32770", DialogWindowProc, 3 * (int)sizeof(LONG_PTR));
  Register("Button", controls::ButtonProc, 0);
  Register("Static", controls::StaticProc, 0);
  Register("Edit", controls::EditProc, 0);
  Register("ListBox", controls::ListBoxProc, 0);
  Register(TRACKBAR_CLASSA, controls::TrackbarProc, 0);
}

}  // namespace winapi::dialog

void WINAPI InitCommonControls(void) { winapi::dialog::RegisterDialogClasses(); }
