// A desktop picture from a PNG file, through libpng's simplified API.
#include <png.h>

#include <cstring>
#include <vector>

#include "backend/headless.h"

namespace winapi {

bool ReadPng(const char* path, std::unique_ptr<uint32_t[]>* pixels, int* width, int* height) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    return false;
  }
  // Read without alpha: transparent parts come out over black, as on a display.
  image.format = PNG_FORMAT_RGB;
  size_t count = (size_t)image.width * image.height;
  std::vector<png_byte> rgb(count * 3);
  png_color black = {0, 0, 0};
  if (!png_image_finish_read(&image, &black, rgb.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  std::unique_ptr<uint32_t[]> out(new uint32_t[count]);
  for (size_t i = 0; i < count; ++i)
    out[i] = (uint32_t)rgb[3 * i] << 16 | (uint32_t)rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
  *width = (int)image.width;
  *height = (int)image.height;
  *pixels = std::move(out);
  return true;
}

}  // namespace winapi
