// "Snow": swaying flakes that are windows onto the desktop fall through a
// black screen. "X Zone": a quarter-size desktop twists in a band across
// the middle of the screen, each pair of rows squeezed, widened or mirrored.
#include "effects/effects.h"
#include "effects/wave.h"

// ---- Snow

struct Snowflake {
  int32_t active;  // 1 while falling, 0 when the record is free
  int32_t x;       // left edge, on the work surface and the snapshot alike
  int32_t y;       // top edge
  int32_t phase;   // sway phase, one step per frame
  int32_t drift;   // columns the sway centre moves per frame: -1, 0 or 1
  int32_t fall;    // rows per frame, 2 to 17
  int32_t base_x;  // the sway centre
};

enum { kSnowflakeCount = 256 };
static Snowflake g_snowflakes[kSnowflakeCount];

// The lowest free record gets the frame's new flake; with every record
// falling, no flake starts this frame.
static void LaunchSnowflake(int32_t screen_width) {
  // No column to start at; the launch waits for a drawing area.
  if (screen_width <= 0) return;
  for (Snowflake& s : g_snowflakes) {
    if (s.active != 0) continue;
    s.active = 1;
    s.phase = 0;
    s.drift = NextRandom() % 3 - 1;
    s.fall = (NextRandom() & 15) + 2;
    s.x = NextRandom() % screen_width;
    s.y = 0;
    s.base_x = s.x;
    return;
  }
}

int32_t DrawSnow(HWND, HDC dc, SaverState* state) {
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  const int32_t sway = 16 * state->settings.dynamic + 10;

  if (state->scratch.started == 0) {
    state->scratch.started = 1;
    for (Snowflake& s : g_snowflakes) s.active = 0;
  }
  PatBlt(state->work_dc, 0, 0, width, height, BLACKNESS);
  LaunchSnowflake(width);

  for (Snowflake& s : g_snowflakes) {
    if (s.active != 1) continue;
    s.phase = (s.phase + 1) & 255;
    s.base_x += s.drift;
    s.x = s.base_x + WaveShift(s.phase, sway);
    s.y += s.fall;
    // Freed once its top is past the bottom row, yet drawn this frame
    // (where nothing shows).
    if (s.y > height) s.active = 0;
    int32_t size = s.fall / 2 + 1;
    BitBlt(state->work_dc, s.x, s.y, size, size, state->snapshot_dc, s.x, s.y, SRCCOPY);
  }
  BitBlt(dc, 0, 0, width, height, state->work_dc, 0, 0, SRCCOPY);
  return 1;
}

// ---- X Zone

struct XZoneScratch {
  int32_t started;
  int32_t phase;        // wave position at the band's top row
  int32_t phase_step;   // advance of phase per frame
  int32_t row_divisor;  // strip rows per step of the wave
};

// The work surface keeps the shrunk desktop at its top-left corner for the
// whole turn; the band below it is rebuilt from it every frame.
int32_t DrawXZone(HWND, HDC dc, SaverState* state) {
  XZoneScratch z = LoadScratch<XZoneScratch>(state);
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  const int32_t quarter_w = width / 4;
  const int32_t quarter_h = height / 4;

  if (z.started == 0) {
    z.started = 1;
    z.phase = 0;
    z.phase_step = 1;
    z.row_divisor = 1;
    PatBlt(dc, 0, 0, width, height, BLACKNESS);
    PatBlt(state->work_dc, 0, 0, width, height, BLACKNESS);
    StretchBlt(state->work_dc, 0, 0, quarter_w, quarter_h, state->snapshot_dc, 0, 0, width, height,
               SRCCOPY);
  }
  const int32_t zone_left = width / 2 - quarter_w / 2;
  const int32_t zone_top = height / 2 - quarter_h / 2;
  PatBlt(state->work_dc, 0, zone_top, width, quarter_h, BLACKNESS);

  if ((state->frame_count & 63) == 0) {
    z.phase_step = state->settings.dynamic + 4;
    z.row_divisor = state->settings.dynamic / 4 + 1;
  }
  z.phase = (z.phase + z.phase_step) & 255;

  // Every strip stays centred on column zone_left + quarter_w / 2: c > 0
  // narrows it, c < 0 widens it, and c past quarter_w / 2 gives a negative
  // width, which the stretch mirrors left to right.
  for (int32_t b = 0; b < quarter_h; b += 2) {
    int32_t k = (z.phase + b / z.row_divisor) & 255;
    int32_t c = WaveShift(k, quarter_w + b / 4);
    StretchBlt(state->work_dc, zone_left + c, zone_top + b, quarter_w - 2 * c, 2,
               state->work_dc, 0, b, quarter_w, 2, SRCCOPY);
  }
  BitBlt(dc, 0, zone_top, width, quarter_h, state->work_dc, 0, zone_top, SRCCOPY);
  StoreScratch(state, z);
  return 1;
}
