// The thread's message queue and loop.
//
// Retrieval takes, in this order, the first message that passes the
// filters: posted messages, the quit message, input, WM_PAINT, WM_TIMER.
// Paints and timer ticks are never queued: they are made when nothing
// before them is waiting, so any number of invalidations give one WM_PAINT
// and a timer has at most one tick pending.
#include <algorithm>
#include <cstdint>
#include <deque>

#include "backend/backend.h"
#include "kernel/clock.h"
#include "user/user.h"
#include "winapi_ext_user.h"

namespace winapi::user {
namespace {

// A focus loss has an empty `msg` and is never handed to the program. It sits in the input queue
// to keep its place among the keys and clicks around it.
struct InputItem {
  MSG msg;
  bool focus_loss;
};

std::deque<MSG> g_posted;
std::deque<InputItem> g_input;
bool g_quit = false;
int g_quit_code = 0;
// UINT64_MAX means that no limit is set.
uint64_t g_quit_at = UINT64_MAX;
int g_quit_at_code = 0;
// Follows events as they are queued, whereas `g_shift` follows key messages as they are taken out.
WPARAM g_buttons = 0;  // MK_ flags of the mouse buttons held
bool g_shift = false;

bool IsMouseMessage(UINT m) { return m >= WM_MOUSEMOVE && m <= WM_MBUTTONUP; }

// Input over no window of ours is dropped. The message carries client coordinates in lParam and
// the screen position in `pt`.
void QueueMouse(UINT message, POINT screen) {
  HWND target = WindowAtPoint(screen);
  Window* w = FindOwnWin(target);
  if (!w) return;
  POINT at = ClientOriginOnScreen(w);
  MSG msg = MakeMsg(target, message, g_buttons, MAKELPARAM(screen.x - at.x, screen.y - at.y));
  msg.pt = screen;
  // Moves in a row count as one, as the platform merges them.
  if (message == WM_MOUSEMOVE && !g_input.empty() && !g_input.back().focus_loss &&
      g_input.back().msg.message == WM_MOUSEMOVE && g_input.back().msg.hwnd == target) {
    // Only the newest entry is replaced, so a click between two moves keeps both of them and their
    // order.
    g_input.back().msg = msg;
    return;
  }
  g_input.push_back(InputItem{msg, false});
}

void QueueInput(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::kKey: {
      HWND target = FocusWin() ? FocusWin() : ForegroundWin();
      if (!target) return;
      // F10 is a system key even without Alt.
      bool sys = e.alt || e.virtual_key == VK_F10;
      UINT message = e.up ? (sys ? WM_SYSKEYUP : WM_KEYUP) : (sys ? WM_SYSKEYDOWN : WM_KEYDOWN);
      // Bit 0 is a repeat count of 1, bit 29 tells that Alt is held, and bits 30 and 31 mark a
      // release. Releasing a key with Alt held gives 0xE0000001.
      LPARAM l = 1 | (e.alt ? 1 << 29 : 0) | (e.up ? (LPARAM)0xC0000000u : 0);
      g_input.push_back(InputItem{MakeMsg(target, message, e.virtual_key, l), false});
      return;
    }
    case InputEvent::kButton: {
      static const UINT kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
      static const UINT kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
      static const WPARAM kFlag[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
      if (e.button < 0 || e.button > 2) return;
      // Changed before the message is made, so a press includes its own button's flag and a
      // release no longer does. The flags change even if no window takes the message.
      g_buttons = e.up ? (g_buttons & ~kFlag[e.button]) : (g_buttons | kFlag[e.button]);
      QueueMouse(e.up ? kUp[e.button] : kDown[e.button], e.pos);
      return;
    }
    case InputEvent::kMouseMove:
      QueueMouse(WM_MOUSEMOVE, e.pos);
      return;
    case InputEvent::kFocusLoss:
      g_input.push_back(InputItem{MSG{}, true});
      return;
  }
}

void DrainInput() {
  InputEvent e;
  while (NextInjectedInput(&e)) QueueInput(e);
  while (ActiveBackend().NextInput(&e)) QueueInput(e);
}

// Input that the platform sends rather than posts is handled as soon as it
// reaches the head of the queue, whatever the filter.
void DeliverSentInput() {
  // Only the head is handled, so a focus loss behind a key waits until that key is removed. It is
  // popped before DeactivateApp runs, so code that re-enters the queue cannot meet it twice.
  while (!g_input.empty() && g_input.front().focus_loss) {
    g_input.pop_front();
    DeactivateApp();
  }
}

HWND FindPaintWindow(HWND filter) {
  if (!AnyUpdateRegion()) return nullptr;
  // Parents before their children, the highest window first.
  std::vector<HWND> pending = TopLevelWindows();
  std::vector<HWND> hosted = ForeignHostedWindows();
  pending.insert(pending.end(), hosted.begin(), hosted.end());
  // Children are inserted right after their parent, which gives a depth-first walk: A with
  // children a1 and a2, then B, is visited as A, a1, a2, B. An index is used because inserting
  // invalidates iterators. A hidden window is passed over with its children; one that merely fails
  // the filter still has its children searched.
  for (size_t i = 0; i < pending.size(); ++i) {
    Window* w = FindOwnWin(pending[i]);
    if (!w || !IsShown(w)) continue;
    if (NeedsPaint(w) && MatchesWindow(filter, pending[i])) return pending[i];
    std::vector<HWND> children = ChildrenOf(pending[i]);
    pending.insert(pending.begin() + (long)i + 1, children.begin(), children.end());
  }
  return nullptr;
}

bool Retrieve(MSG* out, HWND filter, UINT first, UINT last, UINT flags) {
  bool remove = flags & PM_REMOVE;
  DrainInput();
  DeliverSentInput();
  for (auto it = g_posted.begin(); it != g_posted.end(); ++it) {
    if (MatchesWindow(filter, it->hwnd) && InRange(it->message, first, last)) {
      *out = *it;
      if (remove) g_posted.erase(it);
      return true;
    }
  }
  // The quit message ignores both filters, and posted messages that fail them do not hold it back.
  // Peeking without PM_REMOVE leaves it pending.
  if (g_quit) {
    *out = MakeMsg(nullptr, WM_QUIT, (WPARAM)g_quit_code, 0);
    if (remove) g_quit = false;
    return true;
  }
  for (auto it = g_input.begin(); it != g_input.end(); ++it) {
    if (it->focus_loss) continue;
    if (!MatchesWindow(filter, it->msg.hwnd) || !InRange(it->msg.message, first, last)) continue;
    *out = it->msg;
    if (remove) {
      // Erased before the messages below are sent, as their handlers may use the queue and
      // invalidate `it`. From here on only `out` is read.
      g_input.erase(it);
      // Shift changes only when its key message is removed, so MoveFocus and TranslateMessage see
      // the state that belongs to the message in hand, not that of keys still waiting.
      if (out->message == WM_KEYDOWN || out->message == WM_KEYUP)
        if (out->wParam == VK_SHIFT) g_shift = out->message == WM_KEYDOWN;
      if (IsMouseMessage(out->message)) {
        LRESULT hit = SendMessageA(out->hwnd, WM_NCHITTEST, 0, MAKELPARAM(out->pt.x, out->pt.y));
        SendMessageA(out->hwnd, WM_SETCURSOR, (WPARAM)out->hwnd, MAKELPARAM(hit, out->message));
      }
    }
    return true;
  }
  // Nothing is removed here even with PM_REMOVE: the same window is reported again as long as it
  // needs painting.
  if (InRange(WM_PAINT, first, last)) {
    if (HWND window = FindPaintWindow(filter)) {
      *out = MakeMsg(window, WM_PAINT, 0, 0);
      return true;
    }
  }
  return TakeTimerMessage(filter, first, last, remove, out);
}

void FireQuitAt() {
  // Clearing the limit makes it fire once.
  g_quit_at = UINT64_MAX;
  g_quit = true;
  g_quit_code = g_quit_at_code;
}

// Waits until something may have arrived: input, a timer's due time, or the
// WinapiQuitAt limit. The test clock jumps instead of waiting.
void IdleWait(HWND filter, UINT first, UINT last) {
  uint64_t due = NextTimerDue(filter, first, last);
  uint64_t now = ClockNow();
  // The clock jumps to whichever comes first. At 40, with a timer due at 120 and the limit at 100,
  // it advances by 60 and quits. On a tie the timer goes first, and the limit fires on a later
  // wait.
  if (TestClockOn()) {
    if (due == UINT64_MAX && g_quit_at == UINT64_MAX) {
      // Nothing could ever wake this loop.
      g_quit_at_code = 0;
      FireQuitAt();
    } else if (due <= g_quit_at) {
      if (due > now) AdvanceTestClock(due - now);
    } else {
      if (g_quit_at > now) AdvanceTestClock(g_quit_at - now);
      FireQuitAt();
    }
    return;
  }
  if (g_quit_at <= now) {
    FireQuitAt();
    return;
  }
  // The wait may end with nothing to retrieve; GetMessageA then looks again and comes back here.
  ActiveBackend().WaitForInput(std::min(due, g_quit_at));
}

}  // namespace

void QueueMouseMoveAtCursor() { QueueMouse(WM_MOUSEMOVE, ActiveBackend().CursorPos()); }

void DropMessagesFor(HWND window) {
  g_posted.erase(std::remove_if(g_posted.begin(), g_posted.end(),
                                [window](const MSG& m) { return m.hwnd == window; }),
                 g_posted.end());
  // Focus losses belong to no window, so they stay.
  g_input.erase(std::remove_if(g_input.begin(), g_input.end(),
                               [window](const InputItem& i) { return !i.focus_loss && i.msg.hwnd == window; }),
                g_input.end());
}

void ResetQueue() {
  g_posted.clear();
  g_input.clear();
  g_quit = false;
  g_quit_code = 0;
  g_quit_at = UINT64_MAX;
  g_buttons = 0;
  g_shift = false;
}

bool ShiftHeld() { return g_shift; }

// Stamps the low 32 bits of the clock and the last known cursor position; QueueMouse replaces the
// latter with the event's own.
MSG MakeMsg(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG msg = {window, message, wparam, lparam, (DWORD)ClockNow(), ActiveBackend().LastCursorPos()};
  return msg;
}

void SetQuitAt(DWORD tick, int exit_code) {
  uint64_t now = ClockNow();
  // Unsigned subtraction survives the 32-bit wrap: from 0xFFFFFFF0 to tick 0x10 is 0x20, or 32
  // ahead. The sum is then made in 64 bits.
  DWORD ahead = tick - (DWORD)now;
  // A tick count more than 24.8 days ahead is one that has passed.
  g_quit_at = ahead < 0x80000000u ? now + ahead : now;
  g_quit_at_code = exit_code;
}

}  // namespace winapi::user

