// The settings file: "quibex.ini" in the Windows directory, sections OPTION
// and LIST, composed and read through the private-profile calls; a save
// puts the composed file in place whole.
#pragma once
#include <windows.h>
#include <cstdint>

// The ranges the dialog's sliders offer and write; the saver's options on
// Linux take the same.
enum SettingsRange : int32_t {
  kSpeedMax = 7,
  kDynamicMax = 7,
  kChangeMax = 15,
};

struct SaverSettings {
  int32_t speed;    // frame interval 1755 - 250 * speed ms
  int32_t dynamic;  // effect intensity
  int32_t change;   // switch interval 4000 * change + 500 ms
  char sound_startup[260];
  char sound_change[260];
  char sound_exit[260];
};

// Values from a hand-edited file, brought into what the program plays:
// every way of running the effects (the saver, the render tool, the bench,
// the fuzzers) takes its settings through these, so the effects see a
// dynamic of 0 to 7 only and need no guards of their own.
//   dynamic beyond 0 to 7 plays at the nearest end, where the dialog's
//     slider shows it;
//   speed and change give their intervals as a 32-bit unsigned value would
//     wrap, without overflowing on the way.
// Playlist entries that name no effect stay as read: the frame dispatcher
// draws nothing for them.
void BringSettingsIntoRange(SaverSettings* settings);
UINT FrameInterval(int32_t speed);
UINT SwitchInterval(int32_t change);

// The playing order: entries[0..count-1] are effect ids, entries[count] is -1
// after a successful read.
struct Playlist {
  int32_t count;
  int32_t entries[257];
};

extern Playlist g_playlist;

// Fills `settings` from OPTION. Returns 1.
int LoadSettings(SaverSettings* settings);

// Fills `playlist` from LIST. Returns 1 when LISTNUM was 1..256 and the
// entries were read; 0 leaves the playlist as it was.
int LoadPlaylist(Playlist* playlist);

// "(不明 %d)" in Shift-JIS: the dialog's row for a LIST entry that names no
// effect, with the entry's number.
extern const char kUnknownEntry[];

// Writes the whole file. `rows` are effect display names in playing order;
// a row made from kUnknownEntry keeps its number. Returns ERROR_SUCCESS, or
// the error that kept the save from being made; the file is then as it
// was, also where it could only be written in place.
DWORD SaveSettings(int speed, int dynamic, int change, const char* sound_startup,
                   const char* sound_change, const char* sound_exit, const char* const* rows,
                   int row_count);

// The settings file's full path into `path` (260 bytes).
void SettingsPath(char* path);
