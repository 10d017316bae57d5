// Presenting on a real X server, in this process: only what drawing
// changed is sent (what another client drew on our window, elsewhere or
// between the frame's changes, stays), through each of the presenter's
// paths (MIT-SHM or not, 24, 16 and 15 bits); memory that cannot be had
// for the presenter's images leaves a frame unshown and the program
// running; and a display of colour indices is refused with its reason.
#include <gtest/gtest.h>
#include <windows.h>
#include <winapi_ext_kernel.h>
#include <winapi_ext_user.h>

#include <cstdlib>
#include <string>

#include "common/saver_process.h"
#include "x11/x_server.h"

namespace {

constexpr int kW = 200, kH = 150;
constexpr int kLimitMs = 5000;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

struct Path {
  const char* name;
  int depth;
  const char* no_shm;
};

class PresentTest : public ::testing::TestWithParam<Path> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Start(640, 480, GetParam().depth)) << "Xvfb could not start";
    server_.PaintRoot(0x808080, 0, 0, 0, 0, 0x808080);
    setenv("QUIBEX_BACKEND", "x11", 1);
    setenv("QUIBEX_X11_NO_SHM", GetParam().no_shm, 1);
    WinapiResetUser();
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "PresentTest";
    RegisterClassA(&wc);
  }
  void TearDown() override {
    WinapiFailNextAllocations(0);
    WinapiResetUser();
    server_.Stop();
  }

  HWND MakeWindow() {
    HWND w = CreateWindowExA(WS_EX_TOPMOST, "PresentTest", "", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH,
                             nullptr, nullptr, nullptr, nullptr);
    Pump();
    return w;
  }

  static void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }

  void Fill(HWND window, int x, int y, int w, int h, DWORD rop) {
    HDC dc = GetDC(window);
    PatBlt(dc, x, y, w, h, rop);
    ReleaseDC(window, dc);
  }

  // Whether the screen comes to show `rgb` at (x, y) within the limit.
  bool Shows(int x, int y, uint32_t rgb) {
    for (int waited = 0; waited < kLimitMs; waited += 10) {
      Pump();
      if (server_.Pixel(x, y) == server_.PixelOf(rgb)) return true;
      SleepMs(10);
    }
    return false;
  }

  XServer server_;
};

TEST_P(PresentTest, AChangeIsSentAndWhatNoCallChangedIsNot) {
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  Fill(window, 0, 0, kW, kH, WHITENESS);
  ASSERT_TRUE(Shows(100, 75, 0xFFFFFF)) << "the window's first frame never showed";

  // Another client draws on our window; a change elsewhere must not
  // overwrite it.
  std::vector<Window> ours = server_.OverrideRedirectWindows();
  ASSERT_EQ(ours.size(), 1u);
  GC gc = XCreateGC(server_.display(), ours[0], 0, nullptr);
  XSetForeground(server_.display(), gc, server_.PixelOf(0x0000FF));
  XFillRectangle(server_.display(), ours[0], gc, 150, 100, 10, 10);
  XFreeGC(server_.display(), gc);
  XSync(server_.display(), False);

  // One frame of scattered changes, two of them overlapping, around the
  // other client's square: each shows, and the square stays.
  const RECT changes[] = {{10, 10, 15, 15}, {190, 140, 195, 145}, {140, 90, 150, 100},
                          {20, 20, 30, 30}, {25, 25, 35, 35}, {160, 110, 170, 120}};
  HDC dc = GetDC(window);
  for (const RECT& r : changes)
    PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, BLACKNESS);
  ReleaseDC(window, dc);
  for (const RECT& r : changes)
    EXPECT_TRUE(Shows(r.right - 1, r.bottom - 1, 0x000000))
        << "the change at " << r.left << "," << r.top << " never showed";
  EXPECT_EQ(server_.Pixel(155, 105), server_.PixelOf(0x0000FF))
      << "a part that no call changed was sent again";
  EXPECT_EQ(server_.Pixel(100, 75), server_.PixelOf(0xFFFFFF))
      << "a part between the changes changed";
  DestroyWindow(window);
}

// Without the shared image for its pixels the window has pixels of its own,
// and its frames are copied instead.
TEST_P(PresentTest, AWindowWhoseSharedPixelsAreRefusedStillShowsItsFrames) {
  WinapiFailNextAllocations(1);
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  Fill(window, 0, 0, kW, kH, BLACKNESS);
  Fill(window, 20, 30, 40, 50, WHITENESS);
  EXPECT_TRUE(Shows(30, 40, 0xFFFFFF));
  EXPECT_TRUE(Shows(100, 100, 0x000000));
  DestroyWindow(window);
}

// With no memory for any image, a 15- or 16-bit display shows nothing of the
// frame; once memory is back, the next frame shows, and nothing between
// threw or ended the program.
TEST_P(PresentTest, AFrameWithoutImageMemoryIsNotShownAndTheNextIs) {
  if (GetParam().depth == 24) GTEST_SKIP() << "a 24-bit display takes the surface's own rows";
  WinapiFailNextAllocations(1000);
  HWND window = MakeWindow();
  ASSERT_NE(window, nullptr);
  Fill(window, 0, 0, kW, kH, WHITENESS);
  Pump();
  SleepMs(100);
  EXPECT_NE(server_.Pixel(100, 75), server_.PixelOf(0xFFFFFF)) << "shown without its image";
  WinapiFailNextAllocations(0);
  Fill(window, 0, 0, kW, kH, BLACKNESS);
  EXPECT_TRUE(Shows(100, 75, 0x000000));
  DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Paths, PresentTest,
                         ::testing::Values(Path{"SharedMemory24", 24, "0"}, Path{"PutImage24", 24, "1"},
                                           Path{"SharedMemory16", 16, "0"}, Path{"PutImage16", 16, "1"},
                                           Path{"SharedMemory15", 15, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An 8-bit PseudoColor display has no colour masks to write pixels
// through: the backend that was asked for says so in one line and the
// process ends, rather than run unseen.
TEST(ColourIndexDisplayTest, IsRefusedWithItsReason) {
  XServer server;
  ASSERT_TRUE(server.Start(320, 240, 8)) << "Xvfb could not start";
  setenv("QUIBEX_BACKEND", "x11", 1);
  WinapiResetUser();
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(WinapiBackendName(), testing::ExitedWithCode(1),
              "cannot start the display backend \"x11\": display .* has a visual of "
              "PseudoColor at depth 8");
  server.Stop();
}

}  // namespace
