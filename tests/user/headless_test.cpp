// The headless display: its screen, the desktop pictures, window surfaces
// reaching the screen, foreign windows, and the cursor.
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "common/picture.h"
#include "user/native_fixture.h"

namespace {

// The pixel that a window surface's test pattern has at (x, y).
uint32_t Pattern(int x, int y) { return (uint32_t)(x * 7 + 1) << 16 | (uint32_t)(y * 9 + 2) << 8 | 0x33; }

// Screen pixels keep red in bits 16 to 23, a COLORREF in its low byte: 0xFF0000 becomes 0x0000FF,
// and both mean red.
COLORREF ToColorref(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

struct WindowCapture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};
// The handler takes no argument of the test's own, so the capture passes through this global. It
// holds the last window captured, and a test must read it before the next one is made.
WindowCapture g_capture;

// Copies the client area while the window is still being created, before any paint can change it.
// It returns false even for WM_CREATE and leaves the result alone: it only looks on, where
// PaintAll answers its message and returns true.
bool CaptureAtCreate(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT*) {
  if (message != WM_CREATE) return false;
  RECT r;
  GetClientRect(hwnd, &r);
  HDC dc = GetDC(hwnd);
  g_capture.width = r.right;
  g_capture.height = r.bottom;
  g_capture.pixels.clear();
  // Rows go in from the top, so pixel (x, y) is found at y * width + x.
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) g_capture.pixels.push_back(DCPixel(dc, x, y));
  ReleaseDC(hwnd, dc);
  return false;
}

// Held as 0xRRGGBB, like the screen's pixels. Set it before the Pump that is to paint with it.
uint32_t g_paint_colour = 0;
// Sets each client pixel whatever the update rectangle is. Keeping the paint inside that rectangle
// is left to the device context from BeginPaint, which is what the update rectangle test relies
// on.
bool PaintAll(HWND hwnd, UINT message, WPARAM, LPARAM, LRESULT* result) {
  if (message != WM_PAINT) return false;
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) SetPixel(dc, x, y, ToColorref(g_paint_colour));
  EndPaint(hwnd, &ps);
  *result = 0;
  return true;
}

// Compares the capture with the screen at (x0, y0); screen pixels outside
// the screen count as black.
void ExpectCaptureIsScreen(int x0, int y0, const char* what) {
  // Fetched for the screen's size, which decides which pixels count as outside. A failed ASSERT
  // leaves only this helper, and the calling test goes on.
  WinapiPixels screen;
  ASSERT_TRUE(WinapiScreenSurface(&screen));
  // Off the screen the capture is black.
  const std::string where = FirstDifference(
      g_capture.width, g_capture.height,
      [](int x, int y) { return g_capture.pixels[y * g_capture.width + x]; },
      [&](int x, int y) {
        int sx = x0 + x, sy = y0 + y;
        bool on = sx >= 0 && sy >= 0 && sx < screen.width && sy < screen.height;
        return on ? ScreenPixel(sx, sy) : 0u;
      });
  EXPECT_EQ(where, "") << what << ", against the screen";
}

}  // namespace

TEST_F(UserTest, AtCreationATopLevelWindowHoldsTheScreenAtItsPlace) {
  ASSERT_TRUE(WinapiSetScreenSize(64, 48));
  struct Row {
    const char* what;
    int x, y, w, h;
  };
  // Two rows hang over an edge. At (50, 40) on a 64 x 48 screen, capture columns 14 to 19 and rows
  // 8 to 11 must be black; at (-5, -3), capture pixel (5, 3) is screen pixel (0, 0).
  const Row rows[] = {{"inside", 10, 6, 20, 12}, {"past the bottom right", 50, 40, 20, 12},
                      {"before the top left", -5, -3, 12, 8}, {"the whole screen", 0, 0, 64, 48}};
  for (const Row& row : rows) {
    // WM_CREATE arrives inside MakeWindow, so the handler has to be in place before the call and
    // can go right after it.
    CurrentHandler() = CaptureAtCreate;
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, row.x, row.y, row.w, row.h);
    CurrentHandler() = nullptr;
    ExpectCaptureIsScreen(row.x, row.y, row.what);
    DestroyWindow(w);
  }
}

