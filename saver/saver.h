// The saver window: its state record, its window procedure, the two timers,
// the frame dispatcher, the effect catalogue and the shared random source.
#pragma once
#include <windows.h>
#include <cstdint>
#include "config/settings.h"
#include "saver/effect_table.h"
#include "saver/snapshot.h"

#ifdef _WIN32
#define QUIBEX_EXPORT extern "C" __declspec(dllexport)
#else
#define QUIBEX_EXPORT extern "C"
#endif

enum : UINT_PTR {
  kFrameTimerId = 256,
  kSwitchTimerId = 257,
};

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

// ---- the window
QUIBEX_EXPORT LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam);
// The host's default handling of saver messages.
LRESULT WINAPI DefaultSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
int CreateSaverState(HWND window);
int DetectPreviewMode(SaverState* state);
void CALLBACK SaverTimerProc(HWND window, UINT message, UINT_PTR timer_id, DWORD time);
SaverState* SaverStateOf(HWND window);

// The switch to the next playlist entry: frame_count and EffectScratch
// cleared, playlist_pos advanced cyclically, the change sound started.
void SwitchEffect(SaverState* state);

// ---- frame dispatch and the catalogue
// The catalogue's indices, names and draw operations are made from the
// rows of saver/effect_table.h.
enum EffectId : int32_t {
#define QUIBEX_EFFECT_ID(id, name, short_name, draw) id,
  QUIBEX_EFFECT_TABLE(QUIBEX_EFFECT_ID)
#undef QUIBEX_EFFECT_ID
  kEffectCount
};
static_assert(kEffectCount == 16, "the catalogue holds sixteen effects, 0 to 15");

typedef int32_t (*EffectDrawFn)(HWND window, HDC dc, SaverState* state);

extern const char* const EffectNames[kEffectCount + 1];
extern const EffectDrawFn EffectDrawFns[kEffectCount];

int DrawFrame(HWND window, HDC dc, SaverState* state);

// DrawFrame, and with -fps (g_run_settings.show_frame_rate) the frame-rate
// box over it (frame_rate_box.cpp).
int DrawFrameWithRate(HWND window, HDC dc, SaverState* state);

// ---- the random source
// The process's one random source, a linear congruential generator whose
// arithmetic wraps modulo 2^32 (unsigned, so the wrap is defined). Inline:
// a frame of dots asks it for three numbers a square.
inline uint32_t g_random_state = 1;

inline void SeedRandom(uint32_t seed) { g_random_state = seed; }

inline int32_t NextRandom() {
  g_random_state = g_random_state * 214013u + 2531011u;
  return (int32_t)((g_random_state >> 16) & 0x7FFF);
}

// ---- sound
// Plays the wave sound that `text` names: at once, or to its end when
// `wait` is 1.
int PlaySoundFile(const char* text, int wait);  // 1: the sound call succeeded
