// Picture comparisons for the tests of either harness (common/check.h or
// GoogleTest): where two pictures first differ, with the coordinates and
// both values, so that a failure says where to look.
//
//   FirstDifference(w, h, got, want)     "" or "(x, y) is 0x.., expected 0x.."
//   SurfaceDifference(dc, w, h, want)    the same for a surface's pixels
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

// A surface's pixel as 0x00RRGGBB (GetPixel drops the top byte on both
// platforms).
inline uint32_t DcPixel(HDC dc, int x, int y) {
  COLORREF c = GetPixel(dc, x, y);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// "" when got(x, y) equals want(x, y) over the width x height picture, else
// the first pixel, row by row from the top, where they differ. A negative
// want(x, y) leaves that pixel unchecked.
template <class Got, class Want>
std::string FirstDifference(int width, int height, Got got, Want want) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int64_t expected = (int64_t)want(x, y);
      if (expected < 0) continue;
      const uint32_t value = (uint32_t)got(x, y);
      if (value == (uint32_t)expected) continue;
      char text[80];
      std::snprintf(text, sizeof text, "(%d, %d) is 0x%06X, expected 0x%06X", x, y, (unsigned)value,
                    (unsigned)expected);
      return text;
    }
  return "";
}

template <class Want>
std::string SurfaceDifference(HDC dc, int width, int height, Want want) {
  return FirstDifference(width, height, [dc](int x, int y) { return DcPixel(dc, x, y); }, want);
}
