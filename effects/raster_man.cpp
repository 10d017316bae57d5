// "Raster Man": every row of the desktop shifted sideways along a sine wave
// that travels up the screen, its speed and length redrawn every 64 frames.
#include "effects/effects.h"

#include <cmath>
#include <cstring>

// Raster Man's words of EffectScratch, in this order.
struct RasterManScratch {
  int32_t started;
  int32_t phase;        // the wave's angle at row 0, in 256ths of a turn
  int32_t phase_step;   // 1 to 16 per frame
  int32_t row_divisor;  // 1 to 4 rows share one step of the wave
};
static_assert(sizeof(RasterManScratch) <= sizeof(EffectScratch));

// pi/128 with pi taken as 3.1415926535.
static const double kWaveStep = 0.02454369260546875;

// The offset is truncated, not rounded. Apart from the exact zeros and the
// crests (sin is 1.0 there in double), no product for the amplitudes 80 to
// 248 lies closer than 4e-4 to an integer, so every libm and x87 or SSE
// arithmetic truncate it alike.
static int32_t RowOffset(int32_t k, int32_t amplitude) {
  return (int32_t)(std::sin(k * kWaveStep) * amplitude);
}

int32_t DrawRasterMan(HWND, HDC dc, SaverState* state) {
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  const int32_t amplitude = 80 + 24 * state->settings.dynamic;
  RasterManScratch s;
  std::memcpy(&s, &state->scratch, sizeof s);

  if (s.started == 0) {
    s.started = 1;
    s.phase = 0;
    s.phase_step = s.row_divisor = 1;
  }
  if ((state->frame_count & 63) == 0) {
    s.phase_step = (NextRandom() & 15) + 1;
    s.row_divisor = (NextRandom() & 3) + 1;
  }
  s.phase = (s.phase + s.phase_step) & 255;

  PatBlt(state->work_dc, 0, 0, width, height, BLACKNESS);
  for (int32_t i = 0; i < height; ++i) {
    const int32_t offset = RowOffset((s.phase + i / s.row_divisor) & 255, amplitude);
    BitBlt(state->work_dc, offset, i, width, 1, state->snapshot_dc, 0, i, SRCCOPY);
  }
  BitBlt(dc, 0, 0, width, height, state->work_dc, 0, 0, SRCCOPY);

  std::memcpy(&state->scratch, &s, sizeof s);
  return 1;
}
