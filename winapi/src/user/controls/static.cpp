// Static texts, icons and frames.
#include "user/controls/controls.h"
#include "user/dialog.h"

namespace winapi::controls {

LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE:
      AddControl(window, Kind::kStatic);
      break;
    case WM_NCDESTROY:
      RemoveControl(window);
      break;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(window, message, wparam, lparam);
      dialog::ControlChanged(window);
      return r;
    }
    case WM_GETDLGCODE:
      return DLGC_STATIC;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace winapi::controls
