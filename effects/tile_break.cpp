// "Tile Break": the desktop as a 16 x 16 grid of tiles that break out in
// random order and fall away, eight at most at a time, until the grid is
// empty; then the whole desktop comes back and the cycle begins again.
#include "effects/effects.h"

#include <cstring>

struct FallingTile {
  int32_t active;
  int32_t x, y;        // on the work surface
  int32_t fall_speed;  // the tile moves fall_speed + 1 rows after raising it
  int32_t src_x, src_y;  // its home cell, where its picture is taken from
  int32_t drift;       // columns per frame, -4 to 4
};

// One saver window per process, so one set of tiles. The effect resets them
// itself at the start of each cycle; a switch leaves them alone.
static FallingTile falling_tiles[8];
static uint8_t tile_taken[256];  // row * 16 + column; 1 once broken away

static void BreakOutTile(FallingTile* tile, int32_t tile_w, int32_t tile_h) {
  const int32_t column = NextRandom() & 15;
  const int32_t row = NextRandom() & 15;
  uint8_t* taken = &tile_taken[row * 16 + column];
  if (*taken != 0) return;  // one try per free record per frame
  *taken = 1;
  tile->active = 1;
  tile->fall_speed = 0;
  tile->x = tile->src_x = column * tile_w;
  tile->y = tile->src_y = row * tile_h;
  tile->drift = NextRandom() % 9 - 4;
}

// Returns the number of cells still in place.
static int32_t BlackOutHoles(HDC work, int32_t tile_w, int32_t tile_h) {
  int32_t cells_left = 256;
  for (int32_t i = 0; i < 256; ++i) {
    if (tile_taken[i] != 1) continue;
    --cells_left;
    PatBlt(work, (i % 16) * tile_w, (i / 16) * tile_h, tile_w, tile_h, BLACKNESS);
  }
  return cells_left;
}

static void MoveAndDrawTile(FallingTile* tile, const SaverState* state, int32_t tile_w,
                            int32_t tile_h) {
  ++tile->fall_speed;
  // Tested before the move: a tile is still drawn in the frame that frees it.
  if (tile->y > state->snapshot.screen_height) tile->active = 0;
  tile->x += tile->drift;
  tile->y += tile->fall_speed + 1;
  PatBlt(state->work_dc, tile->x - 1, tile->y - 1, tile_w + 2, tile_h + 2, BLACKNESS);
  PatBlt(state->work_dc, tile->x + 8, tile->y + 8, tile_w, tile_h, BLACKNESS);
  BitBlt(state->work_dc, tile->x, tile->y, tile_w, tile_h, state->snapshot_dc, tile->src_x,
         tile->src_y, SRCCOPY);
}

int32_t DrawTileBreak(HWND, HDC dc, SaverState* state) {
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  int32_t tile_w = width / 16;
  int32_t tile_h = height / 16;
  if (state->settings.dynamic > 6) {
    tile_w *= 2;
    tile_h *= 2;
  }

  if (state->scratch.started == 0) {
    state->scratch.started = 1;
    for (FallingTile& tile : falling_tiles) tile.active = 0;
    std::memset(tile_taken, 0, sizeof tile_taken);
  }

  BitBlt(state->work_dc, 0, 0, width, height, state->snapshot_dc, 0, 0, SRCCOPY);
  for (FallingTile& tile : falling_tiles)
    if (tile.active == 0) BreakOutTile(&tile, tile_w, tile_h);
  const int32_t cells_left = BlackOutHoles(state->work_dc, tile_w, tile_h);

  int32_t tiles_moving = 0;
  for (FallingTile& tile : falling_tiles) {
    if (tile.active != 1) continue;
    ++tiles_moving;
    MoveAndDrawTile(&tile, state, tile_w, tile_h);
  }

  BitBlt(dc, 0, 0, width, height, state->work_dc, 0, 0, SRCCOPY);
  if (cells_left == 0 && tiles_moving == 0) state->scratch.started = 0;
  return 1;
}
