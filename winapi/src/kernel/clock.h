// The process's millisecond clock, shared by KERNEL's time calls and USER's
// timers and idle wait.
//
// Normally it reads the system's monotonic clock. Tests can switch it to a
// simulated clock that moves only when told (winapi_ext_user.h), so that a
// second of timer ticks takes no wall time.
#pragma once
#include <cstdint>

namespace winapi {

// Milliseconds on a 64-bit count; GetTickCount is its low 32 bits.
uint64_t ClockNow();
bool TestClockOn();

// Moves the test clock forward by `ms` (nothing when it is off).
void AdvanceTestClock(uint64_t ms);

// Puts the clock back to the start state: real clock, no calendar override.
void ResetClock();

}  // namespace winapi
