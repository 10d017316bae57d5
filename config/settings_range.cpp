/*
 * Clamps dynamic and computes millisecond intervals from speed and change.
 */
#include "config/settings.h"

void BringSettingsIntoRange(SaverSettings* settings) {
  if (settings->dynamic < 0) settings->dynamic = 0;
  if (settings->dynamic > kDynamicMax) settings->dynamic = kDynamicMax;
}

// Speed 7 gives 5 ms; 8 wraps to 4294967051.
UINT FrameInterval(int32_t speed) { return (UINT)(1755 - 250 * (int64_t)speed); }

UINT SwitchInterval(int32_t change) { return (UINT)(4000 * (int64_t)change + 500); }