TEST_F(UserTest, AtCreationAChildHoldsItsParentsPixels) {
  ASSERT_TRUE(WinapiSetScreenSize(64, 48));
  // Made without WS_VISIBLE, so the pattern is not on the screen and the child can take it only
  // from the parent's own surface.
  HWND parent = MakeWindow(WS_POPUP, 4, 4, 30, 20);
  HDC dc = GetDC(parent);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) SetPixel(dc, x, y, ToColorref(Pattern(x, y)));
  ReleaseDC(parent, dc);
  CurrentHandler() = CaptureAtCreate;
  MakeWindow(WS_CHILD | WS_VISIBLE, 5, 3, 8, 6, parent);
  CurrentHandler() = nullptr;
  // Stops the test if the width is wrong, since the loop below indexes the capture with a fixed
  // row length of 8. Child pixel (0, 0) must be Pattern(5, 3), which is 0x241D33.
  ASSERT_EQ(g_capture.width, 8);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_EQ(g_capture.pixels[y * 8 + x], Pattern(x + 5, y + 3)) << "(" << x << ", " << y << ")";
}

TEST_F(UserTest, PaintsReachTheScreenOnlyInTheUpdateRectangle) {
  ASSERT_TRUE(WinapiSetScreenSize(40, 30));
  // Read before the window exists, to prove later that painting leaves the desktop around it
  // alone.
  uint32_t desktop_corner = ScreenPixel(0, 0);
  CurrentHandler() = PaintAll;
  g_paint_colour = 0xFF0000;
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 8, 4, 16, 12);
  Pump();
  EXPECT_EQ(ScreenPixel(8, 4), 0xFF0000u);
  // The window's last pixel: 8 + 16 - 1 = 23 and 4 + 12 - 1 = 15.
  EXPECT_EQ(ScreenPixel(23, 15), 0xFF0000u);
  EXPECT_EQ(ScreenPixel(0, 0), desktop_corner);

  g_paint_colour = 0x0000FF;
  // In client coordinates, right and bottom excluded. With the window at (8, 4) this is screen
  // columns 10 to 13 and rows 7 and 8, the only ones that may turn blue.
  RECT part = {2, 3, 6, 5};
  InvalidateRect(w, &part, FALSE);
  Pump();
  for (int y = 4; y < 16; ++y)
    for (int x = 8; x < 24; ++x) {
      bool inside = x >= 10 && x < 14 && y >= 7 && y < 9;
      EXPECT_EQ(ScreenPixel(x, y), inside ? 0x0000FFu : 0xFF0000u) << "(" << x << ", " << y << ")";
    }

  // Hidden, the window leaves the desktop picture behind it.
  ShowWindow(w, SW_HIDE);
  WinapiPixels screen;
  ASSERT_TRUE(WinapiScreenSurface(&screen));
  // The desktop is drawn afresh at the screen's size, since the expected pixel depends on that
  // size. The mask drops the top byte, which is no part of the colour.
  std::vector<uint32_t> sample(40 * 30);
  WinapiDrawSampleDesktop(sample.data(), 40, 30, 40);
  EXPECT_EQ(ScreenPixel(12, 8), sample[8 * 40 + 12] & 0xFFFFFF);
}

// Columns drawn on the screen are held back to be drawn together
// (gdi/fast/held_calls.h); hiding a window that covers them restores the
// desktop behind it over them, as the calls came.
TEST_F(UserTest, HidingAWindowRestoresTheDesktopOverDrawingHeldOnTheScreen) {
  ASSERT_TRUE(WinapiSetScreenSize(40, 100));
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 40, 100);
  Pump();
  HDC screen = GetDC(nullptr);
  // Blackens the even columns only, so column 4, checked below, is one of them.
  for (int x = 0; x < 40; x += 2) PatBlt(screen, x, 0, 1, 100, BLACKNESS);
  // The columns were drawn first, so the restored desktop must win. Were held columns drawn after
  // the restore, pixel (4, 50) would end up black.
  ShowWindow(w, SW_HIDE);
  ReleaseDC(nullptr, screen);
  std::vector<uint32_t> sample(40 * 100);
  WinapiDrawSampleDesktop(sample.data(), 40, 100, 40);
  // If the desktop were black at this place, the check below could not tell it from a leftover
  // column.
  ASSERT_NE(sample[50 * 40 + 4] & 0xFFFFFF, 0u);
  EXPECT_EQ(ScreenPixel(4, 50), sample[50 * 40 + 4] & 0xFFFFFF);
}

