#include <cstring>

#include "saver/saver.h"

int DrawFrame(HWND window, HDC dc, SaverState* state) {
  // The preview window's size is known only from its paints, so the
  // drawing area follows every paint rectangle there.
  if (state->preview == 1) {
    state->snapshot.screen_width = state->paint_width;
    state->snapshot.screen_height = state->paint_height;
  }
  if (g_playlist.count < 1) return 0;
  // The switch keeps playlist_pos inside the playlist; a position outside
  // the entries' slots is treated like an entry that names no effect.
  int32_t id = -1;
  if (state->playlist_pos >= 0 && state->playlist_pos < g_playlist.count &&
      state->playlist_pos < (int32_t)(sizeof g_playlist.entries / sizeof g_playlist.entries[0]))
    id = g_playlist.entries[state->playlist_pos];
  if (id >= 0 && id < kEffectCount) {
    EffectDrawFns[id](window, dc, state);
    if (state->preview == 1) {
      const char* name = EffectNames[id];
      TextOutA(dc, 0, 0, name, (int)std::strlen(name));
    }
  }
  state->frame_count++;
  return 1;
}
