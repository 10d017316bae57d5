#include <cstring>

#include "config/run_settings.h"
#include "saver/saver.h"

SaverState* SaverStateOf(HWND window) {
  return (SaverState*)GetWindowLongPtrA(window, GWLP_USERDATA);
}

// A memory surface compatible with the window, holding the screen's pixels
// at the window's place: the desktop as it shows under the window, which
// has drawn nothing yet. The copy is taken from the screen's own surface,
// since on a composited display a window that has drawn nothing yields
// black; on an uncomposited one the two are the same pixels. Only the
// client area is copied: a child window's picture beyond it stays black.
// Without its picture (a failed allocation) it stays empty and creation
// goes on.
static HDC CaptureSurface(HWND window, HDC window_dc, int width, int height, HBITMAP* picture) {
  HDC dc = CreateCompatibleDC(window_dc);
  *picture = CreateCompatibleBitmap(window_dc, width, height);
  if (!dc && *picture) {
    // Nothing could hold the picture: it is released, not kept unseen.
    DeleteObject(*picture);
    *picture = nullptr;
  }
  if (*picture) {
    SelectObject(dc, *picture);
    RECT client = {};
    POINT origin = {0, 0};
    GetClientRect(window, &client);
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    BitBlt(dc, 0, 0, client.right < width ? client.right : width,
           client.bottom < height ? client.bottom : height, screen, origin.x, origin.y, SRCCOPY);
    ReleaseDC(nullptr, screen);
  }
  return dc;
}

// The preview's picture of the desktop: 160 x 120, the platform's preview
// size. Natively a preview window larger than that (XScreenSaver's settings
// pane) is filled instead.
static SIZE MiniatureSize(HWND window) {
  SIZE size = {160, 120};
#ifndef _WIN32
  RECT client = {};
  if (GetClientRect(window, &client) && (client.right > 160 || client.bottom > 120))
    size = SIZE{client.right, client.bottom};
#else
  (void)window;
#endif
  return size;
}

// The sounds belong to one run of the saver, not to each of its windows. A
// daemon that runs a copy per monitor, each in a window over its monitor,
// has them played by the copy on the monitor at the screen's origin, or on
// the first monitor when none is there. The Windows build's full-screen
// window covers every monitor, and it calls no monitor function, which the
// Windows 95 family lacks.
#ifndef _WIN32
struct SoundMonitor {
  int seen;
  POINT at;  // the top left of the monitor that sounds
};

static BOOL CALLBACK NoteMonitor(HMONITOR, HDC, LPRECT rect, LPARAM data) {
  SoundMonitor* sound = (SoundMonitor*)data;
  if (!sound->seen) sound->at = POINT{rect->left, rect->top};
  sound->seen = 1;
  if (rect->left <= 0 && rect->top <= 0 && rect->right > 0 && rect->bottom > 0) {
    sound->at = POINT{0, 0};
    return FALSE;
  }
  return TRUE;
}
#endif

static int PlaysSounds(HWND window, const SaverState* state) {
  if (state->preview == 1) return 0;
#ifndef _WIN32
  RECT area;
  if (!GetParent(window) || !GetWindowRect(window, &area)) return 1;
  SoundMonitor sound = {0, {0, 0}};
  EnumDisplayMonitors(nullptr, nullptr, NoteMonitor, (LPARAM)&sound);
  return sound.at.x >= area.left && sound.at.x < area.right && sound.at.y >= area.top &&
         sound.at.y < area.bottom;
#else
  (void)window;
  return 1;
#endif
}

int CreateSaverState(HWND window) {
  SaverState* state = (SaverState*)LocalAlloc(LPTR, sizeof(SaverState));
  if (!state) return 0;
  SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)state);
  DetectPreviewMode(state);
  GetLocalTime(&state->start_time);
  SeedRandom(state->start_time.wMilliseconds);

  CollectSystemSnapshot(window);
  // The full saver in another program's window (a daemon's, one for each
  // monitor) draws over that window alone.
  RECT client = {};
  if (state->preview != 1 && GetParent(window) && GetClientRect(window, &client)) {
    state->snapshot.screen_width = client.right;
    state->snapshot.screen_height = client.bottom;
  }
  LoadSettings(&state->settings);
  ApplyRunSettings(&state->settings);
  BringSettingsIntoRange(&state->settings);

  int width = state->snapshot.screen_width, height = state->snapshot.screen_height;
  HDC window_dc = GetDC(window);
  state->snapshot_dc = CaptureSurface(window, window_dc, width, height, &state->snapshot_bitmap);
  if (state->snapshot_bitmap && state->preview == 1) {
    SIZE miniature = MiniatureSize(window);
    RECT from = SaverScreenRect();
    HDC screen = GetDC(nullptr);
    StretchBlt(state->snapshot_dc, 0, 0, miniature.cx, miniature.cy, screen, from.left, from.top,
               width, height, SRCCOPY);
    ReleaseDC(nullptr, screen);
  }
  state->work_dc = CaptureSurface(window, window_dc, width, height, &state->work_bitmap);
  ReleaseDC(window, window_dc);

  SaverSettings* settings = &state->settings;
  UINT frame_interval = FrameInterval(settings->speed);
  UINT switch_interval = SwitchInterval(settings->change);
  state->frame_timer_id = (uint32_t)SetTimer(window, kFrameTimerId, frame_interval, SaverTimerProc);
  state->switch_timer_id =
      (uint32_t)SetTimer(window, kSwitchTimerId, switch_interval, SaverTimerProc);

  state->frame_count = 0;
  LoadPlaylist(&g_playlist);
  ApplyRunPlaylist(&g_playlist);
  state->playlist_pos = 0;
  state->plays_sounds = PlaysSounds(window, state);
  if (state->plays_sounds) PlaySoundFile(settings->sound_startup, 0);
  return 1;
}

static void ReleaseSurface(HDC dc, HBITMAP picture) {
  if (!dc) return;
  DeleteDC(dc);
  if (picture) DeleteObject(picture);
}

static void DestroySaverState(HWND window, SaverState* state) {
  // The exit sound plays to its end while the pictures still exist.
  if (state->plays_sounds) PlaySoundFile(state->settings.sound_exit, 1);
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
        DrawFrameWithRate(window, dc, state);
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
