/*
 * Draws the sample desktop into tightly packed rows, then clears each pixel's top byte to leave
 * colour alone.
 */
#include "x11/sample_desktop.h"

#include <windows.h>

#include "winapi_ext_user.h"

std::vector<uint32_t> SampleDesktop(int width, int height) {
  std::vector<uint32_t> pixels((size_t)width * height);
  WinapiDrawSampleDesktop(reinterpret_cast<DWORD*>(pixels.data()), width, height, width);
  for (uint32_t& p : pixels) p &= 0xFFFFFF;
  return pixels;
}
