// The saver window's whole life on the headless display with the test
// clock: the real ScreenSaverProc behind a procedure that notes each paint,
// the settings file at its real place, and a record of the sound calls in
// place of playback.
#include <gtest/gtest.h>
#include <windows.h>
#include <winapi_ext_kernel.h>
#include <winapi_ext_sound.h>
#include <winapi_ext_user.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/picture.h"
#include "config/settings.h"
#include "saver/saver.h"

// The host's default handling stands in as the platform's.
LRESULT WINAPI DefaultSaverProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcA(window, message, wparam, lparam);
}

namespace {

const int kWidth = 64, kHeight = 48;

// What the saver's state held as a paint began.
struct Paint {
  DWORD tick;
  int32_t frame_count;
  int32_t playlist_pos;
  bool scratch_zero;
  bool after_switch;  // the first paint since a change sound (or the first of all)
};

struct Sound {
  std::string text;
  DWORD flags;
  DWORD tick;
  bool during_create;
  bool surfaces_alive;
};

HWND g_window;
bool g_in_create;
bool g_switch_since_paint;
std::vector<Paint> g_paints;
std::vector<Sound> g_sounds;

bool ScratchZero(const SaverState* state) {
  const unsigned char* p = (const unsigned char*)&state->scratch;
  for (size_t i = 0; i < sizeof state->scratch; ++i)
    if (p[i]) return false;
  return true;
}

void NoteSound(const char* text, DWORD flags) {
  SaverState* state = g_window ? SaverStateOf(g_window) : nullptr;
  bool alive = state && GetPixel(state->snapshot_dc, 0, 0) != CLR_INVALID &&
               GetPixel(state->work_dc, 0, 0) != CLR_INVALID;
  g_sounds.push_back({text ? text : "(null)", flags, GetTickCount(), g_in_create, alive});
  if (text && std::strcmp(text, "change.wav") == 0) g_switch_since_paint = true;
}

LRESULT CALLBACK NotingProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    g_window = window;
    g_in_create = true;
    LRESULT result = ScreenSaverProc(window, message, wparam, lparam);
    g_in_create = false;
    return result;
  }
  if (message == WM_PAINT) {
    if (SaverState* state = SaverStateOf(window))
      g_paints.push_back({GetTickCount(), state->frame_count, state->playlist_pos,
                          ScratchZero(state), g_paints.empty() || g_switch_since_paint});
    g_switch_since_paint = false;
  }
  return ScreenSaverProc(window, message, wparam, lparam);
}

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    WinapiResetUser();
    WinapiResetKernel();
    WinapiUseTestClock(TRUE);
    ASSERT_TRUE(WinapiSetScreenSize(kWidth, kHeight));
    WinapiSoundRecord(FALSE);
    WinapiSoundSetObserver(NoteSound);
    WinapiSetCommandLine("quibex.scr /s");
    std::memset(&g_playlist, 0, sizeof g_playlist);  // as in a fresh process
    g_window = nullptr;
    g_switch_since_paint = false;
    g_paints.clear();
    g_sounds.clear();
    char path[260];
    SettingsPath(path);
    std::remove(path);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = NotingProc;
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = "LifecycleSaver";
    ASSERT_NE(RegisterClassA(&wc), 0);
    start_ = GetTickCount();
  }

  void TearDown() override {
    if (g_window && IsWindow(g_window)) DestroyWindow(g_window);
    WinapiSoundSetObserver(nullptr);
    WinapiSoundStopRecording();
    WinapiResetUser();
    WinapiResetKernel();
    char path[260];
    SettingsPath(path);
    std::remove(path);
  }

  static void Settings(int speed, int change, const std::vector<const char*>& rows) {
    SaveSettings(speed, 0, change, "start.wav", "change.wav", "exit.wav", rows.data(),
                 (int)rows.size());
  }

  HWND Create() {
    return CreateWindowExA(0, "LifecycleSaver", "Screen Saver", WS_POPUP | WS_VISIBLE, 0, 0,
                           kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
  }

  // Runs the loop until `ms` after the start; returns the quit value.
  int RunUntil(DWORD ms) {
    WinapiQuitAt(start_ + ms, 0);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
  }

  std::vector<DWORD> PaintTimes() const {
    std::vector<DWORD> times;
    for (const Paint& p : g_paints) times.push_back(p.tick - start_);
    return times;
  }

  std::vector<DWORD> SoundTimes(const char* text) const {
    std::vector<DWORD> times;
    for (const Sound& s : g_sounds)
      if (s.text == text) times.push_back(s.tick - start_);
    return times;
  }

  // Where the window's pixels first differ from the sample desktop; empty
  // when they do not.
  static std::string DifferenceFromDesktop(HWND window) {
    std::vector<DWORD> desktop((size_t)kWidth * kHeight);
    WinapiDrawSampleDesktop(desktop.data(), kWidth, kHeight, kWidth);
    HDC dc = GetDC(window);
    std::string where = SurfaceDifference(dc, kWidth, kHeight, [&](int x, int y) {
      return desktop[(size_t)y * kWidth + x] & 0xFFFFFF;
    });
    ReleaseDC(window, dc);
    return where;
  }

  DWORD start_ = 0;
};

