// The header of a 32-bit DIB stored top-down (row 0 first in memory), as
// the tools and the tests make their memory surfaces.
#pragma once
#include <windows.h>

inline BITMAPINFO TopDownDib32(int width, int height) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}
