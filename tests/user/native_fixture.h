// The start of every native USER test: a fresh USER, the headless display
// at its default, and the test clock on, so that timers take no wall time.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include "user/recorder.h"
#include "winapi_ext_user.h"

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WinapiResetUser();
    WinapiUseTestClock(TRUE);
    Log().clear();
    CurrentHandler() = nullptr;
    start_ = GetTickCount();
  }
  void TearDown() override {
    CurrentHandler() = nullptr;
    WinapiResetUser();
  }

  // Runs the loop until the simulated tick `until`; the quit message's value.
  static int RunUntil(DWORD until) {
    WinapiQuitAt(until, 12345);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
  }

  DWORD start_ = 0;
};

// A pixel of the headless screen, 0x00RRGGBB.
inline uint32_t ScreenPixel(int x, int y) {
  WinapiPixels screen;
  if (!WinapiScreenSurface(&screen)) return 0xDEADBEEF;
  return screen.bits[y * screen.stride + x] & 0xFFFFFF;
}

// A pixel of a DC, 0x00RRGGBB.
inline uint32_t DCPixel(HDC dc, int x, int y) {
  COLORREF c = GetPixel(dc, x, y);
  return (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
}
