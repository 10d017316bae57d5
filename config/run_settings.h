// Settings given for one run of the saver over those of the settings file:
// the first run's playing order, and on Linux the program's command-line
// options. They are never written to the file.
#pragma once
#include <cstdint>

#include "config/settings.h"

struct RunSettings {
  int32_t has_speed, speed;
  int32_t has_dynamic, dynamic;
  int32_t has_change, change;
  int32_t has_sound_startup, has_sound_change, has_sound_exit;
  char sound_startup[260];
  char sound_change[260];
  char sound_exit[260];
  int32_t has_playlist;
  Playlist playlist;  // entries[count] is -1, as after a read of the file
  int32_t show_frame_rate;  // -fps: the frame-rate box in the corner
};

// Zero at program start: nothing given.
extern RunSettings g_run_settings;

// The values the run was given, over those read from the file.
void ApplyRunSettings(SaverSettings* settings);
void ApplyRunPlaylist(Playlist* playlist);

// Before any settings were saved (no settings file, or no place for one)
// the run plays every effect in turn, and the dialog lists them all, so
// that OK keeps that order. A playing order given for the run stays; a
// file that exists keeps its meaning, an empty [LIST] included.
void PlayEveryEffectWithoutFile();
