/*
 * Moves to the next playlist entry, wrapping at the end, with fresh counters and, outside preview,
 * the change sound.
 */
#include <cstring>

#include "saver/saver.h"

void SwitchEffect(SaverState* state) {
  state->frame_count = 0;
  std::memset(&state->scratch, 0, sizeof state->scratch);
  state->playlist_pos++;
  if (state->playlist_pos >= g_playlist.count) state->playlist_pos = 0;
  if (state->preview != 1) PlaySoundFile(state->settings.sound_change, 0);
}
