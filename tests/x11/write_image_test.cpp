// Surface rows into images of the display's layout: every layout the row
// loops take (565, 555, other orders of 16 and 32 bits) gives, pixel for
// pixel, what the per-pixel reference gives: each channel's top bits
// (ChannelFrom8) at its mask.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "backend/x11_picture.h"

namespace {

struct LayoutCase {
  const char* name;
  int bits_per_pixel;
  unsigned long red, green, blue;
};

TEST(WriteImageTest, RowLoopsGiveThePerPixelConversion) {
  const LayoutCase cases[] = {
      {"RGB565", 16, 0xF800, 0x07E0, 0x001F},  {"RGB555", 16, 0x7C00, 0x03E0, 0x001F},
      {"BGR565", 16, 0x001F, 0x07E0, 0xF800},  {"RGB444", 16, 0x0F00, 0x00F0, 0x000F},
      {"BGR888", 32, 0x0000FF, 0x00FF00, 0xFF0000},
  };
  constexpr int kWidth = 300, kHeight = 4;  // rows longer than a step, with a rest
  std::vector<uint32_t> pixels(kWidth * kHeight);
  std::mt19937 random(7);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = i < 256 ? (uint32_t)(i * 0x010101u) : (uint32_t)random();
  winapi::Surface surface{pixels.data(), kWidth, kHeight, kWidth};
  const RECT rect = {3, 1, 297, 4};  // rows that start off a step's boundary
  Visual visual = {};
  for (const LayoutCase& c : cases) {
    XImage image = {};
    image.width = kWidth;
    image.height = kHeight;
    image.format = ZPixmap;
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = c.bits_per_pixel == 16 ? 16 : 24;
    image.bits_per_pixel = c.bits_per_pixel;
    image.bytes_per_line = kWidth * c.bits_per_pixel / 8;
    image.red_mask = c.red;
    image.green_mask = c.green;
    image.blue_mask = c.blue;
    std::vector<char> data((size_t)image.bytes_per_line * kHeight, 0);
    image.data = data.data();
    ASSERT_TRUE(XInitImage(&image));
    winapi::x11::WriteImage(surface, rect, &visual, &image);
    int wrong = 0;
    for (int y = rect.top; y < rect.bottom && wrong < 3; ++y)
      for (int x = rect.left; x < rect.right && wrong < 3; ++x) {
        uint32_t p = pixels[y * kWidth + x];
        unsigned long want = winapi::x11::ChannelFrom8(p >> 16 & 0xFF, (uint32_t)c.red) |
                             winapi::x11::ChannelFrom8(p >> 8 & 0xFF, (uint32_t)c.green) |
                             winapi::x11::ChannelFrom8(p & 0xFF, (uint32_t)c.blue);
        unsigned long got = XGetPixel(&image, x, y);
        if (got != want) {
          ++wrong;
          ADD_FAILURE() << c.name << " at (" << x << ", " << y << "): pixel " << std::hex << p
                        << " gave " << got << ", not " << want;
        }
      }
    // Nothing outside the rectangle is written.
    EXPECT_EQ(XGetPixel(&image, rect.left - 1, rect.top), 0ul) << c.name;
    EXPECT_EQ(XGetPixel(&image, rect.right, rect.top), 0ul) << c.name;
    EXPECT_EQ(XGetPixel(&image, rect.left, rect.top - 1), 0ul) << c.name;
  }
}

}  // namespace
