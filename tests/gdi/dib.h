// Memory DCs on 32-bit DIB sections, for cases that read and write stored
// pixel values (top byte included) directly, on the platform and natively.
#pragma once
#include <windows.h>

#include <cstdint>
#include <vector>

#include "common/check.h"
#include "tools/render/dib_info.h"

struct Dib {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  int width = 0, height = 0;
  bool bottom_up = false;

  Dib(int w, int h, bool bottom_up_rows = false) : width(w), height(h), bottom_up(bottom_up_rows) {
    BITMAPINFO info = TopDownDib32(w, h);
    if (bottom_up) info.bmiHeader.biHeight = h;
    dc = CreateCompatibleDC(nullptr);
    void* p = nullptr;
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    old = SelectObject(dc, bitmap);
  }
  ~Dib() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;

  // (x, y) counted from the top, whatever the row order in memory.
  uint32_t& At(int x, int y) { return bits[(size_t)(bottom_up ? height - 1 - y : y) * width + x]; }
  uint32_t At(int x, int y) const { return bits[(size_t)(bottom_up ? height - 1 - y : y) * width + x]; }

  void Fill(uint32_t v) {
    for (int i = 0; i < width * height; ++i) bits[i] = v;
  }
  // Every pixel a different 32-bit value, the same for the same seed.
  void FillRandom(uint32_t seed) {
    uint32_t s = seed * 2654435761u + 1;
    for (int i = 0; i < width * height; ++i) {
      s ^= s << 13, s ^= s >> 17, s ^= s << 5;
      bits[i] = s;
    }
  }
  // Each pixel with one bit clear, a different bit for any 32 pixels in a
  // row (5 is prime to 32), so that an AND of up to 32 neighbours tells
  // exactly which pixels took part.
  void FillOneBitClear() {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) At(x, y) = ~(1u << ((x + y) * 5 % 32));
  }
  // Pixels from the top row down.
  std::vector<uint32_t> Pixels() const {
    std::vector<uint32_t> v((size_t)width * height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) v[(size_t)y * width + x] = At(x, y);
    return v;
  }
};

// Compares a Dib with expected pixels (top row first) and reports up to
// `report` differences with their coordinates and both values, and how
// many there were. Returns the number of differing pixels.
inline int ComparePixels(const Dib& got, const std::vector<uint32_t>& want, const char* what,
                         const char* file, int line, int report = 3) {
  int bad = 0;
  for (int y = 0; y < got.height; ++y)
    for (int x = 0; x < got.width; ++x) {
      uint32_t g = got.At(x, y), w = want[(size_t)y * got.width + x];
      if (g == w) continue;
      if (++bad <= report)
        check::fail(file, line, "%s: pixel (%d,%d) is 0x%08x, expected 0x%08x", what, x, y, g, w);
    }
  if (bad > report && report > 0) check::fail(file, line, "%s: %d pixels differ in all", what, bad);
  return bad;
}
#define CHECK_PIXELS(dib, want, ...)                             \
  do {                                                           \
    char check_what_[240];                                       \
    std::snprintf(check_what_, sizeof check_what_, __VA_ARGS__); \
    ComparePixels(dib, want, check_what_, __FILE__, __LINE__);   \
  } while (0)

// For sweeps of many calls: counts the calls that differ and reports only
// the first few, so that a broken rule does not flood the output.
struct SweepReport {
  int calls = 0, failed = 0;
  void Check(const Dib& got, const std::vector<uint32_t>& want, const char* what, const char* file, int line) {
    ++calls;
    if (ComparePixels(got, want, what, file, line, failed < 4 ? 1 : 0)) ++failed;
  }
  void Finish(const char* name, const char* file, int line) const {
    if (failed) check::fail(file, line, "%s: %d of %d calls differ", name, failed, calls);
  }
};
