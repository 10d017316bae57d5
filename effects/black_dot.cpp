// "Black" blanks the window every frame. "Dot" rebuilds the desktop on a
// black window from small squares at random places, and blanks it again
// every 256 frames; it relies on the window keeping its pixels between
// frames.
#include "effects/effects.h"

int32_t DrawBlack(HWND, HDC dc, SaverState* state) {
  PatBlt(dc, 0, 0, state->snapshot.screen_width, state->snapshot.screen_height, BLACKNESS);
  return 1;
}

int32_t DrawDot(HWND, HDC dc, SaverState* state) {
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;

  if (state->scratch.started == 0) {
    PatBlt(dc, 0, 0, width, height, BLACKNESS);
    state->scratch.started = 1;
  }
  if ((state->frame_count & 255) == 0) PatBlt(dc, 0, 0, width, height, BLACKNESS);

  // No place to put a square in an empty drawing area.
  if (width <= 0 || height <= 0) return 1;
  const int32_t dot_count = 10 * state->settings.dynamic + 1;
  for (int32_t i = 0; i < dot_count; ++i) {
    int32_t x = NextRandom() % width;
    int32_t y = NextRandom() % height;
    int32_t size = (NextRandom() & 7) + 1;
    BitBlt(dc, x, y, size, size, state->snapshot_dc, x, y, SRCCOPY);
  }
  return 1;
}
