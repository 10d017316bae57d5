// The saver window's messages pass here first: the host keeps what decides
// when the saver ends and hands the rest to ScreenSaverProc.
#include <cstdlib>

#include "host/host.h"
#include "saver/saver.h"

static void HideCursorUnlessPreview() {
  if (!g_host.preview_child) SetCursor(nullptr);
}

static void PostCloseRequest(HWND window) { PostMessageA(window, WM_CLOSE, 0, 0); }

LRESULT WINAPI HostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      // The input method is only given back if it was taken; the host never
      // loads IMM32 itself.
      HMODULE imm = GetModuleHandleA("IMM32.DLL");
      if (imm) {
        g_host.associate_context = (HIMC(WINAPI*)(HWND, HIMC))(void*)GetProcAddress(imm, "ImmAssociateContext");
        if (g_host.associate_context) g_host.kept_context = g_host.associate_context(window, nullptr);
      }
      GetCursorPos(&g_host.reference_cursor);
      HideCursorUnlessPreview();
      break;
    }
    case WM_DESTROY:
      if (g_host.associate_context && g_host.kept_context)
        g_host.associate_context(window, g_host.kept_context);
      PostQuitMessage(0);
      break;
    case WM_SETTEXT:
      return 0;
    case WM_PAINT:
      if (g_host.closing_confirmed) return DefWindowProcA(window, message, wparam, lparam);
      HideCursorUnlessPreview();
      break;
    case WM_HELP:
    case WM_CONTEXTMENU:
      if (g_host.preview_child) {
        HWND parent = GetParent(window);
        if (parent && IsWindow(parent) &&
            !PostMessageA(parent, message, (WPARAM)parent, lparam) && message == WM_HELP) {
          // The platform refuses to post a message that carries a pointer
          // (WM_HELP's HELPINFO) to another program; a send with a bound
          // delivers it without letting a hung parent stop the preview.
          DWORD_PTR answer;
          SendMessageTimeoutA(parent, message, (WPARAM)parent, lparam,
                              SMTO_NORMAL | SMTO_ABORTIFHUNG, 1000, &answer);
        }
        return 1;
      }
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (g_host.closing_confirmed) return DefWindowProcA(window, message, wparam, lparam);
      break;
    case WM_SYSCOMMAND:
      if (!g_host.preview_child &&
          (wparam == SC_NEXTWINDOW || wparam == SC_PREVWINDOW || wparam == SC_SCREENSAVE))
        return 0;
      break;
    case WM_TIMER:
      if (g_host.closing_confirmed) return 0;
      Sleep(0);
      break;
  }
  return ScreenSaverProc(window, message, wparam, lparam);
}

LRESULT WINAPI DefaultSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (g_host.preview_child || g_host.closing_confirmed)
    return DefWindowProcA(window, message, wparam, lparam);

  if (message == WM_CLOSE) {
    if (g_host.windows95_family && !CheckPasswordOnClose(window)) {
      GetCursorPos(&g_host.reference_cursor);
      return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
  }
  if (message == WM_APP) {
    if (!g_host.windows95_family) return DefWindowProcA(window, message, wparam, lparam);
    return g_host.verify_password ? g_host.verify_password(window) : 1;
  }
  if (g_host.password_check_running) return DefWindowProcA(window, message, wparam, lparam);

  switch (message) {
    case WM_ACTIVATEAPP:
      if (wparam == 0) PostCloseRequest(window);
      break;
    case WM_SHOWWINDOW:
      if (wparam != 0) SetCursor(nullptr);
      break;
    case WM_SETCURSOR:
      SetCursor(nullptr);
      return 1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      PostCloseRequest(window);
      break;
    case WM_MOUSEMOVE: {
      // The cursor's own position, not the message's coordinates, so that
      // the window's appearance under a resting cursor closes nothing.
      // A failed query leaves the position zero, as every failed call does.
      POINT now = {};
      GetCursorPos(&now);
      long moved = std::labs((long)now.x - g_host.reference_cursor.x) +
                   std::labs((long)now.y - g_host.reference_cursor.y);
      if (moved > kMouseMoveThreshold) {
        PostCloseRequest(window);
        g_host.reference_cursor = now;
      }
      break;
    }
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

int CheckPasswordOnClose(HWND window) {
  if (g_host.password_check_running) return 0;
  if (!g_host.verify_password) {
    g_host.closing_confirmed = 1;
    return 1;
  }
  // Unsigned difference, so a wrap of the tick count still measures right.
  if (g_host.last_check_valid && (DWORD)(GetTickCount() - g_host.last_check_end) < 200) return 0;

  g_host.password_check_running = 1;
  MSG pending;
  PeekMessageA(&pending, window, WM_TIMER, WM_TIMER, PM_REMOVE | PM_NOYIELD);
  PeekMessageA(&pending, window, WM_TIMER, WM_TIMER, PM_REMOVE | PM_NOYIELD);
  int confirmed = SendMessageA(window, WM_APP, 0, 0) != 0;
  g_host.password_check_running = 0;
  if (!confirmed) SetCursor(nullptr);
  g_host.last_check_end = GetTickCount();
  g_host.last_check_valid = 1;
  if (confirmed) g_host.closing_confirmed = 1;
  return confirmed;
}
