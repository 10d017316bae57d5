#include "config/settings.h"

#include <cstdlib>
#include <cstring>

#include "saver/effect_names.h"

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

const char kUnknownEntry[] = "(\x95\x73\x96\xbe %d)";

namespace {

// The effect a row stands for: its index in EffectNames, or the number of
// an unknown entry's row. False for a row that is neither.
bool RowValue(const char* row, int* value) {
  for (int k = 0; EffectNames[k]; ++k) {
    if (std::strcmp(row, EffectNames[k]) == 0) {
      *value = k;
      return true;
    }
  }
  const char* percent = std::strchr(kUnknownEntry, '%');
  size_t head = (size_t)(percent - kUnknownEntry);
  if (std::strncmp(row, kUnknownEntry, head) != 0) return false;
  char* end = nullptr;
  long number = std::strtol(row + head, &end, 10);
  if (end == row + head || std::strcmp(end, percent + 2) != 0) return false;
  *value = (int)number;
  return true;
}

// Each write's result counts: the first failure ends the writes with its
// error.
struct Writer {
  const char* path;
  DWORD error;
  void Text(const char* section, const char* key, const char* value) {
    if (error != ERROR_SUCCESS) return;
    if (!WritePrivateProfileStringA(section, key, value, path)) {
      error = GetLastError();
      if (error == ERROR_SUCCESS) error = ERROR_GEN_FAILURE;
    }
  }
  void Number(const char* section, const char* key, int value) {
    char text[16];
    wsprintfA(text, "%d", value);
    Text(section, key, text);
  }
};

// The order of the writes fixes the order of the keys in a new file:
// LISTNUM comes after the entries.
DWORD WriteAll(const char* path, int speed, int dynamic, int change, const char* sound_startup,
               const char* sound_change, const char* sound_exit, const char* const* rows,
               int row_count) {
  Writer w = {path, ERROR_SUCCESS};
  w.Number("OPTION", "SPEED", speed);
  w.Number("OPTION", "DYNAMIC", dynamic);
  w.Number("OPTION", "CHANGE", change);
  w.Text("OPTION", "SOUND_STARTUP", sound_startup);
  w.Text("OPTION", "SOUND_CHANGE", sound_change);
  w.Text("OPTION", "SOUND_EXIT", sound_exit);
  for (int r = 0; r < row_count; ++r) {
    char key[16];
    wsprintfA(key, "%03d", r);
    int value;
    // A row that names nothing leaves no key behind, so no value from an
    // earlier list comes back under its number.
    if (RowValue(rows[r], &value))
      w.Number("LIST", key, value);
    else
      w.Text("LIST", key, nullptr);
  }
  w.Number("LIST", "LISTNUM", row_count);
  return w.error;
}

// Copies left in the folder by a save that was killed; a live save's copy
// that goes with them is noticed by that save, whose first key is then
// missing from its copy.
void RemoveLeftoverCopies(const char* folder) {
  char pattern[MAX_PATH];
  if (std::strlen(folder) + sizeof "\\qbx*.tmp" > sizeof pattern) return;
  std::strcpy(pattern, folder);
  char* name = pattern + std::strlen(pattern);
  std::strcpy(name, "\\qbx*.tmp");
#ifndef _WIN32
  name[0] = '/';
#endif
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA(pattern, &found);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (std::strlen(folder) + 2 + std::strlen(found.cFileName) > MAX_PATH) continue;
    std::strcpy(name + 1, found.cFileName);
    DeleteFileA(pattern);
  } while (FindNextFileA(find, &found));
  FindClose(find);
}

}  // namespace

DWORD SaveSettings(int speed, int dynamic, int change, const char* sound_startup,
                   const char* sound_change, const char* sound_exit, const char* const* rows,
                   int row_count) {
  char settings_path[260];
  SettingsPath(settings_path);
  if (!settings_path[0]) return ERROR_PATH_NOT_FOUND;
  // The platform's writer refuses a read-only file; so does the save, before
  // it makes anything.
  DWORD attributes = GetFileAttributesA(settings_path);
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return ERROR_ACCESS_DENIED;
  // A save is many profile calls, and a save cut short between two of them
  // would leave some settings new and some old. So the calls go to a copy
  // beside the file, which then replaces it in one step: a reader, or a
  // save that was killed, finds the old settings or the new, never a mix.
  char folder[260];
  UINT folder_length = GetWindowsDirectoryA(folder, sizeof folder);
  char staging[260] = "";
  if (folder_length > 0 && folder_length < sizeof folder) {
    RemoveLeftoverCopies(folder);
    if (GetTempFileNameA(folder, "qbx", 0, staging) &&
        !CopyFileA(settings_path, staging, FALSE)) {
      DWORD error = GetLastError();
      // No file yet: the empty copy becomes the first one.
      if (error != ERROR_FILE_NOT_FOUND) {
        DeleteFileA(staging);
        return error;
      }
    }
  }
  if (staging[0]) {
    DWORD error = WriteAll(staging, speed, dynamic, change, sound_startup, sound_change,
                           sound_exit, rows, row_count);
    if (error == ERROR_SUCCESS &&
        GetPrivateProfileIntA("OPTION", "SPEED", speed + 1, staging) != (UINT)speed)
      error = ERROR_FILE_NOT_FOUND;
    if (error == ERROR_SUCCESS && MoveFileExA(staging, settings_path, MOVEFILE_REPLACE_EXISTING))
      return ERROR_SUCCESS;
    DeleteFileA(staging);
    // A failed write leaves the file as it was.
    if (error != ERROR_SUCCESS) return error;
  }
  // Where no copy can be made (a folder this user may not write in) or it
  // cannot replace the file (no MoveFileEx on the platform, another process
  // holding the file open), the calls go to the file itself, as the
  // platform's own writer does.
  return WriteAll(settings_path, speed, dynamic, change, sound_startup, sound_change, sound_exit,
                  rows, row_count);
}
