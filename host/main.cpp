// Process entry: read the command line, run exactly one mode, end the
// process with that mode's value. Everything runs under a fault guard.
#include "host/host.h"
#ifndef _WIN32
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <winapi_ext_dialog.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/idle_mode.h"
#include "host/options.h"
#include "host/xscreensaver.h"
#endif

// A fault that nothing else handles is reported by the platform; then the
// system is told that no saver runs any more, and the platform ends the
// process as the fault ends it (its exception code, or on Linux the signal
// with its core file), never with a value that a mode could return.
static LONG WINAPI HostFaultFilter(EXCEPTION_POINTERS* fault) {
  static int reporting;
  if (reporting) return EXCEPTION_CONTINUE_SEARCH;
  reporting = 1;
  UnhandledExceptionFilter(fault);
  if (g_host.windows95_family) SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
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
// ScreenSaverProc is a stdcall function, exported under its decorated name
// ("ScreenSaverProc@16"); the platform looks it up by its plain name.
__asm__(
    ".section .drectve\n\t"
    ".ascii \" -export:ScreenSaverProc=ScreenSaverProc@16\"\n\t"
    ".text");

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  g_host.instance = instance;
  ExitProcess((UINT)HostMain());
}
#else
// The settings dialog needs a display as the saver does: without one it
// would end at once with -1 and say nothing. It still ends with -1 (OK and
// Cancel end with 0), now with one line saying why. Dialogs chosen by name
// (QUIBEX_DIALOGS, headless for tests) are left to that choice.
static void RequireDialogDisplay() {
  HostMode mode = ReadArguments(SkipProgramName(GetCommandLineA())).mode;
  if (mode != kModeConfigure && mode != kModeConfigureOwned) return;
  const char* dialogs = std::getenv("QUIBEX_DIALOGS");
  if ((dialogs && *dialogs) || WinapiDialogsShown()) return;
  // GTK takes the Wayland compositor first where the session has one.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* display = std::getenv("DISPLAY");
  if (wayland && *wayland)
    std::fprintf(stderr,
                 "%s: the settings dialog needs a display: cannot reach the Wayland compositor %s\n",
                 program_invocation_short_name, wayland);
  else if (display && *display)
    std::fprintf(stderr, "%s: the settings dialog needs a display: cannot open display %s\n",
                 program_invocation_short_name, display);
  else
    std::fprintf(stderr,
                 "%s: the settings dialog needs a display: neither WAYLAND_DISPLAY nor DISPLAY is set\n",
                 program_invocation_short_name);
  ExitProcess((UINT)-1);
}

// A daemon or a session manager may start the program with its standard
// streams closed. Left so, the next descriptors made would take their
// numbers, and whatever a library writes to "standard error" would land in
// the display connection or a pipe of ours. Each closed one is opened on
// /dev/null first, before anything else makes a descriptor.
static void OpenClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // The lowest free number is this one, unless /dev/null cannot be had.
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

int main(int argc, char** argv) {
  OpenClosedStandardStreams();
  // A write to a pipe whose reader went (standard error into a closed
  // pipe, when the sound library reports) fails with EPIPE instead of
  // ending the process.
  signal(SIGPIPE, SIG_IGN);
  // A blocked mask is inherited too: SIGTERM, the daemon's way to end the
  // saver, must reach it whatever the parent blocked.
  sigset_t terminate;
  sigemptyset(&terminate);
  sigaddset(&terminate, SIGTERM);
  sigprocmask(SIG_UNBLOCK, &terminate, nullptr);
  // -idle makes it another program: a resident watch, not a saver.
  int status = RunIdleModeIfAsked(argc, argv);
  if (status >= 0) return status;
  // The program's own options come off first: what is left follows the
  // platform's conventions as before.
  bool in_window = false;
  WindowGeometry geometry = {};
  status = TakeCommandLineOptions(argc, argv, &in_window, &geometry);
  if (status >= 0) return status;
  const std::string given = SkipProgramName(GetCommandLineA());
  ApplyXScreenSaverConventions(in_window, geometry);
  RequireNamedWindow(given.c_str());
  RequireDialogDisplay();
  SettleRunSettings();
  g_host.instance = GetModuleHandleA(nullptr);
  ExitProcess((UINT)HostMain());
}
#endif
