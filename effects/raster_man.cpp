// "Raster Man": every row of the desktop shifted sideways along a sine wave
// that travels up the screen, its speed and length redrawn every 64 frames.
#include "effects/effects.h"
#include "effects/wave.h"

// Raster Man's words of EffectScratch, in this order.
struct RasterManScratch {
  int32_t started;
  int32_t phase;        // the wave's angle at row 0, in 256ths of a turn
  int32_t phase_step;   // 1 to 16 per frame
  int32_t row_divisor;  // 1 to 4 rows share one step of the wave
};

int32_t DrawRasterMan(HWND, HDC dc, SaverState* state) {
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  const int32_t amplitude = 80 + 24 * state->settings.dynamic;
  RasterManScratch s = LoadScratch<RasterManScratch>(state);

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
    const int32_t offset = WaveShift((s.phase + i / s.row_divisor) & 255, amplitude);
    BitBlt(state->work_dc, offset, i, width, 1, state->snapshot_dc, 0, i, SRCCOPY);
  }
  BitBlt(dc, 0, 0, width, height, state->work_dc, 0, 0, SRCCOPY);

  StoreScratch(state, s);
  return 1;
}
