// "Fling Desktop", squares flung out of the middle that reveal the desktop
// where they pass, and "Bird Eye", the desktop scrolling around a torus.
#include "effects/effects.h"

struct FlingPiece {
  int32_t active;
  int32_t x, y;    // top-left, on the work surface and in the snapshot alike
  int32_t size;    // 0 at launch, one more every frame
  int32_t dx, dy;  // multiples of 4 from -28 to 24, never both 0
};

// One saver window per process, so one set of squares, reset by the effect
// at its first frame.
static FlingPiece fling_pieces[48];
static_assert(16 + 4 * 7 <= 48, "16 + 4 * dynamic squares at the largest dynamic");

// ((r mod 51) - 25) with the two low bits cleared rounds down to a multiple
// of 4 in two's complement: -25 gives -28, 24 and 25 give 24.
static int32_t FlingStep() { return (NextRandom() % 51 - 25) & ~3; }

static void LaunchPiece(FlingPiece* piece, int32_t width, int32_t height) {
  piece->active = 1;
  piece->size = 0;
  do {
    piece->dx = FlingStep();
    piece->dy = FlingStep();
  } while (piece->dx == 0 && piece->dy == 0);
  piece->x = width / 2;
  piece->y = height / 2;
}

static void MoveAndDrawPiece(FlingPiece* p, const SaverState* state) {
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  ++p->size;
  p->x += p->dx;
  p->y += p->dy;
  // Strict: a square just touching an edge from outside still flies. It is
  // drawn in the frame that frees it and launched again in the next.
  if (p->x < -p->size || p->x > width || p->y < -p->size || p->y > height) p->active = 0;
  PatBlt(state->work_dc, p->x - 1, p->y - 1, p->size + 2, p->size + 2, BLACKNESS);
  BitBlt(state->work_dc, p->x, p->y, p->size, p->size, state->snapshot_dc, p->x, p->y, SRCCOPY);
}

int32_t DrawFlingDesktop(HWND, HDC dc, SaverState* state) {
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  const int32_t piece_count = 16 + 4 * state->settings.dynamic;

  if (state->scratch.started == 0) {
    state->scratch.started = 1;
    for (int32_t i = 0; i < piece_count; ++i) fling_pieces[i].active = 0;
    PatBlt(state->work_dc, 0, 0, width, height, BLACKNESS);
  }
  // 0x4F, not 0x3F: frames 0, 16, 32 and 48 of every 128.
  if ((state->frame_count & 0x4F) == 0) PatBlt(state->work_dc, 0, 0, width, height, BLACKNESS);

  for (int32_t i = 0; i < piece_count; ++i)
    if (fling_pieces[i].active == 0) LaunchPiece(&fling_pieces[i], width, height);
  for (int32_t i = 0; i < piece_count; ++i)
    if (fling_pieces[i].active == 1) MoveAndDrawPiece(&fling_pieces[i], state);

  BitBlt(dc, 0, 0, width, height, state->work_dc, 0, 0, SRCCOPY);
  return 1;
}

// Bird Eye's words of EffectScratch, in this order.
struct BirdEyeScratch {
  int32_t started;
  int32_t scroll_x, scroll_y;  // 0 .. size - 1
  int32_t vel_x, vel_y;        // per frame
};

// The wrap jumps to the far edge whatever the overshoot; it is no remainder.
static int32_t Wrap(int32_t scroll, int32_t size) {
  if (scroll < 0) scroll = size - 1;
  if (scroll >= size) scroll = 0;
  return scroll;
}

static int32_t BirdEyeVelocity(int32_t dynamic) { return (NextRandom() % 31 - 15) * (dynamic + 1); }

int32_t DrawBirdEye(HWND, HDC dc, SaverState* state) {
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  BirdEyeScratch s = LoadScratch<BirdEyeScratch>(state);

  if (s.started == 0) {
    s.started = 1;
    s.scroll_x = s.vel_x = s.vel_y = 0;
  }
  s.scroll_x = Wrap(s.scroll_x + s.vel_x, width);
  s.scroll_y = Wrap(s.scroll_y + s.vel_y, height);
  // New velocities move the picture from the next frame on.
  if ((state->frame_count & 31) == 0) {
    s.vel_x = BirdEyeVelocity(state->settings.dynamic);
    s.vel_y = BirdEyeVelocity(state->settings.dynamic);
  }

  // Right by scroll_x onto the work surface, then down by scroll_y onto the
  // window, each in two pieces that wrap around.
  HDC work = state->work_dc;
  BitBlt(work, s.scroll_x, 0, width - s.scroll_x, height, state->snapshot_dc, 0, 0, SRCCOPY);
  BitBlt(work, 0, 0, s.scroll_x, height, state->snapshot_dc, width - s.scroll_x, 0, SRCCOPY);
  BitBlt(dc, 0, s.scroll_y, width, height - s.scroll_y, work, 0, 0, SRCCOPY);
  BitBlt(dc, 0, 0, width, s.scroll_y, work, 0, height - s.scroll_y, SRCCOPY);

  StoreScratch(state, s);
  return 1;
}