using namespace winapi;
using namespace winapi::user;

// Blocks until a message passes the filters. The result has three values: 0 for WM_QUIT, -1 for a
// null `msg` or an unknown window, and 1 otherwise, so a loop that tests only for nonzero also
// goes on after an error.
BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT first, UINT last) {
  if (!msg) return -1;
  if (window && window != (HWND)-1 && !FindOwnWin(window)) return -1;
  for (;;) {
    if (Retrieve(msg, window, first, last, PM_REMOVE)) return msg->message != WM_QUIT;
    IdleWait(window, first, last);
  }
}

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT flags) {
  if (!msg) return FALSE;
  if (window && window != (HWND)-1 && !FindOwnWin(window)) return FALSE;
  // Does not wait, and returns TRUE for WM_QUIT too, so the caller has to look at the message
  // itself.
  return Retrieve(msg, window, first, last, flags);
}

// A broadcast queues one copy for each top-level window. A null window is accepted and queues a
// message that belongs to no window.
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window == HWND_BROADCAST) {
    for (HWND top : TopLevelWindows()) g_posted.push_back(MakeMsg(top, message, wparam, lparam));
    return TRUE;
  }
  if (window) {
    Window* w = FindWin(window);
    if (!w) return FALSE;
    // Another program's window, or the desktop: nothing of ours receives it.
    if (w->foreign || !w->cls) return TRUE;
  }
  g_posted.push_back(MakeMsg(window, message, wparam, lparam));
  return TRUE;
}

