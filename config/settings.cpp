#include "config/settings.h"

#include <cstring>

#include "saver/saver.h"

Playlist g_playlist;

#ifdef _WIN32
static const char kFileName[] = "\\quibex.ini";
#else
static const char kFileName[] = "/quibex.ini";
#endif

// A Windows directory too long to take the file name within 260 bytes gives
// an empty path: the profile calls then read every default and write
// nothing, rather than work on a cut-off path that names another file.
void SettingsPath(char* path) {
  char dir[260];
  UINT length = GetWindowsDirectoryA(dir, sizeof dir);
  path[0] = 0;
  if (length == 0 || length + sizeof kFileName > sizeof dir) return;
  std::memcpy(path, dir, length);
  std::memcpy(path + length, kFileName, sizeof kFileName);
}

int LoadSettings(SaverSettings* settings) {
  char path[260];
  SettingsPath(path);
  settings->speed = (int32_t)GetPrivateProfileIntA("OPTION", "SPEED", 0, path);
  settings->dynamic = (int32_t)GetPrivateProfileIntA("OPTION", "DYNAMIC", 0, path);
  settings->change = (int32_t)GetPrivateProfileIntA("OPTION", "CHANGE", 0, path);
  GetPrivateProfileStringA("OPTION", "SOUND_STARTUP", "NO", settings->sound_startup,
                           sizeof settings->sound_startup, path);
  GetPrivateProfileStringA("OPTION", "SOUND_CHANGE", "NO", settings->sound_change,
                           sizeof settings->sound_change, path);
  GetPrivateProfileStringA("OPTION", "SOUND_EXIT", "NO", settings->sound_exit,
                           sizeof settings->sound_exit, path);
  return 1;
}

int LoadPlaylist(Playlist* playlist) {
  char path[260];
  SettingsPath(path);
  int32_t n = (int32_t)GetPrivateProfileIntA("LIST", "LISTNUM", -1, path);
  if (n <= 0 || n > 256) return 0;
  playlist->count = n;
  for (int32_t i = 0; i < n; ++i) {
    char key[16];
    wsprintfA(key, "%03d", i);
    playlist->entries[i] = (int32_t)GetPrivateProfileIntA("LIST", key, -1, path);
  }
  playlist->entries[n] = -1;
  return 1;
}

static void WriteNumber(const char* section, const char* key, int value, const char* path) {
  char text[16];
  wsprintfA(text, "%d", value);
  WritePrivateProfileStringA(section, key, text, path);
}

// The order of the writes fixes the order of the keys in a new file:
// LISTNUM comes after the entries.
void SaveSettings(int speed, int dynamic, int change, const char* sound_startup,
                  const char* sound_change, const char* sound_exit, const char* const* rows,
                  int row_count) {
  char settings_path[260];
  SettingsPath(settings_path);
  // A save is many profile calls, and a save cut short between two of them
  // would leave some settings new and some old. So the calls go to a copy
  // beside the file, which then replaces it in one step: a reader, or a
  // save that was killed, finds the old settings or the new, never a mix.
  // Where no copy can be made (no folder yet, so no file to lose either)
  // the calls go to the file itself.
  char staging[260] = "";
  const char* path = settings_path;
  char folder[260];
  UINT folder_length = GetWindowsDirectoryA(folder, sizeof folder);
  if (settings_path[0] && folder_length > 0 && folder_length < sizeof folder &&
      GetTempFileNameA(folder, "qbx", 0, staging)) {
    if (CopyFileA(settings_path, staging, FALSE) || GetLastError() == ERROR_FILE_NOT_FOUND)
      path = staging;
    else
      DeleteFileA(staging);
  }
  WriteNumber("OPTION", "SPEED", speed, path);
  WriteNumber("OPTION", "DYNAMIC", dynamic, path);
  WriteNumber("OPTION", "CHANGE", change, path);
  WritePrivateProfileStringA("OPTION", "SOUND_STARTUP", sound_startup, path);
  WritePrivateProfileStringA("OPTION", "SOUND_CHANGE", sound_change, path);
  WritePrivateProfileStringA("OPTION", "SOUND_EXIT", sound_exit, path);
  for (int r = 0; r < row_count; ++r) {
    // A row that names no effect keeps its row number but writes no key,
    // so it reads back as -1.
    for (int k = 0; EffectNames[k]; ++k) {
      if (std::strcmp(rows[r], EffectNames[k]) != 0) continue;
      char key[16];
      wsprintfA(key, "%03d", r);
      WriteNumber("LIST", key, k, path);
      break;
    }
  }
  WriteNumber("LIST", "LISTNUM", row_count, path);
  if (path == staging && !MoveFileExA(staging, settings_path, MOVEFILE_REPLACE_EXISTING))
    DeleteFileA(staging);
}
