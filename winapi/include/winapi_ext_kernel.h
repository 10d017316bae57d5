// winapi's own extension of KERNEL for Linux, for tests: failing
// allocations, a command line of the test's choosing, and what the program
// told the system through SystemParametersInfoA. Nothing here exists on
// Windows; code that uses it builds natively only.
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// The next `count` allocations by LocalAlloc, GlobalAlloc and HeapAlloc fail
// the way an exhausted heap makes them fail (NULL, ERROR_NOT_ENOUGH_MEMORY);
// the ones after succeed again. 0 cancels what is left of an earlier count.
// The X11 display backend's image memory (shared with the server or its
// own) counts among them.
void WinapiFailNextAllocations(int count);

// GetCommandLineA answers `command_line` from now on (copied); NULL goes
// back to the process's own command line.
void WinapiSetCommandLine(const char* command_line);

// The flag of the latest SPI_SETSCREENSAVERRUNNING: TRUE while the program
// says a saver runs.
BOOL WinapiScreenSaverRunning(void);

// Called with the path of every temporary file that GetTempFileNameA or the
// profile writer has just made, before anything is written into it: a test
// can swap the file for a link there, as another user sharing the folder
// could. NULL removes it.
typedef void (*WinapiTemporaryFileHook)(const char* path, void* context);
void WinapiSetTemporaryFileHook(WinapiTemporaryFileHook hook, void* context);

// All of the above back to a fresh process's state.
void WinapiResetKernel(void);

#ifdef __cplusplus
}
#endif