void WINAPI PostQuitMessage(int exit_code) {
  // A flag instead of a queued message: posted messages that pass the filters still come first,
  // and a second call before retrieval replaces the exit code.
  g_quit = true;
  g_quit_code = exit_code;
}

// Calls the window procedure directly, past the queue. An unknown window, or one without a
// procedure, gives 0.
LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (window == HWND_BROADCAST) {
    for (HWND top : TopLevelWindows()) SendMessageA(top, message, wparam, lparam);
    return 0;
  }
  Window* w = FindWin(window);
  if (!w || !w->proc) return 0;
  return CallWindowProcA(w->proc, window, message, wparam, lparam);
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // A timer with a callback bypasses the window procedure, and the callback gets the current tick
  // count, not the message's time.
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a callback that some timer really has is called.
    if (!IsTimerProc(msg->lParam)) return 0;
    ((TIMERPROC)msg->lParam)(msg->hwnd, msg->message, msg->wParam, GetTickCount());
    return 0;
  }
  Window* w = FindOwnWin(msg->hwnd);
  if (!w || !w->proc) return 0;
  return CallWindowProcA(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

// Characters for the keys that have one without a keyboard layout's help.
BOOL WINAPI TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  UINT vk = (UINT)msg->wParam;
  int ch = 0;
  // Letter key codes equal the capitals, so 0x41 becomes 0x61, "a", without Shift. Digits are the
  // same with or without it.
  if (vk >= 'A' && vk <= 'Z') ch = ShiftHeld() ? (int)vk : (int)vk + 32;
  else if (vk >= '0' && vk <= '9') ch = (int)vk;
  else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_BACK || vk == VK_TAB || vk == VK_ESCAPE) ch = (int)vk;
  if (!ch) return FALSE;
  // Posted messages are retrieved before input, so the character arrives ahead of the next key
  // that is waiting.
  PostMessageA(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, (WPARAM)ch, msg->lParam);
  return TRUE;
}

