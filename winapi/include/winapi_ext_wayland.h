// winapi's own extension for Wayland sessions. Nothing here exists on
// Windows; code that uses it builds natively only.
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// Stays resident in the Wayland session (WAYLAND_DISPLAY) and runs the
// program `saver` (a null-ended argument list, its path first) each time
// the session has had no input for `idle_ms`, one copy at a time. Uses the
// compositor's ext-idle-notify, else KDE's idle protocol.
// Returns 0 once SIGTERM has come (a running copy is sent it too and
// waited for); 1 when it cannot watch the session, with one line in `why`
// saying why (no compositor, no idle protocol).
int WinapiRunWhenIdle(DWORD idle_ms, char* const* saver, char* why, int why_size);

#ifdef __cplusplus
}
#endif
