// The cursor, icons, system metrics and system parameters.
//
// Cursor and icon handles point at records that say what the backend shows
// for them. The program's own icons have no pictures here, so every icon a
// program asks for is one valid placeholder.
#include "backend/backend.h"
#include "user/user.h"
#include "winapi_ext_user.h"

namespace winapi::user {
namespace {

struct CursorRecord {
  CursorShape shape;
};
struct IconRecord {
  int unused;
};

CursorRecord g_system_cursors[] = {{kArrow}, {kIBeam}, {kWait}, {kCross}};
IconRecord g_program_icon, g_system_icon;

HCURSOR g_cursor = (HCURSOR)&g_system_cursors[0];
int g_show_count = 0;
BOOL g_saver_running = FALSE;

CursorShape ShapeOf(HCURSOR cursor) {
  for (CursorRecord& r : g_system_cursors)
    if ((HCURSOR)&r == cursor) return r.shape;
  return kArrow;
}

void Update() {
  ActiveBackend().SetCursorShape(g_cursor && g_show_count >= 0 ? ShapeOf(g_cursor) : kHidden);
}

}  // namespace

void ResetCursor() {
  g_cursor = (HCURSOR)&g_system_cursors[0];
  g_show_count = 0;
  g_saver_running = FALSE;
}

}  // namespace winapi::user

using namespace winapi;
using namespace winapi::user;

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  HCURSOR previous = g_cursor;
  g_cursor = cursor;
  Update();
  return previous;
}

int WINAPI ShowCursor(BOOL show) {
  g_show_count += show ? 1 : -1;
  Update();
  return g_show_count;
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = ActiveBackend().CursorPos();
  return TRUE;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  for (CursorRecord& r : g_system_cursors)
    if (r.shape == (int)LOWORD((ULONG_PTR)name)) return (HCURSOR)&r;
  return nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  return instance ? (HICON)&g_program_icon : (HICON)&g_system_icon;
}

int WINAPI GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN: return ActiveBackend().ScreenSize().cx;
    case SM_CYSCREEN: return ActiveBackend().ScreenSize().cy;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_MOUSEPRESENT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    // The virtual screen is the whole X screen, which every monitor lies in.
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVIRTUALSCREEN: return ActiveBackend().ScreenSize().cx;
    case SM_CYVIRTUALSCREEN: return ActiveBackend().ScreenSize().cy;
    case SM_CMONITORS: return (int)ActiveBackend().Monitors().size();
    default: return 0;
  }
}

BOOL WINAPI SystemParametersInfoA(UINT action, UINT uparam, LPVOID pvparam, UINT) {
  switch (action) {
    case SPI_SETSCREENSAVERRUNNING: {
      BOOL previous = g_saver_running;
      g_saver_running = uparam != 0;
      if (pvparam) *(BOOL*)pvparam = previous;
      return TRUE;
    }
    case SPI_GETSCREENSAVERRUNNING:
      if (!pvparam) return FALSE;
      *(BOOL*)pvparam = g_saver_running;
      return TRUE;
    default:
      return FALSE;
  }
}