TEST_F(UserTest, TheSampleDesktopDrawsAtAnySizeWithinItsBuffer) {
  struct Row {
    int width, height;
    size_t min_colours;
  };
  const Row rows[] = {{1, 1, 1}, {7, 5, 1}, {64, 48, 8}, {1024, 768, 64}, {1920, 1080, 64}};
  const uint32_t kGuard = 0xA5A5A5A5;
  for (const Row& row : rows) {
    // Three spare pixels at the end of each row catch a drawing that runs too wide or takes the
    // width for the stride.
    int stride = row.width + 3;
    std::vector<uint32_t> buffer((size_t)stride * (row.height + 2), kGuard);
    uint32_t* bits = buffer.data() + stride;  // a guard row above
    WinapiDrawSampleDesktop(bits, row.width, row.height, stride);
    std::set<uint32_t> colours;
    bool overrun = false;
    // Runs from the guard row above, y = -1, to the one below, y = height. Pixels inside count
    // towards the colours; those outside must still hold the guard value.
    for (int y = -1; y <= row.height; ++y)
      for (int x = 0; x < stride; ++x) {
        uint32_t p = bits[(ptrdiff_t)y * stride + x];
        bool inside = y >= 0 && y < row.height && x < row.width;
        if (inside) colours.insert(p & 0xFFFFFF);
        else if (p != kGuard) overrun = true;
      }
    EXPECT_FALSE(overrun) << row.width << "x" << row.height << " wrote outside its area";
    EXPECT_GE(colours.size(), row.min_colours) << row.width << "x" << row.height;
  }
}

TEST_F(UserTest, ThePngDesktopIsPlacedAtTheTopLeft) {
  // A 5 x 3 picture of distinct colours.
  const int w = 5, h = 3;
  std::vector<png_byte> rgb;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = Pattern(x, y);
      rgb.push_back((p >> 16) & 0xFF), rgb.push_back((p >> 8) & 0xFF), rgb.push_back(p & 0xFF);
    }
  std::string path = ::testing::TempDir() + "quibex_user_desktop.png";
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = w;
  image.height = h;
  image.format = PNG_FORMAT_RGB;
  // A row stride of 0 tells libpng that the rows are packed without gaps, as the loop above built
  // them.
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr));

  // No screen size has been set in this test, so the screen takes the picture's.
  ASSERT_TRUE(WinapiSetDesktopPng(path.c_str()));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), w);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) EXPECT_EQ(ScreenPixel(x, y), Pattern(x, y)) << x << ", " << y;

  // With a size of its own the screen crops the picture or shows black.
  ASSERT_TRUE(WinapiSetScreenSize(8, 2));
  // At 8 x 2 the 5 x 3 picture loses its bottom row, and columns 5 to 7 have nothing to show.
  EXPECT_EQ(ScreenPixel(4, 1), Pattern(4, 1));
  EXPECT_EQ(ScreenPixel(5, 0), 0u);
  EXPECT_EQ(ScreenPixel(7, 1), 0u);

  // A file that is no PNG changes nothing.
  std::string bad = ::testing::TempDir() + "quibex_user_not_a.png";
  FILE* f = std::fopen(bad.c_str(), "wb");
  ASSERT_TRUE(f);
  std::fputs("not a picture", f);
  std::fclose(f);
  EXPECT_FALSE(WinapiSetDesktopPng(bad.c_str()));
  EXPECT_FALSE(WinapiSetDesktopPng("/nonexistent/desktop.png"));
  // Both failed loads must leave the earlier picture and the 8 x 2 size in force.
  EXPECT_EQ(ScreenPixel(4, 1), Pattern(4, 1));
  std::remove(path.c_str());
  std::remove(bad.c_str());
}

TEST_F(UserTest, ScreenMetricsFollowTheScreenSize) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_EQ(GetSystemMetrics(SM_MOUSEPRESENT), 1);
  ASSERT_TRUE(WinapiSetScreenSize(320, 200));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 200);
  // A size that is refused, here for a zero side and for one of 20000, must leave the last good
  // size in place.
  EXPECT_FALSE(WinapiSetScreenSize(0, 10));
  EXPECT_FALSE(WinapiSetScreenSize(10, 20000));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 320);
}

