// The saver window: its window procedure, the two timers, the frame
// dispatcher and the catalogue's draw operations, over the headers of its
// state record, the effect names, the random source and the sounds.
#pragma once
#include <windows.h>
#include <cstdint>
#include "config/settings.h"
#include "saver/effect_names.h"
#include "saver/random.h"
#include "saver/saver_state.h"
#include "saver/snapshot.h"
#include "saver/sound.h"

#ifdef _WIN32
#define QUIBEX_EXPORT extern "C" __declspec(dllexport)
#else
#define QUIBEX_EXPORT extern "C"
#endif

enum : UINT_PTR {
  kFrameTimerId = 256,
  kSwitchTimerId = 257,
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
typedef int32_t (*EffectDrawFn)(HWND window, HDC dc, SaverState* state);

extern const EffectDrawFn EffectDrawFns[kEffectCount];

int DrawFrame(HWND window, HDC dc, SaverState* state);

// DrawFrame, and with -fps (g_run_settings.show_frame_rate) the frame-rate
// box over it (frame_rate_box.cpp).
int DrawFrameWithRate(HWND window, HDC dc, SaverState* state);
