// The desktop picture the render tool starts from when no file is given.
#pragma once
#include <windows.h>

#include "image.h"

// Draws the default desktop, `width` x `height`, onto `dc`: on Windows a
// simple one drawn with GDI (wallpaper, a window, a taskbar, text);
// natively the display backend's built-in sample desktop.
void DrawDefaultDesktop(HDC dc, int width, int height);
