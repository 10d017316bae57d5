// Reading the screen into a picture, a band of rows a request: rows on
// either side of a band's edge land where they are on the screen, and a
// second reading into the same picture replaces the first.
#include <gtest/gtest.h>

#include <string>

#include "backend/x11_display.h"
#include "backend/x11_picture.h"
#include "x11/x_server.h"

namespace {

constexpr int kW = 1024, kH = 768;  // 3 MiB: three bands of 256 rows

struct Mark {
  int x, y, w, h;
};

// The first differing pixel of a picture of `background` with `mark`, as
// text; empty when every pixel is right.
std::string FirstWrongPixel(const winapi::Surface& s, uint32_t background, const Mark& m, uint32_t mark) {
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x) {
      const bool in = x >= m.x && x < m.x + m.w && y >= m.y && y < m.y + m.h;
      const uint32_t want = in ? mark : background, got = s.bits[(size_t)y * s.stride + x];
      if (got != want)
        return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(got) + ", want " +
               std::to_string(want);
    }
  return "";
}

TEST(GrabTest, ReadsEveryBandInPlaceAndReadsOverAnEarlierPicture) {
  XServer server;
  ASSERT_TRUE(server.Start(kW, kH, 24)) << "Xvfb could not start";
  winapi::x11::Connection c;
  std::string why;
  ASSERT_TRUE(winapi::x11::OpenConnection(&c, &why)) << why;
  winapi::x11::Picture picture;
  const struct {
    uint32_t background, mark;
    Mark at;
  } readings[] = {
      {0x3A6EA5, 0xFFFF00, {1000, 250, 24, 270}},  // over two band edges, at the right edge
      {0x102030, 0x00FF80, {0, 511, 5, 2}},        // one row each side of an edge
  };
  for (const auto& r : readings) {
    server.PaintRoot(r.background, r.at.x, r.at.y, r.at.w, r.at.h, r.mark);
    ASSERT_TRUE(winapi::x11::GrabDrawable(c, c.root, &picture));
    ASSERT_EQ(picture.surface.width, kW);
    ASSERT_EQ(picture.surface.height, kH);
    EXPECT_EQ(FirstWrongPixel(picture.surface, r.background, r.at, r.mark), "");
  }
  winapi::x11::CloseConnection(&c);
  server.Stop();
}

}  // namespace
