// Timers and the loop on the test clock: no test here waits for real time.
#include "user/native_fixture.h"

namespace {

// Checks when timers fire, in what order and with which ids, by moving a simulated clock and
// comparing exact times, given as offsets from start_. RecordTick stores the time and id of each
// callback in two globals, which TimerTest clears in SetUp; timers without a callback are observed
// as WM_TIMER messages. RunUntil drives the loop up to a set time, while WinapiAdvanceClock moves
// only the time and leaves fetching and dispatching to the test.
std::vector<DWORD> g_tick_times;
std::vector<UINT_PTR> g_tick_ids;

void CALLBACK RecordTick(HWND, UINT, UINT_PTR id, DWORD time) {
  g_tick_times.push_back(time);
  g_tick_ids.push_back(id);
}

class TimerTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    g_tick_times.clear();
    g_tick_ids.clear();
  }
};

}  // namespace

TEST_F(TimerTest, A100msCallbackTimerFiresTenTimesInOneSimulatedSecond) {
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  ASSERT_EQ(SetTimer(w, 7, 100, RecordTick), 7u);
  EXPECT_EQ(RunUntil(start_ + 1000), 12345);
  ASSERT_EQ(g_tick_times.size(), 10u);
  for (size_t i = 0; i < 10; ++i) EXPECT_EQ(g_tick_times[i], start_ + 100 * (i + 1)) << "tick " << i;
  EXPECT_EQ(Count(WM_TIMER, w), 0) << "the window procedure saw a callback timer's WM_TIMER";
  EXPECT_EQ(GetTickCount(), start_ + 1000);
}

TEST_F(TimerTest, MissedTicksAreDroppedAndTheCadenceKept) {
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 1, 100, nullptr);
  WinapiAdvanceClock(350);  // three periods missed
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE));
  // The ticks due at 100, 200 and 300 collapse into one, stamped with the time it is fetched.
  EXPECT_EQ(msg.time, start_ + 350);
  EXPECT_FALSE(PeekMessageA(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE)) << "missed ticks were queued";
  WinapiAdvanceClock(49);
  EXPECT_FALSE(PeekMessageA(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE));
  WinapiAdvanceClock(1);  // 400: the schedule, not 350 + 100
  EXPECT_TRUE(PeekMessageA(&msg, w, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(TimerTest, PeekWithoutRemoveLeavesTheTickDue) {
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 1, 100, nullptr);
  WinapiAdvanceClock(100);
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(TimerTest, IntervalsAreClampedAsUnsignedValues) {
  struct Row {
    UINT requested;
    DWORD period;
  };
  // Below 10 becomes 10, and above 0x7FFFFFFF becomes 0x7FFFFFFF. (UINT)-5 is 0xFFFFFFFB, so it
  // takes the upper limit; compared as a signed number it would come out as 10.
  const Row rows[] = {{0, 10},          {1, 10},          {5, 10},          {10, 10},
                      {15, 15},         {1755, 1755},     {(UINT)-1, 0x7FFFFFFF},
                      {(UINT)-5, 0x7FFFFFFF}, {0x80000000u, 0x7FFFFFFF}};
  for (const Row& row : rows) {
    SetUp();
    HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
    SetTimer(w, 1, row.requested, nullptr);
    // The quit is set for the very moment the tick is due, so a tick even 1 ms late would lose to
    // it and GetMessageA would return 0.
    WinapiQuitAt(start_ + row.period, 99);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1) << "requested " << row.requested;
    EXPECT_EQ(msg.message, (UINT)WM_TIMER);
    EXPECT_EQ(msg.time - start_, row.period) << "requested " << row.requested;
  }
}

TEST_F(TimerTest, DestroyWindowKillsItsTimersAndNoOthers) {
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 1, 10, RecordTick);
  SetTimer(w, 2, 10, nullptr);
  UINT_PTR thread_timer = SetTimer(nullptr, 0, 100, RecordTick);
  DestroyWindow(w);
  EXPECT_FALSE(KillTimer(w, 1));
  RunUntil(start_ + 1000);
  EXPECT_EQ(g_tick_ids, std::vector<UINT_PTR>(10, thread_timer));
  EXPECT_EQ(Count(WM_TIMER), 0);
}

