// Time: the tick count, the calendar time, Sleep, and the test clock that
// winapi_ext_user.h switches on.
#include <errno.h>
#include <time.h>

#include <cstdint>

#include "kernel/clock.h"
#include "winapi_ext_user.h"

namespace winapi {
namespace {

bool g_test_clock = false;
uint64_t g_test_now = WINAPI_TEST_CLOCK_START;
// The calendar time of the test clock's tick g_test_epoch_tick, in
// milliseconds since 1970 (UTC, which the test clock takes as local too).
int64_t g_test_epoch_ms = 0;
uint64_t g_test_epoch_tick = WINAPI_TEST_CLOCK_START;

uint64_t MonotonicMs() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (uint64_t)ts.tv_sec * 1000 + (uint64_t)ts.tv_nsec / 1000000;
}

// Counts days from 1970-01-01 to a Gregorian date, with years starting in March so that the leap
// day falls last. For 2001-02-03, y becomes 2000, era 5, yoe 0 and doy 339, which gives 5 * 146097
// + 339 - 719468 = 11356.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  unsigned yoe = (unsigned)(y - era * 400);
  unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (int64_t)doe - 719468;
}

void ToSystemTime(int64_t ms_since_1970, bool local, SYSTEMTIME* out) {
  time_t seconds = (time_t)(ms_since_1970 / 1000);
  tm parts;
  if (local) localtime_r(&seconds, &parts);
  else gmtime_r(&seconds, &parts);
  out->wYear = (WORD)(parts.tm_year + 1900);
  out->wMonth = (WORD)(parts.tm_mon + 1);
  out->wDayOfWeek = (WORD)parts.tm_wday;
  out->wDay = (WORD)parts.tm_mday;
  out->wHour = (WORD)parts.tm_hour;
  out->wMinute = (WORD)parts.tm_min;
  out->wSecond = (WORD)parts.tm_sec;
  out->wMilliseconds = (WORD)(ms_since_1970 % 1000);
}

void ReadTime(SYSTEMTIME* out, bool local) {
  if (!out) return;
  if (g_test_clock) {
    ToSystemTime(g_test_epoch_ms + (int64_t)(g_test_now - g_test_epoch_tick), false, out);
    return;
  }
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  ToSystemTime((int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000, local, out);
}

void StartTestClock() {
  // Equal ticks mean that no time has passed yet, so the calendar starts at exactly 2001-02-03
  // 04:05:06.
  g_test_now = g_test_epoch_tick = WINAPI_TEST_CLOCK_START;
  g_test_epoch_ms = (DaysFromCivil(2001, 2, 3) * 86400 + 4 * 3600 + 5 * 60 + 6) * 1000;
}

}  // namespace

uint64_t ClockNow() { return g_test_clock ? g_test_now : MonotonicMs(); }
bool TestClockOn() { return g_test_clock; }
void AdvanceTestClock(uint64_t ms) {
  if (g_test_clock) g_test_now += ms;
}
void ResetClock() {
  g_test_clock = false;
  StartTestClock();
}

}  // namespace winapi

using namespace winapi;

// The cast keeps the low 32 bits, so the count wraps about every 49.7 days; unsigned subtraction
// of two counts still gives the right interval across one wrap.
DWORD WINAPI GetTickCount(void) { return (DWORD)ClockNow(); }

void WINAPI GetLocalTime(LPSYSTEMTIME time) { ReadTime(time, true); }
void WINAPI GetSystemTime(LPSYSTEMTIME time) { ReadTime(time, false); }

void WINAPI Sleep(DWORD milliseconds) {
  // Under the test clock a sleep returns at once and moves the time forward by its full length.
  if (g_test_clock) {
    g_test_now += milliseconds;
    return;
  }
  timespec ts = {(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000};
  // nanosleep writes the time left back into ts, so a sleep cut short by a signal resumes for the
  // rest only.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

extern "C" {

void WinapiUseTestClock(BOOL on) {
  g_test_clock = on != 0;
  // Switching on restarts tick and calendar even if the clock was already on, dropping earlier
  // advances and any set time.
  if (g_test_clock) StartTestClock();
}

void WinapiAdvanceClock(DWORD ms) { AdvanceTestClock(ms); }

void WinapiSetClockTime(const SYSTEMTIME* time) {
  if (!time) return;
  g_test_epoch_ms = (DaysFromCivil(time->wYear, time->wMonth, time->wDay) * 86400 +
                     time->wHour * 3600 + time->wMinute * 60 + time->wSecond) *
                        1000 +
                    time->wMilliseconds;
  // Ties the new date to the present tick, so the calendar runs on from it while the tick count
  // does not jump.
  g_test_epoch_tick = g_test_now;
}

}  // extern "C"