extern "C" void WinapiQuitAt(DWORD tick, int exit_code) { SetQuitAt(tick, exit_code); }

extern "C" void WinapiInjectKey(UINT virtual_key, UINT flags) {
  InputEvent e{};
  e.kind = InputEvent::kKey;
  e.virtual_key = virtual_key;
  e.up = flags & WINAPI_KEY_UP;
  e.alt = flags & WINAPI_KEY_ALT;
  InjectInput(e);
}

extern "C" BOOL WinapiInjectButton(UINT message) {
  static const UINT kMessages[] = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN,
                                   WM_RBUTTONUP, WM_MBUTTONDOWN, WM_MBUTTONUP};
  const UINT* at = std::find(std::begin(kMessages), std::end(kMessages), message);
  if (at == std::end(kMessages)) return FALSE;
  InputEvent e{};
  e.kind = InputEvent::kButton;
  // The table pairs each press with its release: WM_RBUTTONUP at index 3 gives button 1 and, from
  // the remainder, a release.
  e.button = (int)(at - kMessages) / 2;
  e.up = (at - kMessages) % 2;
  e.pos = ActiveBackend().CursorPos();
  InjectInput(e);
  return TRUE;
}

extern "C" void WinapiInjectMouseMove(int x, int y) {
  // The cursor is moved first and then read back, so the event carries the position that the
  // backend reports, and a later WinapiInjectButton clicks where the cursor now is.
  ActiveBackend().MoveCursor(POINT{x, y});
  InputEvent e{};
  e.kind = InputEvent::kMouseMove;
  e.pos = ActiveBackend().CursorPos();
  InjectInput(e);
}

extern "C" void WinapiInjectFocusLoss(void) {
  InputEvent e{};
  e.kind = InputEvent::kFocusLoss;
  InjectInput(e);
}
