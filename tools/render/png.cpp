/*
 * Decodes a PNG file into top-down 0x00RRGGBB words with libpng's simplified API; the size is
 * checked after the header is read and before pixels are allocated.
 */
#include <png.h>

#include <cstring>

#include "image.h"

bool ReadPng(const char* path, Image* image, std::string* error) {
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path)) {
    *error = png.message;
    return false;
  }
  if (!DesktopSizeAllowed(png.width, png.height, error)) {
    png_image_free(&png);
    return false;
  }
  png.format = PNG_FORMAT_BGRA;  // little-endian words 0xAARRGGBB
  image->width = (int)png.width;
  image->height = (int)png.height;
  image->pixels.assign((size_t)png.width * png.height, 0);
  if (!png_image_finish_read(&png, nullptr, image->pixels.data(), 0, nullptr)) {
    *error = png.message;
    png_image_free(&png);
    return false;
  }
  // Clears the alpha byte, so 0xFF102030 becomes 0x00102030.
  for (uint32_t& p : image->pixels) p &= 0xFFFFFF;
  return true;
}
