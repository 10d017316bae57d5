/*
 * Overlays loaded settings with the run's values; each has its own flag, so a given zero still
 * counts. Call after loading, which would otherwise overwrite them.
 */
#include "config/run_settings.h"

#include <cstring>

RunSettings g_run_settings;

void ApplyRunSettings(SaverSettings* settings) {
  const RunSettings& run = g_run_settings;
  if (run.has_speed) settings->speed = run.speed;
  if (run.has_dynamic) settings->dynamic = run.dynamic;
  if (run.has_change) settings->change = run.change;
  if (run.has_sound_startup)
    std::memcpy(settings->sound_startup, run.sound_startup, sizeof settings->sound_startup);
  if (run.has_sound_change)
    std::memcpy(settings->sound_change, run.sound_change, sizeof settings->sound_change);
  if (run.has_sound_exit)
    std::memcpy(settings->sound_exit, run.sound_exit, sizeof settings->sound_exit);
}

void ApplyRunPlaylist(Playlist* playlist) {
  // The whole list is replaced, count and end marker included, never merged.
  if (g_run_settings.has_playlist) *playlist = g_run_settings.playlist;
}
