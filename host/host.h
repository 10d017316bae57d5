// The screen-saver host: the process entry, the command line, the saver
// window's class and message loop, and the rules by which input ends the
// saver (with the Windows 95 family's password lock).
#pragma once
#include <windows.h>

#include <cstdint>

// What the command line asks for.
enum HostMode {
  kModeConfigure,        // no argument: the dialog without owner
  kModeConfigureOwned,   // "c": the dialog owned by the foreground window
  kModeSaver,            // "s": full screen
  kModePreview,          // "p" or "l" and a window number
  kModePasswordChange,   // "a" and a window number
  kModeBad,              // anything else
};

struct HostRequest {
  HostMode mode;
  uint32_t window_number;  // for kModePreview and kModePasswordChange
};

// Skips the program's name (quoted or not) and the blanks after it.
const char* SkipProgramName(const char* command_line);

// Reads the arguments that follow the program's name.
HostRequest ReadArguments(const char* arguments);

// The process's host values.
struct HostState {
  HINSTANCE instance;
  int windows95_family;        // GetVersionExA reported VER_PLATFORM_WIN32_WINDOWS
  HWND saver_window;
  int preview_child;
  int closing_confirmed;
  int password_check_running;
  int last_check_valid;
  DWORD last_check_end;        // GetTickCount when the last check ended
  POINT reference_cursor;
  HMODULE password_library;
  BOOL(WINAPI* verify_password)(HWND window);
  HIMC(WINAPI* associate_context)(HWND window, HIMC context);
  HIMC kept_context;
};

extern HostState g_host;

// Moves farther than this many pixels (horizontal plus vertical) close.
enum { kMouseMoveThreshold = 4 };

// Runs one mode to its end and returns the process's value.
int RunHostMode(const HostRequest& request);

int RunSaver(HWND parent);
int RunConfigureDialog(HWND owner);
int RunPasswordChange(uint32_t window_number);

LRESULT WINAPI HostWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int CheckPasswordOnClose(HWND window);

// Loads a library from the system directory by its full path, never by a
// bare name that the current directory could replace. NULL when absent.
HMODULE LoadSystemLibrary(const char* name);

// Supplied by the configuration code.
BOOL WINAPI RegisterConfigureClasses(HINSTANCE instance);
