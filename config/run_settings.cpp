/*
 * Lays the values held in g_run_settings over settings and a playlist that the caller passes in.
 * PlayEveryEffectWithoutFile fills the playlist there, so it takes effect only in ApplyRunPlaylist
 * calls that come after it.
 */
#include "config/run_settings.h"

#include <windows.h>

#include <cstring>

#include "config/settings.h"
#include "saver/effect_names.h"

RunSettings g_run_settings;

void ApplyRunSettings(SaverSettings* settings) {
  // Each value has its own flag because zero is a value too: has_speed 1 with speed 0 replaces a
  // stored 5.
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
  if (g_run_settings.has_playlist) *playlist = g_run_settings.playlist;
}

void PlayEveryEffectWithoutFile() {
  if (g_run_settings.has_playlist) return;
  char path[260];
  SettingsPath(path);
  if (path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return;
  Playlist& every = g_run_settings.playlist;
  for (int32_t k = 0; k < kEffectCount; ++k) every.entries[k] = k;
  // The end mark follows the last effect: three effects would give 0, 1, 2, -1 with a count of 3.
  every.entries[kEffectCount] = -1;
  every.count = kEffectCount;
  g_run_settings.has_playlist = 1;
}
