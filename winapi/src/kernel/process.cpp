// The process and its modules. No library of the platform exists here, and
// none is ever loaded by the name a program gives: every load fails the way
// a missing library does.
#include <windows.h>
#include <winapi_ext_kernel.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "kernel/termination.h"

static char g_program_instance;

// A program asked to end by SIGTERM ends by it, whatever value its loop
// returned, as XScreenSaver's display programs do; the daemon reports any
// other end, a status of 0 included, as abnormal. One whose display went
// away ends with 1 rather than 0.
void WINAPI ExitProcess(UINT exit_code) {
  std::fflush(nullptr);
  if (winapi::TerminationReceived()) {
    signal(SIGTERM, SIG_DFL);
    sigset_t terminate;
    sigemptyset(&terminate);
    sigaddset(&terminate, SIGTERM);
    sigprocmask(SIG_UNBLOCK, &terminate, nullptr);
    raise(SIGTERM);
  }
  if (winapi::DisplayLost() && exit_code == 0) exit_code = 1;
  _exit((int)exit_code);
}

static HMODULE ProgramInstance() { return (HMODULE)&g_program_instance; }

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
  if (!name) return ProgramInstance();
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

HMODULE WINAPI LoadLibraryA(LPCSTR name) {
  SetLastError(name ? ERROR_MOD_NOT_FOUND : ERROR_INVALID_PARAMETER);
  return nullptr;
}

FARPROC WINAPI GetProcAddress(HMODULE, LPCSTR) {
  SetLastError(ERROR_PROC_NOT_FOUND);
  return nullptr;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
  if (module == ProgramInstance()) return TRUE;
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

// As the platform does it: a name that does not fit is cut to size - 1
// characters, and the result is then `size` with ERROR_INSUFFICIENT_BUFFER.
DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR name, DWORD size) {
  if (module && module != ProgramInstance()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length < 0) {
    SetLastError(ERROR_GEN_FAILURE);
    return 0;
  }
  if (!name || size == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  if ((DWORD)length >= size) {
    std::memcpy(name, path, size - 1);
    name[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
  }
  std::memcpy(name, path, (size_t)length);
  name[length] = 0;
  return (DWORD)length;
}

static UINT g_error_mode;

UINT WINAPI SetErrorMode(UINT mode) {
  UINT previous = g_error_mode;
  g_error_mode = mode;
  return previous;
}

// SystemParametersInfoA belongs to USER; the flag is read back through it.
BOOL WinapiScreenSaverRunning(void) {
  BOOL running = FALSE;
  SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
  return running;
}

void WinapiResetKernel(void) {
  WinapiFailNextAllocations(0);
  WinapiSetCommandLine(nullptr);
  WinapiSetTemporaryFileHook(nullptr, nullptr);
  SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0);
  SetLastError(ERROR_SUCCESS);
}
