// Timers. A timer is a due time and a period; its WM_TIMER is made when the
// queue is looked at and nothing of higher priority waits, so at most one
// tick is ever pending. Taking the tick moves the due time on in whole
// periods past the present: missed ticks are dropped, the cadence kept.
#include <algorithm>
#include <vector>

#include "backend/backend.h"
#include "kernel/clock.h"
#include "user/user.h"

namespace winapi::user {
namespace {

struct Timer {
  HWND window;
  UINT_PTR id;
  uint64_t period;
  uint64_t due;
  TIMERPROC proc;
};

std::vector<Timer> g_timers;

// Thread timers are numbered from the top of the 15-bit range down, as the
// platform numbers them.
constexpr UINT_PTR kFirstThreadTimerId = 0x7FFF;

Timer* Find(HWND window, UINT_PTR id) {
  for (Timer& t : g_timers)
    if (t.window == window && t.id == id) return &t;
  return nullptr;
}

UINT_PTR FreeThreadTimerId() {
  for (UINT_PTR id = kFirstThreadTimerId; id > 0; --id)
    if (!Find(nullptr, id)) return id;
  return 0;
}

bool Matches(const Timer& t, HWND filter, UINT first, UINT last) {
  return InRange(WM_TIMER, first, last) && MatchesWindow(filter, t.window);
}

}  // namespace

uint64_t NextTimerDue(HWND filter, UINT first, UINT last) {
  uint64_t next = UINT64_MAX;
  for (const Timer& t : g_timers)
    if (Matches(t, filter, first, last) && t.due < next) next = t.due;
  return next;
}

bool TakeTimerMessage(HWND filter, UINT first, UINT last, bool remove, MSG* out) {
  uint64_t now = ClockNow();
  Timer* pick = nullptr;
  for (Timer& t : g_timers)
    if (Matches(t, filter, first, last) && t.due <= now && (!pick || t.due < pick->due)) pick = &t;
  if (!pick) return false;
  *out = MakeMsg(pick->window, WM_TIMER, pick->id, (LPARAM)pick->proc);
  if (remove) pick->due += pick->period * ((now - pick->due) / pick->period + 1);
  return true;
}

bool IsTimerProc(LPARAM proc) {
  for (const Timer& t : g_timers)
    if ((LPARAM)t.proc == proc) return true;
  return false;
}

void KillTimersOf(HWND window) {
  std::erase_if(g_timers, [window](const Timer& t) { return t.window == window; });
}

void ResetTimers() { g_timers.clear(); }

}  // namespace winapi::user

using namespace winapi::user;

UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (window && !FindOwnWin(window)) return 0;
  // The interval is taken as unsigned, so a negative one becomes the
  // longest: such a timer exists and never fires in practice.
  uint64_t period = elapse < USER_TIMER_MINIMUM   ? USER_TIMER_MINIMUM
                    : elapse > USER_TIMER_MAXIMUM ? USER_TIMER_MAXIMUM
                                                  : elapse;
  uint64_t due = winapi::ClockNow() + period;
  if (!window && (!id || !Find(nullptr, id))) {
    id = FreeThreadTimerId();
    if (!id) return 0;
  }
  if (Timer* t = Find(window, id)) {
    *t = Timer{window, id, period, due, proc};
  } else {
    g_timers.push_back(Timer{window, id, period, due, proc});
  }
  return id ? id : 1;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id) {
  auto it = std::find_if(g_timers.begin(), g_timers.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == g_timers.end()) return FALSE;
  g_timers.erase(it);
  return TRUE;
}
