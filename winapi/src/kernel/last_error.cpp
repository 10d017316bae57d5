#include <windows.h>

// Each thread has its own, as on the platform.
static thread_local DWORD g_last_error = ERROR_SUCCESS;

DWORD WINAPI GetLastError(void) { return g_last_error; }

void WINAPI SetLastError(DWORD code) { g_last_error = code; }
