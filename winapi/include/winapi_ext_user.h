// winapi's own extension of USER for Linux, for tests and tools: the test
// clock, the headless display's screen, injected input and a reset.
// Nothing here exists on Windows; code that uses it builds natively only.
//
// All of it is called from the GUI thread, like the rest of USER. Pixels are
// 0x00RRGGBB words, rows from the top, `stride` words apart.
#pragma once
#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

// ---- The test clock
//
// With the test clock on, GetTickCount, GetLocalTime, GetSystemTime and the
// timers read a simulated clock that moves only when told: by
// WinapiAdvanceClock, by Sleep (which returns at once, the clock moved on),
// and by the message loop's idle wait, which jumps straight to the next
// timer's due time instead of sleeping. A loop that waits with no timer and
// no WinapiQuitAt limit could never wake, so it ends as though the limit had
// been reached at that instant.

// The tick count at which a freshly started test clock stands.
#define WINAPI_TEST_CLOCK_START 100000u

// Turns the test clock on (at WINAPI_TEST_CLOCK_START, calendar time
// 2001-02-03 04:05:06.000, both local and UTC) or off (the real clock).
void WinapiUseTestClock(BOOL on);

// Moves the test clock forward by `ms`; no message is processed.
void WinapiAdvanceClock(DWORD ms);

// The calendar time that the test clock's present instant stands for
// (wDayOfWeek is ignored and computed); later readings move on from it.
void WinapiSetClockTime(const SYSTEMTIME* time);

// Stops the message loop at a tick count: the idle wait never carries the
// clock past `tick`; when the loop would wait beyond it, the clock is set to
// `tick` and the quit message with `exit_code` is posted, so GetMessageA
// returns 0. Messages and timers due at or before `tick` still come first.
// One-shot. With the real clock the wait ends at that tick count as well.
void WinapiQuitAt(DWORD tick, int exit_code);

// ---- The headless display
//
// The headless backend (the default; QUIBEX_BACKEND=headless) shows nothing:
// its screen is a picture in memory, which presented window surfaces are
// copied onto. The picture is the PNG named by WinapiSetDesktopPng or the
// variable QUIBEX_DESKTOP, or else the built-in sample desktop. The screen
// is 1024 x 768 unless set, or the PNG's size. Changing the size or the
// picture rebuilds the screen; windows that exist keep their surfaces.

typedef struct WinapiPixels {
  DWORD* bits;
  int width;
  int height;
  int stride;
} WinapiPixels;

// The screen size (both at least 1). FALSE if the active backend is not the
// headless one, or for a size outside 1..16384.
BOOL WinapiSetScreenSize(int width, int height);

// The desktop picture from a PNG file, placed at the top left of the screen
// (cropped, black where it does not reach when a size was set); null goes
// back to the sample desktop. FALSE, and the screen unchanged, when the file
// cannot be read as a PNG.
BOOL WinapiSetDesktopPng(const char* path);

// The screen as it is now (the desktop with the windows' presented pixels
// over it), valid until the screen is rebuilt. FALSE when not headless.
BOOL WinapiScreenSurface(WinapiPixels* out);

// Draws the built-in sample desktop into any buffer of any size.
void WinapiDrawSampleDesktop(DWORD* bits, int width, int height, int stride);

// Whether the cursor is shown now (SetCursor and ShowCursor decide).
BOOL WinapiCursorVisible(void);

// The name of the active display backend: "headless", "x11".
const char* WinapiBackendName(void);

// A window of another program, standing for the host window that a preview
// is placed in (/p NUMBER): IsWindow and GetClientRect know it by its
// number, and a WS_CHILD window can be created in it. 0 when not headless.
DWORD_PTR WinapiCreateForeignWindow(int x, int y, int width, int height);
void WinapiDestroyForeignWindow(DWORD_PTR number);

// ---- Injected input
//
// Input as the display would deliver it: queued now, turned into messages
// when the loop next looks. Keys go to the focus window; mouse messages to
// the window under the cursor, in its client coordinates, each preceded by
// WM_SETCURSOR; GetCursorPos reports the new position at once.

#define WINAPI_KEY_UP 1   // a release (WM_KEYUP / WM_SYSKEYUP)
#define WINAPI_KEY_ALT 2  // with Alt held: WM_SYSKEYDOWN / WM_SYSKEYUP

void WinapiInjectKey(UINT virtual_key, UINT flags);

// `message` is one of WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
// WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP, at the cursor's position.
BOOL WinapiInjectButton(UINT message);

// The cursor moves to (x, y) in screen coordinates: WM_MOUSEMOVE.
void WinapiInjectMouseMove(int x, int y);

// Another program becomes active: WM_ACTIVATEAPP with wParam 0 to each
// top-level window, and no window is in the foreground any more.
void WinapiInjectFocusLoss(void);

// ---- Reset

// Back to the start state for the next test: every window gone (no message
// is sent to them), classes unregistered, the queue, timers, quit flag,
// focus and input emptied, the cursor shown at the screen's centre, the
// screen 1024 x 768 with the sample desktop (QUIBEX_DESKTOP is not read
// again), the test clock off.
void WinapiResetUser(void);

#ifdef __cplusplus
}
#endif
