// "Small Hole", a wandering magnifier in a black screen, and "Hot", the
// desktop shimmering by a pixel.
#include "effects/effects.h"

// Small Hole's words of EffectScratch, in this order.
struct SmallHoleScratch {
  int32_t started;
  int32_t view_x, view_y;  // top-left of the desktop square shown in the hole
  int32_t view_w, view_h;  // always equal, 32 to 400
  int32_t vel_x, vel_y;    // -10 to 10; the view moves only while both are non-zero
  int32_t zoom_step;       // -4, 0 or 4 per frame
};

static void ZoomView(SmallHoleScratch* s) {
  s->view_w += s->zoom_step;
  s->view_h += s->zoom_step;
  if (s->view_w < 32) s->view_w = s->view_h = 32;
  if (s->view_w > 400) s->view_w = s->view_h = 400;
}

// A stop at the left or top edge clamps to 0 and keeps the zoom running; a
// stop at the right or bottom edge takes the move back (by the velocity as
// it is by then, perhaps already cleared), 2 pixels further, and freezes the
// zoom until the next zoom draw.
static void MoveView(SmallHoleScratch* s, int32_t width, int32_t height) {
  s->view_x += s->vel_x;
  if (s->view_x < 0) s->view_x = s->vel_x = s->vel_y = 0;
  if (s->view_x + s->view_w >= width) {
    s->vel_y = 0;
    s->zoom_step = 0;
    s->view_x = s->view_x - s->vel_x - 2;
    s->vel_x = 0;
  }
  s->view_y += s->vel_y;
  if (s->view_y < 0) s->view_y = s->vel_x = s->vel_y = 0;
  if (s->view_y + s->view_h >= height) {
    s->vel_x = 0;
    s->zoom_step = 0;
    s->view_y = s->view_y - s->vel_y - 2;
    s->vel_y = 0;
  }
}

int32_t DrawSmallHole(HWND, HDC dc, SaverState* state) {
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  SmallHoleScratch s = LoadScratch<SmallHoleScratch>(state);

  if (s.started == 0) {
    s.started = 1;
    s.view_w = s.view_h = 64;
    s.vel_x = s.vel_y = 0;
    s.view_x = width / 2;
    s.view_y = height / 2;
    // The only black fill: later frames overwrite just the hole.
    PatBlt(state->work_dc, 0, 0, width, height, BLACKNESS);
  }
  if ((state->frame_count & 31) == 0) s.zoom_step = (NextRandom() & 1) ? 4 : -4;
  ZoomView(&s);
  if (s.vel_x != 0 && s.vel_y != 0) {
    MoveView(&s, width, height);
  } else {
    // A new direction; a zero in either is drawn again next frame.
    s.vel_x = NextRandom() % 21 - 10;
    s.vel_y = NextRandom() % 21 - 10;
  }

  StretchBlt(state->work_dc, width / 2 - 128, height / 2 - 128, 256, 256, state->snapshot_dc,
             s.view_x, s.view_y, s.view_w, s.view_h, SRCCOPY);
  BitBlt(dc, 0, 0, width, height, state->work_dc, 0, 0, SRCCOPY);
  StoreScratch(state, s);
  return 1;
}

// Blocks always come from the unchanged snapshot, so however long it runs
// the picture is never more than one pixel away from the desktop.
int32_t DrawHot(HWND, HDC dc, SaverState* state) {
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  const int32_t dynamic = state->settings.dynamic;
  if (state->scratch.started == 0) {
    state->scratch.started = 1;
    BitBlt(dc, 0, 0, width, height, state->snapshot_dc, 0, 0, SRCCOPY);
  }
  if (width == 0 || height == 0) return 1;  // no place to pick at random

  const int32_t blocks = 16 + 4 * dynamic;
  for (int32_t i = 0; i < blocks; ++i) {
    const int32_t x = NextRandom() % width;
    const int32_t y = NextRandom() % height;
    const int32_t jy = NextRandom() % 3;
    const int32_t jx = NextRandom() % 3;
    BitBlt(dc, x + jx - 1, y + jy - 1, 64, 64 + 4 * dynamic, state->snapshot_dc, x, y, SRCCOPY);
  }
  return 1;
}