TEST_F(Lifecycle, FrameIntervalFollowsSpeedAndTheFirstFrameComesAtOnce) {
  struct Row {
    int speed;
    DWORD period;  // 5 ms at speed 7 is raised to the platform's 10
  };
  for (Row row : {Row{0, 1755}, Row{3, 1005}, Row{7, USER_TIMER_MINIMUM}}) {
    SCOPED_TRACE("speed " + std::to_string(row.speed));
    SetUp();
    Settings(row.speed, 15, {"Black"});
    ASSERT_NE(Create(), nullptr);
    RunUntil(3 * row.period + row.period / 2);
    std::vector<DWORD> want = {0, row.period, 2 * row.period, 3 * row.period};
    EXPECT_EQ(PaintTimes(), want);
    SaverState* state = SaverStateOf(g_window);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->frame_count, 4);
    EXPECT_EQ(state->paint_width, kWidth);
    EXPECT_EQ(state->paint_height, kHeight);
    TearDown();
  }
}

TEST_F(Lifecycle, SwitchIntervalFollowsChange) {
  for (auto [change, period] : {std::pair<int, DWORD>{0, 500}, {15, 60500}}) {
    SCOPED_TRACE("change " + std::to_string(change));
    SetUp();
    Settings(0, change, {"Black", "Dot"});
    ASSERT_NE(Create(), nullptr);
    RunUntil(2 * period + 1);
    EXPECT_EQ(SoundTimes("change.wav"), (std::vector<DWORD>{period, 2 * period}));
    EXPECT_EQ(SaverStateOf(g_window)->playlist_pos, 0);  // two switches through two entries
    TearDown();
  }
}

TEST_F(Lifecycle, SoundsAtStartSwitchAndExit) {
  Settings(7, 0, {"Black"});
  ASSERT_NE(Create(), nullptr);
  ASSERT_EQ(g_sounds.size(), 1u);
  EXPECT_EQ(g_sounds[0].text, "start.wav");
  EXPECT_EQ(g_sounds[0].flags, 0x83u) << "the start sound must not hold the saver up";
  EXPECT_TRUE(g_sounds[0].during_create);

  RunUntil(1000);
  ASSERT_EQ(g_sounds.size(), 3u);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(g_sounds[i].text, "change.wav");
    EXPECT_EQ(g_sounds[i].flags, 0x83u) << "the change sound must not hold the saver up";
  }

  DestroyWindow(g_window);
  ASSERT_EQ(g_sounds.size(), 4u);
  EXPECT_EQ(g_sounds[3].text, "exit.wav");
  EXPECT_EQ(g_sounds[3].flags, 0x82u) << "the exit sound plays to its end";
  EXPECT_TRUE(g_sounds[3].surfaces_alive) << "the surfaces were released before the exit sound";
}

TEST_F(Lifecycle, PreviewPlaysNoSound) {
  for (const char* line : {"quibex.scr /p 1234", "quibex.scr /s /p"}) {
    SCOPED_TRACE(line);
    SetUp();
    WinapiSetCommandLine(line);
    Settings(7, 0, {"Black"});
    ASSERT_NE(Create(), nullptr);
    EXPECT_EQ(SaverStateOf(g_window)->preview, 1);
    RunUntil(1200);
    DestroyWindow(g_window);
    EXPECT_TRUE(g_sounds.empty()) << g_sounds.size() << " sounds, the first " << g_sounds[0].text;
    TearDown();
  }
}

TEST_F(Lifecycle, OneEntryRestartsItsEffectAtEverySwitch) {
  Settings(7, 0, {"Virus"});
  ASSERT_NE(Create(), nullptr);
  RunUntil(1100);
  // Paints every 10 ms, switches at 500 and 1000: the first paint after a
  // switch finds a fresh turn, the others the effect's own state.
  int restarts = 0;
  for (const Paint& p : g_paints) {
    SCOPED_TRACE("paint at " + std::to_string(p.tick - start_) + " ms");
    EXPECT_EQ(p.playlist_pos, 0);
    if (p.after_switch) {
      ++restarts;
      EXPECT_EQ(p.frame_count, 0);
      EXPECT_TRUE(p.scratch_zero);
    } else {
      EXPECT_GT(p.frame_count, 0);
      EXPECT_FALSE(p.scratch_zero) << "Virus marks its turn as started";
    }
  }
  EXPECT_EQ(restarts, 3);
}

