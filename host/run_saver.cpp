// The saver modes: the window class, the full-screen or preview window, the
// single-instance rule, the message loop, and the Windows 95 family's
// password set-up around it.
#include <cstring>
#ifndef _WIN32
#include <errno.h>

#include <cstdio>
#endif

#include "host/host.h"
#include "saver/snapshot.h"

static const char kSaverClass[] = "WindowsScreenSaverClass";
static const char kFullScreenTitle[] = "Screen Saver";
static const char kPreviewTitle[] = "Preview";

HMODULE LoadSystemLibrary(const char* name) {
  char path[MAX_PATH];
  UINT length = GetSystemDirectoryA(path, MAX_PATH);
  size_t name_length = std::strlen(name);
  if (length == 0 || length + 1 + name_length >= MAX_PATH) return nullptr;
#ifdef _WIN32
  path[length] = '\\';
#else
  path[length] = '/';
#endif
  std::memcpy(path + length + 1, name, name_length + 1);
  return LoadLibraryA(path);
}

static void SetUpPassword() {
  HKEY key;
  if (RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &key) != ERROR_SUCCESS) return;
  DWORD value = 0, size = sizeof value, type = 0;
  if (RegQueryValueExA(key, "ScreenSaveUsePassword", nullptr, &type, (LPBYTE)&value, &size) ==
          ERROR_SUCCESS &&
      value != 0) {
    g_host.password_library = LoadSystemLibrary("PASSWORD.CPL");
    if (g_host.password_library) {
      g_host.verify_password = (BOOL(WINAPI*)(HWND))(void*)GetProcAddress(
          g_host.password_library, "VerifyScreenSavePwd");
      if (g_host.verify_password) {
        SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0);
      } else {
        FreeLibrary(g_host.password_library);
        g_host.password_library = nullptr;
      }
    }
  }
  RegCloseKey(key);
}

static void TearDownPassword() {
  if (!g_host.windows95_family) return;
  if (g_host.password_library) {
    FreeLibrary(g_host.password_library);
    g_host.password_library = nullptr;
  }
  if (g_host.verify_password) {
    g_host.verify_password = nullptr;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
  }
}

int RunSaver(HWND parent) {
  WNDCLASSA window_class = {};
  window_class.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS | CS_OWNDC;
  window_class.lpfnWndProc = HostWindowProc;
  window_class.hInstance = g_host.instance;
  window_class.hIcon = LoadIconA(g_host.instance, MAKEINTRESOURCEA(100));
  window_class.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  window_class.lpszClassName = kSaverClass;

  int x = 0, y = 0, width, height;
  DWORD style, ex_style = 0;
  const char* title;
  if (parent) {
    // Zero when the parent went between the check and this call.
    RECT client = {};
    GetClientRect(parent, &client);
    width = client.right;
    height = client.bottom;
    style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    title = kPreviewTitle;
    g_host.preview_child = 1;
  } else {
    HWND running = FindWindowA(kSaverClass, kFullScreenTitle);
    if (running && IsWindow(running)) {
      SetForegroundWindow(running);
      return 0;
    }
    // Every monitor: the virtual screen, which may start left of or above
    // the primary screen's origin.
    RECT screen = SaverScreenRect();
    x = screen.left;
    y = screen.top;
    width = screen.right - screen.left;
    height = screen.bottom - screen.top;
    style = WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    ex_style = WS_EX_TOPMOST;
    title = kFullScreenTitle;
    if (g_host.windows95_family) SetUpPassword();
  }

  // A start that cannot make its window fails like a bad argument.
  int result = -1;
  SetLastError(ERROR_SUCCESS);
  if (RegisterClassA(&window_class)) {
    g_host.saver_window = CreateWindowExA(ex_style, kSaverClass, title, style, x, y, width, height,
                                          parent, nullptr, g_host.instance, nullptr);
  }
  if (g_host.saver_window) {
    if (!parent) SetForegroundWindow(g_host.saver_window);
    // A loop that fails (-1) before any quit message ends with 0.
    MSG message = {};
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    result = (int)message.wParam;
  }
#ifndef _WIN32
  // On Linux a start that fails for memory says why: the window's surface
  // is the window's size, the whole screen for /s and for -root (a child
  // of the root window, as XScreenSaver runs it), and that is what runs
  // short.
  else if (GetLastError() == ERROR_NOT_ENOUGH_MEMORY) {
    const bool whole_screen = !parent || (width == GetSystemMetrics(SM_CXSCREEN) &&
                                          height == GetSystemMetrics(SM_CYSCREEN));
    std::fprintf(stderr, "%s: not enough memory for a %dx%d %s\n", program_invocation_short_name,
                 width, height, whole_screen ? "screen" : "window");
    result = 1;
  }
#endif
  TearDownPassword();
  return result;
}
