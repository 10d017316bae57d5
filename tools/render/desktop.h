// The desktop picture the render tool starts from when no file is given.
#pragma once
#include <windows.h>

#include "image.h"

// Draws the default desktop onto `dc`, whose selected picture is the
// top-down 32-bit `bits`, `width` x `height`: on Windows a simple one drawn
// with GDI (wallpaper, a window, a taskbar, text); natively the display
// backend's built-in sample desktop.
void DrawDefaultDesktop(HDC dc, uint32_t* bits, int width, int height);