TEST_F(TimerTest, SettingATimerAgainRestartsItWithTheNewInterval) {
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 3, 100, RecordTick);
  WinapiAdvanceClock(50);
  EXPECT_EQ(SetTimer(w, 3, 300, RecordTick), 3u);
  RunUntil(start_ + 700);
  // Restarted at 50, the timer is due at 350 and 650; the old schedule would have ticked at 100,
  // and 950 is past the end.
  EXPECT_EQ(g_tick_times, (std::vector<DWORD>{start_ + 350, start_ + 650}));
}

TEST_F(TimerTest, ThreadTimerIdsAreChosenFromTheTopOfTheRange) {
  UINT_PTR a = SetTimer(nullptr, 0, 100, RecordTick);
  UINT_PTR b = SetTimer(nullptr, 0, 100, RecordTick);
  EXPECT_EQ(a, 0x7FFFu);
  EXPECT_EQ(b, 0x7FFEu);
  EXPECT_EQ(SetTimer(nullptr, a, 50, RecordTick), a) << "an existing thread timer is replaced";
  EXPECT_EQ(SetTimer((HWND)0x12345, 1, 100, nullptr), 0u) << "no such window";
}

TEST_F(TimerTest, TicksYieldToPostedMessagesAndPaints) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  Pump();
  SetTimer(w, 1, 100, nullptr);
  WinapiAdvanceClock(100);
  InvalidateRect(w, nullptr, FALSE);
  PostMessageA(w, WM_USER, 0, 0);
  UINT order[3] = {};
  MSG msg;
  for (UINT& m : order) {
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    m = msg.message;
    // Dispatching the paint lets DefWindowProcA validate the window; undispatched, WM_PAINT would
    // be fetched again in place of the tick.
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(order[0], (UINT)WM_USER);
  EXPECT_EQ(order[1], (UINT)WM_PAINT);
  EXPECT_EQ(order[2], (UINT)WM_TIMER);
}

TEST_F(TimerTest, TheCallbackTimeIsTheTickCountAtDispatch) {
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  SetTimer(w, 1, 100, RecordTick);
  MSG msg;
  ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.time, start_ + 100);
  // msg.time keeps the 100 of the fetch; the 5 ms before the dispatch show that the callback gets
  // a fresh reading, 105.
  WinapiAdvanceClock(5);
  DispatchMessageA(&msg);
  EXPECT_EQ(g_tick_times, std::vector<DWORD>{start_ + 105});
}

TEST_F(TimerTest, AForgedTimerMessageCallsNothing) {
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  // In a WM_TIMER message lParam carries the callback, but no timer with id 1 was set on this
  // window, so the dispatch must not call it.
  MSG forged = {w, WM_TIMER, 1, (LPARAM)RecordTick, 0, {0, 0}};
  EXPECT_EQ(DispatchMessageA(&forged), 0);
  EXPECT_TRUE(g_tick_times.empty()) << "a callback no timer has was called";
}

TEST_F(TimerTest, ALoopWithNothingToWaitForEndsInsteadOfHanging) {
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  // The clock stays put: with no timer set there is no due time to move it to.
  EXPECT_EQ(GetTickCount(), start_);
}

TEST_F(TimerTest, SleepAndTheCalendarFollowTheTestClock) {
  // The third field is the day of the week, given as 0 although the date falls on day 6; reading
  // back 6 shows that it is worked out from the date.
  SYSTEMTIME set = {2003, 4, 0, 5, 6, 7, 8, 900};
  WinapiSetClockTime(&set);
  Sleep(1250);
  EXPECT_EQ(GetTickCount(), start_ + 1250);
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(now.wYear, 2003);
  EXPECT_EQ(now.wMonth, 4);
  EXPECT_EQ(now.wDay, 5);
  EXPECT_EQ(now.wDayOfWeek, 6) << "5 April 2003 was a Saturday";
  EXPECT_EQ(now.wHour, 6);
  EXPECT_EQ(now.wMinute, 7);
  EXPECT_EQ(now.wSecond, 10);
  EXPECT_EQ(now.wMilliseconds, 150);
  SYSTEMTIME utc;
  GetSystemTime(&utc);
  EXPECT_EQ(utc.wSecond, now.wSecond);
}
