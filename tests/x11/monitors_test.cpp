// Two monitors side by side (tools/with-two-monitors.sh gives the display):
// the virtual screen and the monitor list, which of XScreenSaver's windows
// get the full saver, and a copy per monitor as the daemon runs them, each
// drawing its own monitor's desktop with only one of them sounding.
#include <gtest/gtest.h>
#include <windows.h>
// After GoogleTest, whose names X's macros (None, Bool) would replace.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/xscreensaver.h"
#include "saver/saver.h"
#include "winapi_ext_kernel.h"
#include "winapi_ext_sound.h"
#include "winapi_ext_user.h"
#include "common/saver_process.h"
#include "x11/x_server.h"

namespace {

constexpr int kMonitorW = 1280, kMonitorH = 720;

class MonitorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QUIBEX_BACKEND", "x11", 1);
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "run under tools/with-two-monitors.sh";
    ASSERT_EQ(DisplayWidth(display_, 0), 2 * kMonitorW);
  }
  void TearDown() override {
    WinapiResetUser();
    for (Window w : windows_) XDestroyWindow(display_, w);
    for (Pixmap p : pixmaps_) XFreePixmap(display_, p);
    if (display_) XCloseDisplay(display_);
  }

  // A mapped window of another program, as the daemon or the settings make.
  Window MakeWindow(int x, int y, int w, int h) {
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display_, 0);
    Window window = XCreateWindow(display_, DefaultRootWindow(display_), x, y, (unsigned)w,
                                  (unsigned)h, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(display_, window);
    XSync(display_, False);
    windows_.push_back(window);
    return window;
  }

  // The daemon's screenshot of what lay under `window`: `w` x `h` of `rgb`
  // (a 24-bit TrueColor screen, where the pixel is the colour).
  void SetScreenshot(Window window, int w, int h, uint32_t rgb) {
    pixmaps_.push_back(PutScreenshot(display_, window, w, h, rgb));
  }

  Display* display_ = nullptr;
  std::vector<Window> windows_;
  std::vector<Pixmap> pixmaps_;
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT rect, LPARAM data) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  EXPECT_TRUE(GetMonitorInfoA(monitor, &info));
  EXPECT_TRUE(SameRect(info.rcMonitor, *rect));
  auto* rects = reinterpret_cast<std::vector<std::pair<RECT, DWORD>>*>(data);
  rects->push_back({*rect, info.dwFlags});
  return TRUE;
}

TEST_F(MonitorsTest, VirtualScreenHoldsBothMonitorsThePrimaryFirst) {
  EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2 * kMonitorW);
  EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), kMonitorH);
  EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
  EXPECT_TRUE(SameRect(SaverScreenRect(), RECT{0, 0, 2 * kMonitorW, kMonitorH}));
  std::vector<std::pair<RECT, DWORD>> monitors;
  ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, (LPARAM)&monitors));
  ASSERT_EQ(monitors.size(), 2u);
  EXPECT_TRUE(SameRect(monitors[0].first, RECT{0, 0, kMonitorW, kMonitorH}));
  EXPECT_EQ(monitors[0].second, (DWORD)MONITORINFOF_PRIMARY);
  EXPECT_TRUE(SameRect(monitors[1].first, RECT{kMonitorW, 0, 2 * kMonitorW, kMonitorH}));
  EXPECT_EQ(monitors[1].second, 0u);
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  EXPECT_FALSE(GetMonitorInfoA((HMONITOR)(uintptr_t)3, &info)) << "no third monitor";
}

// A window of a monitor's size is the daemon's, on that monitor; only one
// smaller than every monitor is the settings' preview pane.
TEST_F(MonitorsTest, AWindowCoveringAMonitorGetsTheFullSaver) {
  struct Case {
    int x, y, w, h;
    const char* mode;
  } cases[] = {
      {0, 0, kMonitorW, kMonitorH, "-p"},
      {kMonitorW, 0, kMonitorW, kMonitorH, "-p"},
      {0, 0, 2 * kMonitorW, kMonitorH, "-p"},
      {0, 0, kMonitorW - 1, kMonitorH, "/p"},
      {100, 100, 320, 240, "/p"},
  };
  for (const Case& c : cases) {
    Window window = MakeWindow(c.x, c.y, c.w, c.h);
    std::string number = std::to_string((unsigned long)window);
    WinapiSetCommandLine(("quibex -window-id " + number).c_str());
    ApplyXScreenSaverConventions();
    EXPECT_EQ(std::string(GetCommandLineA()), std::string("quibex ") + c.mode + " " + number)
        << c.w << " x " << c.h << " at (" << c.x << ", " << c.y << ")";
  }
}

struct CopySeen {
  int width = 0, height = 0;
  COLORREF desktop = 0;
};
CopySeen g_seen;

void CALLBACK LookAndClose(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (SaverState* state = SaverStateOf(g_host.saver_window)) {
    g_seen.width = state->snapshot.screen_width;
    g_seen.height = state->snapshot.screen_height;
    g_seen.desktop = GetPixel(state->snapshot_dc, 20, 20);
  }
  PostMessageA(g_host.saver_window, WM_CLOSE, 0, 0);
}

// As the daemon runs them: a window over each monitor with the screenshot
// of that monitor, and one copy of the saver in each.
TEST_F(MonitorsTest, EachMonitorsCopyDrawsItsMonitorAndOnlyTheFirstSounds) {
  SaverSettingsFile settings;
  settings.sound_exit = "goodbye.wav";
  std::string folder = WriteSettingsFolder(settings);
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  struct Copy {
    int x;
    uint32_t shot;
    bool sounds;
  } copies[] = {{0, 0x00C000, true}, {kMonitorW, 0x0000C0, false}};
  for (const Copy& copy : copies) {
    SCOPED_TRACE(copy.x ? "second monitor" : "first monitor");
    Window window = MakeWindow(copy.x, 0, kMonitorW, kMonitorH);
    SetScreenshot(window, kMonitorW, kMonitorH, copy.shot);
    std::string number = std::to_string((unsigned long)window);
    WinapiSetCommandLine(("quibex -p " + number).c_str());
    std::memset(&g_host, 0, sizeof g_host);
    g_host.instance = GetModuleHandleA(nullptr);
    g_seen = CopySeen{};
    WinapiSoundRecord(FALSE);
    SetTimer(nullptr, 0, 300, LookAndClose);
    EXPECT_EQ(RunHostMode({kModePreview, (uint32_t)window}), 0);
    EXPECT_EQ(g_seen.width, kMonitorW);
    EXPECT_EQ(g_seen.height, kMonitorH);
    EXPECT_EQ(g_seen.desktop, RGB(copy.shot >> 16, (copy.shot >> 8) & 0xFF, copy.shot & 0xFF));
    int calls = WinapiSoundCallCount();
    if (copy.sounds) {
      ASSERT_EQ(calls, 2) << "the start and the exit sound";
      EXPECT_STREQ(WinapiSoundCallText(1), "goodbye.wav");
    } else {
      EXPECT_EQ(calls, 0);
    }
    WinapiSoundStopRecording();
    WinapiResetUser();
  }
  RemoveSettingsFolder(folder);
}

}  // namespace
