// The modes the command line selects, run to their end.
#include "config/dialog.h"
#include "config/dialog_texts.h"
#include "config/run_settings.h"
#include "host/host.h"

// Turns a parsed request into one blocking run of the settings dialog, the saver or the password
// change, and hands its result back as the exit value. The runs read the instance and the platform
// flag from g_host, so the entry code must fill both before it calls RunHostMode.
HostState g_host;

// The .scr ends with the dialog's own value (1 after OK, 0 after Cancel,
// -1 when it could not be shown), as the platform's savers do. A Linux
// command ends with 0 when the user closed the dialog either way, and
// otherwise non-zero: -1 when it could not be shown, 1 when OK could not
// save the settings.
int RunConfigureDialog(HWND owner) {
#ifdef _WIN32
  if (!RegisterConfigureClasses(g_host.instance)) return 0;
  return (int)ShowDialog(g_host.instance, 2003, owner, ScreenSaverConfigureDialog);
#else
  if (!RegisterConfigureClasses(g_host.instance)) return -1;
  g_configure_save_failed = 0;
  INT_PTR result = ShowDialog(g_host.instance, 2003, owner, ScreenSaverConfigureDialog);
  if (result < 0) return -1;
  return g_configure_save_failed ? 1 : 0;
#endif
}

int RunPasswordChange(uint32_t window_number) {
  if (!g_host.windows95_family) return -1;
  HWND owner = (HWND)(UINT_PTR)window_number;
  // A zero or stale number falls back to the foreground window, whereas a preview with such a
  // number ends with -1.
  if (window_number == 0 || !IsWindow(owner)) owner = GetForegroundWindow();
  HMODULE library = LoadSystemLibrary("MPR.DLL");
  if (library) {
    typedef DWORD(WINAPI * ChangePasswordFn)(LPCSTR, HWND, DWORD, LPVOID);
    ChangePasswordFn change = (ChangePasswordFn)(void*)GetProcAddress(library, "PwdChangePasswordA");
    if (change) change("SCRSAVE", owner, 0, nullptr);
    FreeLibrary(library);
  }
  // Zero even when the library or its entry point cannot be found.
  return 0;
}

int RunHostMode(const HostRequest& request) {
  // What the dialog lists on a first run is what the saver would play.
  if (request.mode == kModeConfigure || request.mode == kModeConfigureOwned ||
      request.mode == kModeSaver || request.mode == kModePreview)
    PlayEveryEffectWithoutFile();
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

