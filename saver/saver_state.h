// The saver window's state record, which the effects draw from, and the
// part of it each effect lays out as its own.
#pragma once
#include <windows.h>

#include <cstdint>

#include "config/settings.h"
#include "saver/snapshot.h"

// Per-effect state, cleared at every switch. `started` is 0 at an effect's
// first frame; the other 31 words are laid out by each effect.
struct EffectScratch {
  int32_t started;
  int32_t words[31];
};
static_assert(sizeof(EffectScratch) == 128);

struct SaverState {
  char command_line[256];
  int32_t preview;
  int32_t paint_width;   // right edge of the latest paint's update rectangle
  int32_t paint_height;  // its bottom edge
  uint32_t frame_timer_id;
  uint32_t switch_timer_id;
  int32_t frame_count;
  int32_t playlist_pos;
  HDC snapshot_dc;
  HDC work_dc;
  EffectScratch scratch;
  SYSTEMTIME start_time;
  SystemSnapshot snapshot;
  SaverSettings settings;
  // The pictures selected into snapshot_dc and work_dc, released with them.
  HBITMAP snapshot_bitmap;
  HBITMAP work_bitmap;
  int32_t plays_sounds;  // this window's saver plays the three sounds
};
