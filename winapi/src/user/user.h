// USER's own records: window classes, windows with their surfaces and update
// rectangles, and the lookups the API files share. A window's record lives
// until DestroyWindow ends; code that sends a message re-finds the record
// afterwards, since the window procedure may have destroyed it.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "surface.h"
#include "surface_changes.h"

namespace winapi::user {

struct WindowClass {
  ATOM atom = 0;
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

struct Window {
  HWND handle = nullptr;
  const WindowClass* cls = nullptr;  // null for the desktop and foreign windows
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  HWND parent = nullptr;  // WS_CHILD: the parent; else null
  HWND owner = nullptr;   // a top-level window's owner
  HINSTANCE instance = nullptr;
  LONG_PTR id = 0;
  LONG_PTR user_data = 0;
  RECT rect = {};  // in the parent's client coordinates; screen for top level
  std::string title;
  std::vector<unsigned char> extra;

  // The pixels the window shows; it has no non-client area, so the
  // surface is the client area. `pixels` owns them unless the display
  // gave them (Backend::WindowPixels).
  std::unique_ptr<uint32_t[]> pixels;
  Surface surface;
  SurfaceChanges changes;  // what the display has not been given yet

  RECT update = {};  // empty when nothing is invalid
  bool erase_pending = false;
  bool erase_refused = false;  // WM_ERASEBKGND answered 0: the painter erases
  HDC own_dc = nullptr;  // CS_OWNDC
  NativeWindow* native = nullptr;
  uintptr_t foreign = 0;  // a foreign window's proxy: its number
  bool destroying = false;
  uint64_t z = 0;  // raised most recently: higher
};

// ---- lookups (window.cpp)
Window* FindWin(HWND window);          // ours, the desktop, or a known foreign window
Window* FindOwnWin(HWND window);       // ours only: not the desktop, not foreign
std::vector<HWND> TopLevelWindows();   // ours, highest first
std::vector<HWND> ChildrenOf(HWND window);  // highest first
std::vector<HWND> ForeignHostedWindows();   // ours whose parent is foreign
bool IsDescendant(HWND ancestor, HWND window);
bool IsShown(const Window* w);         // visible with all its ancestors
POINT ClientOriginOnScreen(const Window* w);
HWND WindowAtPoint(POINT screen);      // deepest visible window of ours there
bool ClassHasWindows(const WindowClass* cls);
void ResetWindows();

// ---- activation and focus (window.cpp)
HWND ForegroundWin();
HWND FocusWin();
void DeactivateApp();  // another program became active
// `leaving` is being hidden or destroyed: another visible window of ours
// takes the activation, or the program loses it.
void ActivateOther(HWND leaving);
void ResetActivation();

// ---- painting (paint.cpp)
bool NeedsPaint(const Window* w);
// Whether any window has an update region, shown or not: the message loop
// looks no further for a window to paint when none has.
bool AnyUpdateRegion();
void InvalidateAll(Window* w);  // the whole client area, with erase
// Sends the erase that is pending now, as showing a window does.
void EraseNow(HWND window);
// Gives the display what changed inside `rect` (client coordinates).
void PresentRect(Window* w, const RECT& rect);
// Everything on the window and its children is to be given to the display
// again: it was shown.
void MarkShown(Window* w);
void DropWindowDCs(HWND window);  // its DCs die with it
void ResetPaint();

// ---- queue (message.cpp)
// The WM_MOUSEMOVE that a window appearing under the resting cursor gets.
void QueueMouseMoveAtCursor();
void DropMessagesFor(HWND window);
void ResetQueue();
bool ShiftHeld();

// ---- timers (timer.cpp)
// The earliest due time of a timer that passes the filter, or UINT64_MAX.
uint64_t NextTimerDue(HWND filter, UINT first, UINT last);
// The due timer that matches the filter, as a WM_TIMER; `remove` restarts it.
bool TakeTimerMessage(HWND filter, UINT first, UINT last, bool remove, MSG* out);
bool IsTimerProc(LPARAM proc);
void KillTimersOf(HWND window);
void ResetTimers();

// ---- cursor (cursor.cpp)
void ResetCursor();

// ---- classes (class.cpp)
const WindowClass* FindClass(LPCSTR name_or_atom, HINSTANCE instance);
void ResetClasses();

// Whether `message` passes the (first, last) range filter; WM_QUIT passes
// any filter in the queue code, not here.
inline bool InRange(UINT message, UINT first, UINT last) {
  if (first == 0 && last == 0) return true;
  return message >= first && message <= last;
}

// Whether a message for `window` passes the window filter: null takes all,
// (HWND)-1 only thread messages, a window itself and its descendants.
bool MatchesWindow(HWND filter, HWND window);

MSG MakeMsg(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace winapi::user
