/*
 * Makes, reads and releases the memory surfaces that take the place of the screen and the window.
 * BeginRender fills the screen surface with the desktop picture, copies it to the window surface,
 * then builds a zeroed SaverState whose two pictures are copied from that window. ReadWindow and
 * ReadScreen flush GDI and return pointers into DIB memory, which last until EndRender. EndRender
 * must follow BeginRender even when it fails, since a failed call leaves what it already made in
 * the RenderSetup.
 */
#include "render_setup.h"

#include <cstdlib>
#include <cstring>

#include "desktop.h"
#include "dib_info.h"

// A 32-bit top-down DIB section in a memory DC of its own, so that its
// pixels can be read and written in memory.
static HDC MakeDibSurface(int width, int height, HBITMAP* bitmap, uint32_t** bits) {
  BITMAPINFO info = TopDownDib32(width, height);
  void* memory = nullptr;
  *bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &memory, nullptr, 0);
  if (!*bitmap || !memory) return nullptr;
  *bits = (uint32_t*)memory;
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc) SelectObject(dc, *bitmap);
  return dc;
}

// As creation does: a surface compatible with the window, holding its
// pixels.
static HDC CaptureSurface(HDC window_dc, int width, int height, HBITMAP* picture) {
  HDC dc = CreateCompatibleDC(window_dc);
  *picture = CreateCompatibleBitmap(window_dc, width, height);
  if (!dc || !*picture) return dc;
  SelectObject(dc, *picture);
  BitBlt(dc, 0, 0, width, height, window_dc, 0, 0, SRCCOPY);
  return dc;
}

static void Flush() { GdiFlush(); }

bool BeginRender(RenderSetup* s, const Image* desktop, int width, int height, int preview,
                 int dynamic) {
  s->width = width;
  s->height = height;
  s->screen_dc = MakeDibSurface(width, height, &s->screen_bitmap, &s->screen_bits);
  s->readback_dc = MakeDibSurface(width, height, &s->readback_bitmap, &s->readback_bits);
  if (!s->screen_dc || !s->readback_dc) return false;
  std::memset(s->screen_bits, 0, (size_t)width * height * 4);
  if (desktop) {
    // Only the overlap is copied, row by row because the widths may differ: an 800x600 picture in
    // a 1024x768 area fills 800 words of each of the first 600 rows, and the rest stays zero,
    // which is black.
    int w = desktop->width < width ? desktop->width : width;
    int h = desktop->height < height ? desktop->height : height;
    for (int y = 0; y < h; ++y)
      std::memcpy(s->screen_bits + (size_t)y * width, &desktop->pixels[(size_t)y * desktop->width],
                  (size_t)w * 4);
  } else {
    DrawDefaultDesktop(s->screen_dc, s->screen_bits, width, height);
    Flush();
  }

  HDC screen = GetDC(nullptr);
  s->window_dc = CreateCompatibleDC(screen);
  s->window_bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  if (!s->window_dc || !s->window_bitmap) return false;
  SelectObject(s->window_dc, s->window_bitmap);
  BitBlt(s->window_dc, 0, 0, width, height, s->screen_dc, 0, 0, SRCCOPY);

  // Zeroed, so handles not made yet are null and EndRender skips them.
  SaverState* state = (SaverState*)std::calloc(1, sizeof(SaverState));
  if (!state) return false;
  s->state = state;
  state->preview = preview;
  state->paint_width = width;
  state->paint_height = height;
  state->snapshot.screen_width = width;
  state->snapshot.screen_height = height;
  state->settings.dynamic = dynamic;
  // Runs after dynamic is set, so that the command line's value is covered too.
  BringSettingsIntoRange(&state->settings);
  std::strcpy(state->settings.sound_startup, "NO");
  std::strcpy(state->settings.sound_change, "NO");
  std::strcpy(state->settings.sound_exit, "NO");
  state->snapshot_dc = CaptureSurface(s->window_dc, width, height, &state->snapshot_bitmap);
  if (state->snapshot_bitmap && preview == 1)
    StretchBlt(state->snapshot_dc, 0, 0, 160, 120, s->screen_dc, 0, 0, width, height, SRCCOPY);
  // Copied from the window, so the preview's shrunk screen does not appear in it.
  state->work_dc = CaptureSurface(s->window_dc, width, height, &state->work_bitmap);
  return state->snapshot_bitmap && state->work_bitmap;
}

const uint32_t* ReadWindow(RenderSetup* s) {
  // Each call overwrites the pixels that the previous one returned.
  BitBlt(s->readback_dc, 0, 0, s->width, s->height, s->window_dc, 0, 0, SRCCOPY);
  Flush();
  return s->readback_bits;
}

const uint32_t* ReadScreen(RenderSetup* s) {
  Flush();
  return s->screen_bits;
}

static void Release(HDC dc, HBITMAP bitmap) {
  // The DC goes first: GDI does not delete a bitmap that is still selected into one.
  if (dc) DeleteDC(dc);
  if (bitmap) DeleteObject(bitmap);
}

void EndRender(RenderSetup* s) {
  if (s->state) {
    Release(s->state->snapshot_dc, s->state->snapshot_bitmap);
    Release(s->state->work_dc, s->state->work_bitmap);
    std::free(s->state);
  }
  Release(s->window_dc, s->window_bitmap);
  Release(s->readback_dc, s->readback_bitmap);
  Release(s->screen_dc, s->screen_bitmap);
  *s = RenderSetup();
}
