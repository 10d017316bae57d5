/*
 * Paints the picture that the effects start from when no desktop file is given. On Windows it is
 * built from plain GDI fills and text, in painter's order: wallpaper, icons, window, taskbar, each
 * covering what lies below. Elsewhere the device context is ignored and the sample picture goes
 * straight into the pixel memory. The two builds thus start from different pictures unless both
 * get the same desktop file.
 */
#include "desktop.h"

#ifdef _WIN32

// FillRect leaves out the right and bottom edges, so exactly w x h pixels are painted. The brush
// is deleted on each call, since one desktop takes hundreds of fills and GDI objects are limited.
static void Fill(HDC dc, int x, int y, int w, int h, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  RECT r = {x, y, x + w, y + h};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// Raised and sunken edges in the classic grey scheme.
static void Bevel(HDC dc, int x, int y, int w, int h, bool raised) {
  COLORREF light = raised ? RGB(255, 255, 255) : RGB(128, 128, 128);
  COLORREF dark = raised ? RGB(64, 64, 64) : RGB(255, 255, 255);
  Fill(dc, x, y, w, 1, light);
  Fill(dc, x, y, 1, h, light);
  // The dark edges come after the light ones and so win the corners they share, at the bottom left
  // and top right.
  Fill(dc, x, y + h - 1, w, 1, dark);
  Fill(dc, x + w - 1, y, 1, h, dark);
}

static void Text(HDC dc, int x, int y, const char* text, COLORREF fg, COLORREF bg) {
  SetTextColor(dc, fg);
  SetBkColor(dc, bg);
  TextOutA(dc, x, y, text, lstrlenA(text));
}

void DrawDefaultDesktop(HDC dc, uint32_t*, int width, int height) {
  // Wallpaper: horizontal bands from teal to dark blue, with a checker of
  // lighter squares so that the effects' motion shows.
  for (int y = 0; y < height; y += 8) {
    // `t` runs from 0 at the top towards 255 at the bottom. At a height of 768 the last band, y =
    // 760, has t = 252 and the colour (0, 2, 212). The test avoids a division by zero for a height
    // of 1.
    int t = height > 1 ? y * 255 / (height - 1) : 0;
    Fill(dc, 0, y, width, 8, RGB(0, 128 - t / 2, 128 + t / 3));
  }
  for (int y = 0; y < height; y += 64)
    for (int x = (y / 64 % 2) * 64; x < width; x += 128)
      Fill(dc, x + 24, y + 24, 16, 16, RGB(40, 160, 180));
  // Desktop icons down the left.
  for (int i = 0; i < 4 && 16 + i * 72 + 48 < height; ++i) {
    Fill(dc, 24, 16 + i * 72, 32, 32, RGB(255, 255, 160 + i * 20));
    Bevel(dc, 24, 16 + i * 72, 32, 32, true);
    Text(dc, 16, 52 + i * 72, "Icon", RGB(255, 255, 255), RGB(0, 128, 128));
  }
  // A window with a title bar, a menu line and some text.
  int wx = width / 5, wy = height / 6, ww = width * 3 / 5, wh = height / 2;
  Fill(dc, wx, wy, ww, wh, RGB(192, 192, 192));
  Bevel(dc, wx, wy, ww, wh, true);
  Fill(dc, wx + 3, wy + 3, ww - 6, 18, RGB(0, 0, 128));
  Text(dc, wx + 6, wy + 4, "Notes - Quibex", RGB(255, 255, 255), RGB(0, 0, 128));
  // The title bar ends 21 pixels below the window's top and the menu line fills the space down to
  // 42. Taking 45 from the height leaves a 3-pixel frame at the bottom, as at the sides.
  Fill(dc, wx + 3, wy + 42, ww - 6, wh - 45, RGB(255, 255, 255));
  Bevel(dc, wx + 3, wy + 42, ww - 6, wh - 45, false);
  Text(dc, wx + 8, wy + 23, "File  Edit  View  Help", RGB(0, 0, 0), RGB(192, 192, 192));
  const char* lines[] = {"The quick brown fox jumps over the lazy dog.",
                         "0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                         "abcdefghijklmnopqrstuvwxyz !\"#$%&'()*+,-./"};
  for (int i = 0; i < 3; ++i)
    Text(dc, wx + 10, wy + 48 + i * 18, lines[i], RGB(0, 0, 0), RGB(255, 255, 255));
  // The taskbar with its start button and clock.
  Fill(dc, 0, height - 28, width, 28, RGB(192, 192, 192));
  Fill(dc, 0, height - 28, width, 1, RGB(255, 255, 255));
  Fill(dc, 2, height - 25, 54, 22, RGB(192, 192, 192));
  Bevel(dc, 2, height - 25, 54, 22, true);
  Text(dc, 10, height - 22, "Start", RGB(0, 0, 0), RGB(192, 192, 192));
  Fill(dc, width - 64, height - 25, 62, 22, RGB(192, 192, 192));
  Bevel(dc, width - 64, height - 25, 62, 22, false);
  Text(dc, width - 52, height - 22, "12:00", RGB(0, 0, 0), RGB(192, 192, 192));
}

#else

#include <winapi_ext_user.h>

void DrawDefaultDesktop(HDC, uint32_t* bits, int width, int height) {
  WinapiDrawSampleDesktop((DWORD*)bits, width, height, width);
}

#endif
