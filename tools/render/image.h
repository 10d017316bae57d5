// Pictures as the render tool reads and writes them: 0x00RRGGBB words,
// rows from the top.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

// The largest desktop picture the tool reads: the drawing area's limit on
// a side, and a quarter of that square in all (256 MB of pixels). Larger
// pictures are refused before anything is allocated for them.
const int kMaxDesktopSide = 16384;
const int64_t kMaxDesktopPixels = (int64_t)8192 * 8192;
// True for a size within those limits; else false with a reason in `error`.
bool DesktopSizeAllowed(int64_t width, int64_t height, std::string* error);

// BMP files: 24- and 32-bit uncompressed (or 32-bit with the usual
// channel masks), bottom-up or top-down. False with a reason in `error`.
bool ReadBmp(const char* path, Image* image, std::string* error);

// A 24-bit bottom-up BMP of `width` x `height` pixels, `stride` words
// between rows of `pixels`.
bool WriteBmp(const char* path, const uint32_t* pixels, int width, int height, int stride);

// PNG files of any kind that libpng reads (native build only).
bool ReadPng(const char* path, Image* image, std::string* error);

// The 64-bit FNV-1a hash of the pixels' R, G, B bytes, rows from the top.
uint64_t HashRgb(const uint32_t* pixels, int width, int height, int stride);
