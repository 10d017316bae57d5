// Static texts, icons and frames.
#include "user/controls/controls.h"

namespace winapi::controls {

// Only the dialog code is answered here; text changes are handled in the prologue and other
// messages go to DefWindowProcA.
LRESULT CALLBACK StaticProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT answer;
  if (!ControlPrologue(window, Kind::kStatic, message, wparam, lparam, &answer)) return answer;
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace winapi::controls
