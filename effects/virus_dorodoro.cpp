// "Virus" and "DoroDoro": both work on the window's own picture, frame after
// frame, and keep nothing but `started`.
#include "effects/effects.h"

// The first frame of either effect puts the captured desktop on the window.
static void ShowDesktopOnce(HDC dc, SaverState* state) {
  if (state->scratch.started != 0) return;
  state->scratch.started = 1;
  BitBlt(dc, 0, 0, state->snapshot.screen_width, state->snapshot.screen_height,
         state->snapshot_dc, 0, 0, SRCCOPY);
}

// Eight times a frame: a black speck, then a block of the window ANDed back
// onto itself one pixel up and left and a little larger, so dark pixels
// spread down and to the right.
int32_t DrawVirus(HWND, HDC dc, SaverState* state) {
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  const int32_t dynamic = state->settings.dynamic;
  ShowDesktopOnce(dc, state);
  if (width == 0 || height == 0) return 1;  // no place to pick at random

  for (int i = 0; i < 8; ++i) {
    const int32_t speck_row = NextRandom();
    const int32_t speck_column = NextRandom();
    SetPixel(dc, speck_column % width, speck_row % height, RGB(0, 0, 0));

    const int32_t x = NextRandom() % width;
    const int32_t y = NextRandom() % height;
    const int32_t a = NextRandom() & 63;
    const int32_t b = NextRandom() & 63;
    // The height grows by one row more than the width: 34 and 35.
    StretchBlt(dc, x - 1, y - 1, 34 + a + dynamic, 35 + b + dynamic, dc, x, y, 32 + a, 32 + b,
               SRCAND);
  }
  return 1;
}

// Three times a frame a strip 64 columns wide slides down; its middle slides
// one and two rows further, so the strip runs down in a rounded drip. The
// black top row goes down with every strip.
int32_t DrawDoroDoro(HWND, HDC dc, SaverState* state) {
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  const int32_t dynamic = state->settings.dynamic;
  ShowDesktopOnce(dc, state);
  PatBlt(dc, 0, 0, width, 1, BLACKNESS);

  // Narrower than 64 the divisor is negative and the remainder keeps the
  // random number's sign: strips start in 0 .. 63 - width and are clipped.
  const int32_t span = width - 64;
  if (span == 0) return 1;
  for (int i = 0; i < 3; ++i) {
    const int32_t x = NextRandom() % span;
    BitBlt(dc, x, dynamic + 1, 64, height, dc, x, 0, SRCCOPY);
    BitBlt(dc, x + 16, 1, 16, height, dc, x + 16, 0, SRCCOPY);
    BitBlt(dc, x + 24, 1, 24, height, dc, x + 24, 0, SRCCOPY);
  }
  return 1;
}
