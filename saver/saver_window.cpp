#include <cstring>

#include "saver/saver.h"

SaverState* SaverStateOf(HWND window) {
  return (SaverState*)GetWindowLongPtrA(window, GWLP_USERDATA);
}

// A memory surface holding a copy of the window's pixels; without its
// picture (a failed allocation) it stays empty and creation goes on.
static HDC CaptureSurface(HDC window_dc, int width, int height, HBITMAP* picture) {
  HDC dc = CreateCompatibleDC(window_dc);
  *picture = CreateCompatibleBitmap(window_dc, width, height);
  if (!dc && *picture) {
    // Nothing could hold the picture: it is released, not kept unseen.
    DeleteObject(*picture);
    *picture = nullptr;
  }
  if (*picture) {
    SelectObject(dc, *picture);
    BitBlt(dc, 0, 0, width, height, window_dc, 0, 0, SRCCOPY);
  }
  return dc;
}

int CreateSaverState(HWND window) {
  SaverState* state = (SaverState*)LocalAlloc(LPTR, sizeof(SaverState));
  if (!state) return 0;
  SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)state);
  DetectPreviewMode(state);
  GetLocalTime(&state->start_time);
  SeedRandom(state->start_time.wMilliseconds);

  state->snapshot.screen_width = GetSystemMetrics(SM_CXSCREEN);
  state->snapshot.screen_height = GetSystemMetrics(SM_CYSCREEN);
  CollectSystemSnapshot(window);
  LoadSettings(&state->settings);
  BringSettingsIntoRange(&state->settings);

  // The window has drawn nothing yet, so its surface yields the desktop
  // at its place.
  int width = state->snapshot.screen_width, height = state->snapshot.screen_height;
  HDC window_dc = GetDC(window);
  state->snapshot_dc = CaptureSurface(window_dc, width, height, &state->snapshot_bitmap);
  if (state->snapshot_bitmap && state->preview == 1) {
    HDC screen = GetDC(nullptr);
    StretchBlt(state->snapshot_dc, 0, 0, 160, 120, screen, 0, 0, width, height, SRCCOPY);
    ReleaseDC(nullptr, screen);
  }
  state->work_dc = CaptureSurface(window_dc, width, height, &state->work_bitmap);
  ReleaseDC(window, window_dc);

  SaverSettings* settings = &state->settings;
  UINT frame_interval = FrameInterval(settings->speed);
  UINT switch_interval = SwitchInterval(settings->change);
  state->frame_timer_id = (uint32_t)SetTimer(window, kFrameTimerId, frame_interval, SaverTimerProc);
  state->switch_timer_id =
      (uint32_t)SetTimer(window, kSwitchTimerId, switch_interval, SaverTimerProc);

  state->frame_count = 0;
  LoadPlaylist(&g_playlist);
  state->playlist_pos = 0;
  if (state->preview != 1) PlaySoundFile(settings->sound_startup, 0);
  return 1;
}

static void ReleaseSurface(HDC dc, HBITMAP picture) {
  if (!dc) return;
  DeleteDC(dc);
  if (picture) DeleteObject(picture);
}

static void DestroySaverState(HWND window, SaverState* state) {
  // The exit sound plays to its end while the pictures still exist.
  if (state->preview != 1) PlaySoundFile(state->settings.sound_exit, 1);
  ReleaseSurface(state->snapshot_dc, state->snapshot_bitmap);
  ReleaseSurface(state->work_dc, state->work_bitmap);
  if (state->frame_timer_id != 0) KillTimer(window, kFrameTimerId);
  if (state->switch_timer_id != 0) KillTimer(window, kSwitchTimerId);
  // Messages after WM_DESTROY must not find the freed record.
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  LocalFree(state);
}

void CALLBACK SaverTimerProc(HWND window, UINT, UINT_PTR timer_id, DWORD) {
  SaverState* state = SaverStateOf(window);
  if (!state) return;
  if (timer_id == kFrameTimerId)
    InvalidateRect(window, nullptr, FALSE);
  else if (timer_id == kSwitchTimerId)
    SwitchEffect(state);
}

QUIBEX_EXPORT LRESULT WINAPI ScreenSaverProc(HWND window, UINT message, WPARAM wparam,
                                             LPARAM lparam) {
  SaverState* state = SaverStateOf(window);
  switch (message) {
    case WM_CREATE:
      // The window is created even without a state; the quit message then
      // ends the run with -1.
      if (!CreateSaverState(window)) PostQuitMessage(-1);
      break;
    case WM_PAINT: {
      // Every paint draws one frame, whatever uncovered the window.
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (state) {
        state->paint_width = paint.rcPaint.right;
        state->paint_height = paint.rcPaint.bottom;
        DrawFrame(window, dc, state);
      }
      EndPaint(window, &paint);
      return 1;
    }
    case WM_ERASEBKGND:
      // The window keeps its pixels between frames: effects build on them.
      if (state) return 1;
      break;
    case WM_DESTROY:
      if (state) DestroySaverState(window, state);
      break;
  }
  return DefaultSaverProc(window, message, wparam, lparam);
}
