// Trackbars (the common controls' slider): a position kept inside its
// range, a page and a line size, and a selection range. Setting the range
// resets the page size to a fifth of it (at least 1), as the platform's
// trackbar does; the position moves into the new range.
#include <commctrl.h>

#include <algorithm>

#include "user/controls/controls.h"
#include "user/dialog.h"

namespace winapi::controls {
namespace {

// The lower bound is applied last, so it wins while the range is inverted: min 10 and max 5 give
// position 10.
void Clamp(TrackbarState& s) { s.pos = std::max(s.min, std::min(s.max, s.pos)); }

void RangeChanged(TrackbarState& s) {
  Clamp(s);
  // A range of 0 to 100 gives a page of 20; 0 to 3 would give 0 and is raised to 1. A page size
  // set earlier is lost, so TBM_SETPAGESIZE has to follow the range messages.
  s.page = std::max(1, (s.max - s.min) / 5);
}

// What the parent hears when the user moves the thumb.
void Scrolled(HWND window, WORD code, int pos) {
  HWND parent = GetParent(window);
  if (!parent) return;
  UINT message = (GetWindowLongA(window, GWL_STYLE) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  // The position travels in the high 16 bits of wparam, and only with TB_THUMBTRACK. For other
  // codes the parent has to ask with TBM_GETPOS.
  SendMessageA(parent, message, MAKEWPARAM(code, code == TB_THUMBTRACK ? pos : 0), (LPARAM)window);
}

void Key(HWND window, TrackbarState& s, WPARAM key) {
  int to = s.pos;
  WORD code;
  switch (key) {
    case VK_LEFT:
    case VK_UP:
      to -= s.line;
      code = TB_LINEUP;
      break;
    case VK_RIGHT:
    case VK_DOWN:
      to += s.line;
      code = TB_LINEDOWN;
      break;
    default:
      return;
  }
  // The step may overshoot until Clamp: position 95 with a line of 20 and a maximum of 100 ends at
  // 100. The parent is notified even if the position stayed the same.
  s.pos = to;
  Clamp(s);
  dialog::ControlChanged(window);
  Scrolled(window, code, s.pos);
  Scrolled(window, TB_ENDTRACK, s.pos);
}

}  // namespace

LRESULT CALLBACK TrackbarProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT answer;
  Control* c = ControlPrologue(window, Kind::kTrackbar, message, wparam, lparam, &answer);
  if (!c) return answer;
  TrackbarState& s = c->bar;
  LRESULT old;
  switch (message) {
    case TBM_GETPOS:
      return s.pos;
    case TBM_GETRANGEMIN:
      return s.min;
    case TBM_GETRANGEMAX:
      return s.max;
    case TBM_SETPOS:
      s.pos = (int)lparam;
      // A position set by message is clamped and shown, but the parent gets no scroll message.
      Clamp(s);
      dialog::ControlChanged(window);
      return 0;
    case TBM_SETRANGE:
      // Both halves are signed 16-bit values, so 0xFFF6 means -10. Bounds outside that span need
      // TBM_SETRANGEMIN and TBM_SETRANGEMAX.
      s.min = (SHORT)LOWORD(lparam);
      s.max = (SHORT)HIWORD(lparam);
      RangeChanged(s);
      dialog::ControlChanged(window);
      return 0;
    case TBM_SETRANGEMIN:
      s.min = (int)lparam;
      RangeChanged(s);
      dialog::ControlChanged(window);
      return 0;
    case TBM_SETRANGEMAX:
      s.max = (int)lparam;
      RangeChanged(s);
      dialog::ControlChanged(window);
      return 0;
    case TBM_SETPAGESIZE:
      old = s.page;
      s.page = (int)lparam;
      return old;
    case TBM_GETPAGESIZE:
      return s.page;
    case TBM_SETLINESIZE:
      old = s.line;
      s.line = (int)lparam;
      return old;
    case TBM_GETLINESIZE:
      return s.line;
    case TBM_SETSEL:
      s.sel_start = (SHORT)LOWORD(lparam);
      s.sel_end = (SHORT)HIWORD(lparam);
      return 0;
    case TBM_GETSELSTART:
      return s.sel_start;
    case TBM_GETSELEND:
      return s.sel_end;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_KEYDOWN:
      Key(window, s, wparam);
      return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

void UserMovesSlider(HWND bar, int pos) {
  Control* c = ControlOf(bar);
  if (!c || c->kind != Kind::kTrackbar) return;
  // Clamped before the comparison, so dragging to 130 with the thumb already at a maximum of 100
  // sends nothing.
  pos = std::max(c->bar.min, std::min(c->bar.max, pos));
  if (pos == c->bar.pos) return;
  // Stored before notifying, so a parent that asks for TBM_GETPOS in its handler gets the new
  // position.
  c->bar.pos = pos;
  Scrolled(bar, TB_THUMBTRACK, pos);
  Scrolled(bar, TB_ENDTRACK, pos);
}

}  // namespace winapi::controls
