// Reading the screen into a picture, a band of rows a request: rows on
// either side of a band's edge land where they are on the screen, and a
// second reading into the same picture replaces the first. A new window's
// surface starts as the screen under it, read straight into it, whether
// it lies inside the screen or over its edge.
#include <gtest/gtest.h>
#include <windows.h>
#include <winapi_ext_user.h>

#include <cstdlib>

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

// The server stops however a test ends.
class GrabTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.Start(kW, kH, 24)) << "Xvfb could not start"; }
  void TearDown() override {
    WinapiResetUser();
    server.Stop();
  }
  XServer server;
};

TEST_F(GrabTest, ReadsEveryBandInPlaceAndReadsOverAnEarlierPicture) {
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
}

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(GrabTest, ANewWindowStartsAsTheScreenUnderIt) {
  constexpr uint32_t kBackground = 0x3A6EA5, kMark = 0xFFFF00;
  const Mark mark{90, 500, 40, 30};
  server.PaintRoot(kBackground, mark.x, mark.y, mark.w, mark.h, kMark);
  setenv("QUIBEX_BACKEND", "x11", 1);
  WinapiResetUser();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "GrabTest";
  RegisterClassA(&wc);
  const struct {
    const char* name;
    RECT at;  // the window on the screen
  } windows[] = {
      {"inside", {60, 260, 360, 560}},
      {"over the left and bottom edges", {-50, 480, 250, 800}},
  };
  for (const auto& w : windows) {
    HWND window = CreateWindowExA(0, "GrabTest", "", WS_POPUP, w.at.left, w.at.top, w.at.right - w.at.left,
                                  w.at.bottom - w.at.top, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr) << w.name;
    HDC dc = GetDC(window);
    for (int y = 0; y < w.at.bottom - w.at.top; y += 7)
      for (int x = 0; x < w.at.right - w.at.left; x += 7) {
        const int sx = x + w.at.left, sy = y + w.at.top;
        const bool on_screen = sx >= 0 && sy >= 0 && sx < kW && sy < kH;
        const bool in = sx >= mark.x && sx < mark.x + mark.w && sy >= mark.y && sy < mark.y + mark.h;
        // Off the screen the surface keeps its first black.
        const uint32_t rgb = !on_screen ? 0 : in ? kMark : kBackground;
        const COLORREF want = RGB(rgb >> 16, (rgb >> 8) & 0xFF, rgb & 0xFF);
        ASSERT_EQ(GetPixel(dc, x, y), want) << w.name << " at (" << x << ", " << y << ")";
      }
    ReleaseDC(window, dc);
    DestroyWindow(window);
  }
}

// GetDC(NULL) reads the screen afresh while no window of ours shows. A
// copy from the screen's picture held back to be drawn with others
// (gdi/fast/held_calls.h) is drawn before the next reading replaces it:
// it gives the screen as it was when the copy was called.
TEST_F(GrabTest, ACopyFromTheScreenGivesTheScreenAsItWasWhenCalled) {
  constexpr uint32_t kBefore = 0x3A6EA5, kAfter = 0x10A020;
  server.PaintRoot(kBefore, 0, 0, 1, 1, kBefore);
  setenv("QUIBEX_BACKEND", "x11", 1);
  WinapiResetUser();
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kW, kH);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, kW, kH, screen, 0, 0, SRCCOPY);
  server.PaintRoot(kAfter, 0, 0, 1, 1, kAfter);
  HDC again = GetDC(nullptr);
  EXPECT_EQ(GetPixel(memory, 500, 400), RGB(0x3A, 0x6E, 0xA5));
  ReleaseDC(nullptr, again);
  ReleaseDC(nullptr, screen);
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

}  // namespace