TEST_F(Lifecycle, EmptyPlaylistDrawsNothingAndStillPlaysTheChangeSound) {
  Settings(7, 0, {});
  ASSERT_NE(Create(), nullptr);
  RunUntil(1050);
  EXPECT_EQ(SoundTimes("change.wav"), (std::vector<DWORD>{500, 1000}));
  EXPECT_GT(g_paints.size(), 100u);
  SaverState* state = SaverStateOf(g_window);
  EXPECT_EQ(state->frame_count, 0);
  EXPECT_EQ(state->playlist_pos, 0);
  EXPECT_EQ(DifferenceFromDesktop(g_window), "");
}

TEST_F(Lifecycle, MissingEntryDrawsNothingWritesNoNameAndCountsFrames) {
  WinapiSetCommandLine("quibex.scr /p 1234");  // names would be written in preview
  Settings(7, 15, {"No such effect"});  // LISTNUM 1, key 000 absent: entry -1
  ASSERT_NE(Create(), nullptr);
  RunUntil(95);
  EXPECT_EQ(g_playlist.entries[0], -1);
  EXPECT_EQ(SaverStateOf(g_window)->frame_count, 10);
  // A paint of the uncovered window, with the background to erase, is a
  // frame like any other, and the background stays as it was.
  RECT uncovered = {0, 0, kWidth / 2, kHeight / 2};
  InvalidateRect(g_window, &uncovered, TRUE);
  UpdateWindow(g_window);
  EXPECT_EQ(SaverStateOf(g_window)->frame_count, 11);
  EXPECT_EQ(SaverStateOf(g_window)->snapshot.screen_width, kWidth / 2);
  EXPECT_EQ(DifferenceFromDesktop(g_window), "");
}

// The preview's corner is the whole screen shrunk to 160 x 120, or natively
// to the preview window's size when that is larger. Pixels are compared
// inside the window, where the desktop under it is known.
TEST_F(Lifecycle, CaptureHoldsTheDesktopAndInPreviewTheShrunkScreen) {
  struct Case {
    const char* name;
    int screen_width, screen_height, width, height;
    bool preview;
    int corner_width, corner_height;
  } cases[] = {
      {"full screen", 200, 150, 200, 150, false, 0, 0},
      {"preview larger than 160 x 120", 400, 300, 200, 150, true, 200, 150},
      {"preview smaller than 160 x 120", 200, 150, 100, 80, true, 160, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const int width = c.screen_width, height = c.screen_height;
    ASSERT_TRUE(WinapiSetScreenSize(width, height));
    WinapiSetCommandLine(c.preview ? "quibex.scr /p 1234" : "quibex.scr /s");
    Settings(0, 15, {"Black"});
    HWND window = CreateWindowExA(0, "LifecycleSaver", "Screen Saver", WS_POPUP | WS_VISIBLE, 0,
                                  0, c.width, c.height, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    SaverState* state = SaverStateOf(window);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->snapshot.screen_width, width);
    EXPECT_EQ(state->snapshot.screen_height, height);
    // What the shrunk corner should hold: the whole screen through the
    // same default-mode StretchBlt, on a surface of the screen's own kind.
    HDC screen = GetDC(nullptr);
    HDC shrunk = CreateCompatibleDC(screen);
    HBITMAP shrunk_bitmap = CreateCompatibleBitmap(screen, c.corner_width, c.corner_height);
    SelectObject(shrunk, shrunk_bitmap);
    StretchBlt(shrunk, 0, 0, c.corner_width, c.corner_height, screen, 0, 0, width, height,
               SRCCOPY);
    std::vector<DWORD> desktop((size_t)width * height);
    WinapiDrawSampleDesktop(desktop.data(), width, height, width);
    struct Surface {
      const char* name;
      HDC dc;
      bool has_corner;
    };
    for (Surface s : {Surface{"snapshot_dc", state->snapshot_dc, c.preview},
                      Surface{"work_dc", state->work_dc, false}}) {
      // The shrunk screen in the corner, the desktop elsewhere.
      std::string where = SurfaceDifference(s.dc, c.width, c.height, [&](int x, int y) {
        return s.has_corner && x < c.corner_width && y < c.corner_height
                   ? DcPixel(shrunk, x, y)
                   : desktop[(size_t)y * width + x] & 0xFFFFFF;
      });
      EXPECT_EQ(where, "") << s.name;
    }
    DeleteDC(shrunk);
    DeleteObject(shrunk_bitmap);
    ReleaseDC(nullptr, screen);
    TearDown();
  }
}

TEST_F(Lifecycle, FailedAllocationEndsTheLoopWithMinusOne) {
  Settings(7, 0, {"Black"});
  WinapiFailNextAllocations(1);
  HWND window = Create();
  WinapiFailNextAllocations(0);
  ASSERT_NE(window, nullptr) << "the window is created without a state";
  EXPECT_EQ(SaverStateOf(window), nullptr);
  EXPECT_EQ(RunUntil(10000), -1);
  EXPECT_TRUE(g_paints.empty());
  EXPECT_TRUE(g_sounds.empty());
  DestroyWindow(window);
  EXPECT_TRUE(g_sounds.empty()) << "a window without a state has no exit sound";
}

}  // namespace
