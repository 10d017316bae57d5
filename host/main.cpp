// Process entry: read the command line, run exactly one mode, end the
// process with that mode's value. Everything runs under a fault guard.
#include "config/dialog.h"
#include "host/host.h"

HostState g_host;

int RunConfigureDialog(HWND owner) {
  if (!RegisterConfigureClasses(g_host.instance)) return 0;
  return (int)DialogBoxParamA(g_host.instance, MAKEINTRESOURCEA(2003), owner,
                              ScreenSaverConfigureDialog, 0);
}

int RunPasswordChange(uint32_t window_number) {
  if (!g_host.windows95_family) return -1;
  HWND owner = (HWND)(UINT_PTR)window_number;
  if (window_number == 0 || !IsWindow(owner)) owner = GetForegroundWindow();
  HMODULE library = LoadSystemLibrary("MPR.DLL");
  if (library) {
    typedef DWORD(WINAPI * ChangePasswordFn)(LPCSTR, HWND, DWORD, LPVOID);
    ChangePasswordFn change = (ChangePasswordFn)(void*)GetProcAddress(library, "PwdChangePasswordA");
    if (change) change("SCRSAVE", owner, 0, nullptr);
    FreeLibrary(library);
  }
  return 0;
}

int RunHostMode(const HostRequest& request) {
  switch (request.mode) {
    case kModeConfigure:
      return RunConfigureDialog(nullptr);
    case kModeConfigureOwned:
      return RunConfigureDialog(GetForegroundWindow());
    case kModeSaver:
      return RunSaver(nullptr);
    case kModePreview: {
      HWND parent = (HWND)(UINT_PTR)request.window_number;
      if (request.window_number == 0 || !IsWindow(parent)) return -1;
      return RunSaver(parent);
    }
    case kModePasswordChange:
      return RunPasswordChange(request.window_number);
    case kModeBad:
      break;
  }
  return -1;
}

// A fault that nothing else handles is reported by the platform; then the
// system is told that no saver runs any more, and the process ends.
static LONG WINAPI HostFaultFilter(EXCEPTION_POINTERS* fault) {
  static int reporting;
  if (reporting) return EXCEPTION_CONTINUE_SEARCH;
  reporting = 1;
  UnhandledExceptionFilter(fault);
  if (g_host.windows95_family) SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
  ExitProcess((UINT)-1);
  return EXCEPTION_EXECUTE_HANDLER;
}

static int HostMain() {
  SetUnhandledExceptionFilter(HostFaultFilter);
  const char* arguments = SkipProgramName(GetCommandLineA());
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS)
    g_host.windows95_family = 1;
  return RunHostMode(ReadArguments(arguments));
}

#ifdef _WIN32
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  g_host.instance = instance;
  ExitProcess((UINT)HostMain());
}
#else
int main() {
  g_host.instance = GetModuleHandleA(nullptr);
  ExitProcess((UINT)HostMain());
}
#endif
