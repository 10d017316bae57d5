// Without the System font file, text falls back to a bold sans face found
// through fontconfig: still 16 pixels high, still two colours only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "winapi/src/surface.h"

TEST(FontFallback, TextStaysMonochromeAndSixteenPixelsHigh) {
  // Read before any text call of this process loads the font.
  setenv("QUIBEX_SYSTEM_FONT", "/nonexistent/vgasys.fon", 1);
  std::vector<uint32_t> pixels(120 * 20, 0xAA123456);
  winapi::Surface surface{pixels.data(), 120, 20, 120};
  HDC dc = winapi::CreateSurfaceDC(&surface, nullptr);
  TEXTMETRICA tm = {};
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 16);
  SIZE size = {};
  ASSERT_TRUE(GetTextExtentPoint32A(dc, "Hello, World", 12, &size));
  EXPECT_GT(size.cx, 40);
  EXPECT_EQ(size.cy, 16);
  ASSERT_TRUE(TextOutA(dc, 2, 2, "Hello, World", 12));
  int ink = 0;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 120; ++x) {
      uint32_t p = pixels[y * 120 + x];
      bool in_cell = x >= 2 && x < 2 + size.cx && y >= 2 && y < 18;
      if (!in_cell) {
        EXPECT_EQ(p, 0xAA123456u) << "outside the cell at (" << x << "," << y << ")";
        continue;
      }
      EXPECT_TRUE(p == 0 || p == 0xFFFFFF) << "a third colour at (" << x << "," << y << ")";
      ink += p == 0;
    }
  EXPECT_GT(ink, 60);
  winapi::DeleteSurfaceDC(dc);
}
