// "Cragy Vsync": the desktop rolls through the window like a picture that
// has lost its vertical hold, at a speed that drifts at random.
#include "effects/effects.h"

struct CragyVsyncScratch {
  int32_t started;
  int32_t roll_y;      // work-surface row of the desktop's top row
  int32_t roll_speed;  // rows per frame, -128 to 128
  int32_t roll_accel;  // half the change of roll_speed per frame: -1, 0 or 1
};

int32_t DrawCragyVsync(HWND, HDC dc, SaverState* state) {
  CragyVsyncScratch v = LoadScratch<CragyVsyncScratch>(state);
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;

  if (v.started == 0) {
    v.started = 1;
    v.roll_y = 0;
    v.roll_speed = 1;
    v.roll_accel = 0;
  }
  PatBlt(state->work_dc, 0, 0, width, height, BLACKNESS);

  // Hitting a bound turns the acceleration round, so the roll slows again.
  v.roll_speed += 2 * v.roll_accel;
  if (v.roll_speed < -128) {
    v.roll_speed = -128;
    v.roll_accel = -v.roll_accel;
  }
  if (v.roll_speed > 128) {
    v.roll_speed = 128;
    v.roll_accel = -v.roll_accel;
  }

  // The two wraps are deliberately unequal: leaving at the top re-enters
  // with the top row on the last row; leaving at the bottom parks the
  // picture wholly above the window for one all-black frame.
  v.roll_y += v.roll_speed;
  if (v.roll_y < -height) v.roll_y = height - 1;
  if (v.roll_y >= height) v.roll_y = -height;

  if ((state->frame_count & 63) == 0) v.roll_accel = NextRandom() % 3 - 1;

  BitBlt(state->work_dc, 0, v.roll_y, width, height, state->snapshot_dc, 0, 0, SRCCOPY);
  BitBlt(dc, 0, 0, width, height, state->work_dc, 0, 0, SRCCOPY);
  StoreScratch(state, v);
  return 1;
}
