// A program shaped like the saver, on the headless display and the test
// clock: the desktop captured in WM_CREATE, a frame timer that invalidates,
// one frame per paint, and a key that ends it all.
#include "user/native_fixture.h"

namespace {

// Runs a small screen saver through its whole life on simulated time and checks its frame and tick
// counts and the pixels on the screen. WM_CREATE copies the window's still unpainted area into a
// memory bitmap and starts the frame timer; FrameTick invalidates the window, and WM_PAINT draws
// the copy shifted by the frame count. A key posts WM_CLOSE, which destroys the window, and
// WM_DESTROY frees the bitmap and posts the quit. All of this goes through g_saver, so each test
// resets it before creating a window.
struct Saver {
  HDC snapshot = nullptr;
  HBITMAP picture = nullptr;
  HGDIOBJ old = nullptr;
  int frames = 0;
  int frames_before_first_tick = -1;
  int ticks = 0;
  bool destroyed = false;
} g_saver;

const int kWidth = 64, kHeight = 48;

void CALLBACK FrameTick(HWND window, UINT, UINT_PTR, DWORD) {
  if (g_saver.ticks++ == 0) g_saver.frames_before_first_tick = g_saver.frames;
  InvalidateRect(window, nullptr, FALSE);
}

// Each frame shows the captured desktop moved right by the frame number.
LRESULT CALLBACK SaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE: {
      // The copy has to be taken here, before the first paint: later the window's own frames would
      // be in it.
      HDC dc = GetDC(window);
      g_saver.snapshot = CreateCompatibleDC(dc);
      g_saver.picture = CreateCompatibleBitmap(dc, kWidth, kHeight);
      g_saver.old = SelectObject(g_saver.snapshot, g_saver.picture);
      BitBlt(g_saver.snapshot, 0, 0, kWidth, kHeight, dc, 0, 0, SRCCOPY);
      ReleaseDC(window, dc);
      SetTimer(window, 256, 100, FrameTick);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claiming the erase keeps the class brush off the window, so earlier pixels stay where a
      // frame doesn't draw.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      BitBlt(dc, g_saver.frames, 0, kWidth, kHeight, g_saver.snapshot, 0, 0, SRCCOPY);
      ++g_saver.frames;
      EndPaint(window, &ps);
      return 0;
    }
    case WM_KEYDOWN:
      PostMessageA(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_DESTROY:
      // A bitmap can't be deleted while a DC has it selected, so the old one goes back first.
      SelectObject(g_saver.snapshot, g_saver.old);
      DeleteObject(g_saver.picture);
      DeleteDC(g_saver.snapshot);
      g_saver.destroyed = true;
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

void CALLBACK PressAKey(HWND, UINT, UINT_PTR id, DWORD) {
  // Timers repeat, so this one stops itself to press the key just once.
  KillTimer(nullptr, id);
  WinapiInjectKey(VK_SPACE, 0);
}

}  // namespace

TEST_F(UserTest, ASaverLikeProgramCapturesAnimatesAndEndsOnAKey) {
  g_saver = Saver{};
  ASSERT_TRUE(WinapiSetScreenSize(kWidth, kHeight));
  std::vector<uint32_t> desktop(kWidth * kHeight);
  WinapiDrawSampleDesktop(desktop.data(), kWidth, kHeight, kWidth);

  WNDCLASSA wc = {};
  wc.style = CS_OWNDC;
  wc.lpfnWndProc = SaverProc;
  wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  wc.lpszClassName = "SaverLike";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND w = CreateWindowExA(WS_EX_TOPMOST, "SaverLike", "Screen Saver", WS_POPUP | WS_VISIBLE, 0, 0,
                           kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(w);
  // 550 falls between the ticks at 500 and 600: five ticks, and with the paint before them six
  // frames.
  SetTimer(nullptr, 0, 550, PressAKey);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_TRUE(g_saver.destroyed);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_EQ(GetTickCount(), start_ + 550);
  EXPECT_EQ(g_saver.frames_before_first_tick, 1) << "the first frame comes before any tick";
  EXPECT_EQ(g_saver.ticks, 5);
  EXPECT_EQ(g_saver.frames, 6);
}

TEST_F(UserTest, TheLastFrameIsOnTheScreenUntilTheWindowGoes) {
  g_saver = Saver{};
  ASSERT_TRUE(WinapiSetScreenSize(kWidth, kHeight));
  std::vector<uint32_t> desktop(kWidth * kHeight);
  WinapiDrawSampleDesktop(desktop.data(), kWidth, kHeight, kWidth);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = SaverProc;
  wc.lpszClassName = "SaverLike2";
  ASSERT_TRUE(RegisterClassA(&wc));
  HWND w = CreateWindowExA(0, "SaverLike2", "Screen Saver", WS_POPUP | WS_VISIBLE, 0, 0, kWidth,
                           kHeight, nullptr, nullptr, nullptr, nullptr);
  RunUntil(start_ + 300);
  // One paint at the start and one after each tick at 100, 200 and 300 ms. The shift is the count
  // before the increment, so the last frame is moved by 3.
  ASSERT_EQ(g_saver.frames, 4);
  // Frame 3 moved the desktop right by 3; the first three columns keep
  // what frame 2 left there, which is the desktop moved by 2, and so on.
  for (int y = 0; y < kHeight; y += 7)
    for (int x = 3; x < kWidth; x += 5)
      EXPECT_EQ(ScreenPixel(x, y), desktop[y * kWidth + x - 3] & 0xFFFFFF) << x << ", " << y;
  DestroyWindow(w);
  // Frame 3 had the desktop's column 7 here; its column 10 must be back.
  EXPECT_EQ(ScreenPixel(10, 10), desktop[10 * kWidth + 10] & 0xFFFFFF);
}