TEST_F(UserTest, APreviewChildLivesInAForeignWindowAndEndsWithIt) {
  DWORD_PTR number = WinapiCreateForeignWindow(100, 50, 40, 30);
  HWND host = (HWND)number;
  ASSERT_TRUE(IsWindow(host));
  RECT r;
  ASSERT_TRUE(GetClientRect(host, &r));
  EXPECT_EQ(r.right, 40);
  EXPECT_EQ(r.bottom, 30);

  CurrentHandler() = CaptureAtCreate;
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 40, 30, host, "Preview");
  CurrentHandler() = nullptr;
  ASSERT_TRUE(child);
  EXPECT_EQ(GetParent(child), host);
  // Window rectangles are in screen coordinates, so a child at (0, 0) of its host reports the
  // host's corner, (100, 50).
  ASSERT_TRUE(GetWindowRect(child, &r));
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 50);
  ExpectCaptureIsScreen(100, 50, "preview child");
  EXPECT_TRUE(PostMessageA(host, WM_HELP, 0, 0)) << "posting to another program's window";

  // Emptied so that the count below covers only messages sent while the host is destroyed. The
  // child must get WM_DESTROY exactly once, though nobody destroys it directly.
  Log().clear();
  WinapiDestroyForeignWindow(number);
  EXPECT_FALSE(IsWindow(host));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(Count(WM_DESTROY, child), 1);
  EXPECT_FALSE(IsWindow((HWND)(number + 1)));
}

// A preview's host window can be any size; a window too large for its
// surface fails to be made rather than ending the program.
TEST_F(UserTest, AWindowTooLargeForItsSurfaceIsNotMade) {
  DWORD_PTR number = WinapiCreateForeignWindow(0, 0, 2000000000, 2000000000);
  HWND host = (HWND)number;
  ASSERT_TRUE(IsWindow(host));
  struct Row {
    int width, height;
    bool made;
  };
  // The sizes try different limits: 100000 x 100000 is 10^10 pixels and would wrap in 32 bits to
  // 1410065408, while 16385 x 16384 is only 16384 pixels over 2^28. The last row shows that an
  // ordinary size still works in the same host.
  const Row rows[] = {{2000000000, 2000000000, false}, {100000, 100000, false},
                      {16385, 16384, false}, {3000, 2000, true}};
  for (const Row& row : rows) {
    // Cleared for each row, so that an error left by the row before cannot pass for this one's.
    SetLastError(0);
    HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, row.width, row.height, host, "Preview");
    EXPECT_EQ(child != nullptr, row.made) << row.width << " x " << row.height;
    if (!child) {
      EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY);
    }
    if (child) DestroyWindow(child);
  }
  WinapiDestroyForeignWindow(number);
}

TEST_F(UserTest, TheCursorHidesForANullCursorOrANegativeShowCount) {
  EXPECT_TRUE(WinapiCursorVisible());
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  ASSERT_TRUE(arrow);
  // SetCursor returns the cursor it replaces, which shows that the arrow was set from the start.
  EXPECT_EQ(SetCursor(nullptr), arrow);
  EXPECT_FALSE(WinapiCursorVisible());
  EXPECT_EQ(SetCursor(arrow), nullptr);
  EXPECT_TRUE(WinapiCursorVisible());
  // The show count starts at 0 and the cursor is visible from 0 up: hiding takes it to -1, and one
  // show brings it back.
  EXPECT_EQ(ShowCursor(FALSE), -1);
  EXPECT_FALSE(WinapiCursorVisible());
  EXPECT_EQ(ShowCursor(TRUE), 0);
  EXPECT_TRUE(WinapiCursorVisible());
  POINT p;
  ASSERT_TRUE(GetCursorPos(&p));
  // With no move made, the cursor stands at the middle of the 1024 x 768 screen.
  EXPECT_EQ(p.x, 512);
  EXPECT_EQ(p.y, 384);
  // The program's icon 100 has no picture here, but the handle is good.
  EXPECT_TRUE(LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(100)));
}
