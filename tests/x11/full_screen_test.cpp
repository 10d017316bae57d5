// The full-screen saver on a real X server: its first frame is the root
// window's picture as it was before the saver appeared, later frames come
// at the speed's interval, the input rules end it (or not), and between
// frames it uses no processor time.
//
// The playing order is Cragy Vsync alone: each frame places the captured
// desktop `roll_y` rows down on black, starting with 1 in the first frame
// and moving by an odd number of rows every frame after, so each frame
// differs from the one before and the picture's row tells which it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include "x11/sample_desktop.h"
#include "common/saver_process.h"
#include "x11/x_server.h"

namespace {

constexpr uint32_t kDesktop = 0x3A6EA5;
constexpr uint32_t kMark = 0xFFFF00;
constexpr int kMarkX = 100, kMarkY = 100, kMarkW = 200, kMarkH = 150;
constexpr int kColumn = 150;  // crosses the mark
constexpr int kLimitMs = 15000;  // a saver that has not answered by then hangs

using Clock = std::chrono::steady_clock;

// The picture's offset in a column of the screen: the mark's first row
// less its row on the desktop; a large negative number when it is not seen.
int RollOf(const std::vector<unsigned long>& column, unsigned long mark) {
  auto at = std::find(column.begin(), column.end(), mark);
  return at == column.end() ? -100000 : (int)(at - column.begin()) - kMarkY;
}

class FullScreenTest : public ::testing::Test {
 protected:
  static void StartServer(int depth) {
    ASSERT_TRUE(server().Start(1024, 768, depth)) << "Xvfb could not start";
  }
  static void TearDownTestSuite() { server().Stop(); }
  static XServer& server() {
    static XServer s;
    return s;
  }

  void SetUp() override {
    server().PaintRoot(kDesktop, kMarkX, kMarkY, kMarkW, kMarkH, kMark);
    server().Xdotool({"mousemove", "500", "400"});
    mark_ = server().Pixel(kMarkX, kMarkY);
  }

  // Starts the saver and waits for its first frame; the frame's offset.
  int StartAndWaitForFirstFrame(SaverProcess* saver, const SaverSettingsFile& settings,
                                const std::vector<std::pair<std::string, std::string>>& env = {}) {
    EXPECT_TRUE(saver->Start(settings, {"/s"}, env));
    for (int waited = 0; waited < kLimitMs && saver->Running(); waited += 10) {
      int roll = RollOf(server().Column(kColumn), mark_);
      if (roll != 0 && roll > -100000) return roll;
      SleepMs(10);
    }
    return -100000;
  }

  // Waits until the saver has the keyboard focus, as keys need.
  void WaitForFocus(SaverProcess* saver) {
    for (int waited = 0; waited < kLimitMs && saver->Running(); waited += 10) {
      auto windows = server().OverrideRedirectWindows();
      if (!windows.empty() && server().FocusWindow() == windows[0]) return;
      SleepMs(10);
    }
    ADD_FAILURE() << "the saver never took the keyboard focus";
  }

  unsigned long mark_ = 0;
};

class FullScreen24Test : public FullScreenTest {
 protected:
  static void SetUpTestSuite() { StartServer(24); }
};

// A 16-bit display has no 0x00RRGGBB pixels: every pixel is converted, on
// the way in and on the way out.
class FullScreen16Test : public FullScreenTest {
 protected:
  static void SetUpTestSuite() { StartServer(16); }
};

// The first frame holds the desktop one row down, with row 0 black.
void ExpectFirstFrame(XServer& server, int roll, unsigned long mark) {
  EXPECT_EQ(roll, 1) << "the first frame's picture is not the captured desktop one row down";
  unsigned long black = server.PixelOf(0);
  EXPECT_EQ(server.Pixel(kColumn, 0), black) << "at (" << kColumn << ", 0)";
  EXPECT_EQ(server.Pixel(kMarkX + kMarkW - 1, kMarkY + 1), mark)
      << "at (" << kMarkX + kMarkW - 1 << ", " << kMarkY + 1 << ")";
  EXPECT_EQ(server.Pixel(kMarkX + kMarkW, kMarkY + 1), server.PixelOf(kDesktop))
      << "at (" << kMarkX + kMarkW << ", " << kMarkY + 1 << ")";
}

struct PresentPath {
  const char* name;
  const char* no_shm;
};

class FirstFrameTest : public FullScreen24Test, public ::testing::WithParamInterface<PresentPath> {};

// Speed 5 draws every 505 ms. The gaps between the frames that the screen
// shows are measured by looking at it every 10 ms; their median must be
// near the interval, neither a busy loop nor frames lost.
TEST_P(FirstFrameTest, ShowsTheCapturedRootAndThenAFrameEveryInterval) {
  SaverProcess saver;
  SaverSettingsFile settings;
  settings.speed = 5;
  int roll = StartAndWaitForFirstFrame(&saver, settings, {{"QUIBEX_X11_NO_SHM", GetParam().no_shm}});
  ExpectFirstFrame(server(), roll, mark_);
  EXPECT_TRUE(server().CursorInvisible()) << "the pointer shows over the saver";

  std::vector<double> gaps;
  Clock::time_point last = Clock::now();
  for (int waited = 0; waited < kLimitMs && gaps.size() < 6; waited += 10) {
    SleepMs(10);
    int now_roll = RollOf(server().Column(kColumn), mark_);
    if (now_roll == roll) continue;
    Clock::time_point now = Clock::now();
    gaps.push_back(std::chrono::duration<double, std::milli>(now - last).count());
    last = now;
    roll = now_roll;
  }
  ASSERT_EQ(gaps.size(), 6u) << "frames stopped changing";
  std::sort(gaps.begin(), gaps.end());
  double median = (gaps[2] + gaps[3]) / 2;
  EXPECT_GT(median, 505 * 0.6);
  EXPECT_LT(median, 505 * 1.6);

  server().Xdotool({"key", "a"});
  EXPECT_EQ(saver.WaitForExit(kLimitMs), 0);
}

INSTANTIATE_TEST_SUITE_P(Paths, FirstFrameTest,
                         ::testing::Values(PresentPath{"SharedMemory", "0"},
                                           PresentPath{"PutImage", "1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FullScreen16Test, ShowsTheCapturedRootInItsFirstFrame) {
  SaverProcess saver;
  int roll = StartAndWaitForFirstFrame(&saver, SaverSettingsFile{});
  ExpectFirstFrame(server(), roll, mark_);
  server().Xdotool({"key", "a"});
  EXPECT_EQ(saver.WaitForExit(kLimitMs), 0);
}

// ---- input

struct InputCase {
  const char* name;
  std::vector<std::string> xdotool;  // empty: focus goes to another window
  bool ends;
};

class InputTest : public FullScreen24Test, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputTest, EndsTheSaverOrNot) {
  const InputCase& c = GetParam();
  SaverProcess saver;
  SaverSettingsFile settings;
  settings.speed = 7;
  ASSERT_GT(StartAndWaitForFirstFrame(&saver, settings), -100000) << "no first frame";
  WaitForFocus(&saver);
  Window other = 0;
  if (c.xdotool.empty()) {
    other = server().MakeWindow(10, 10, 50, 50, 0xFFFFFF);
    server().Focus(other);
  } else {
    ASSERT_EQ(server().Xdotool(c.xdotool), 0);
  }
  if (c.ends) {
    EXPECT_EQ(saver.WaitForExit(kLimitMs), 0);
  } else {
    // Frames go on meanwhile; a close would have come within them.
    SleepMs(1000);
    EXPECT_TRUE(saver.Running()) << "ended by input that must not end it";
    server().Xdotool({"key", "Escape"});
    EXPECT_EQ(saver.WaitForExit(kLimitMs), 0);
  }
  if (other) server().Destroy(other);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, InputTest,
    ::testing::Values(InputCase{"Key", {"key", "a"}, true},
                      InputCase{"AltKey", {"key", "alt+f"}, true},
                      InputCase{"LeftButton", {"click", "1"}, true},
                      InputCase{"RightButton", {"click", "3"}, true},
                      InputCase{"MiddleButton", {"click", "2"}, true},
                      InputCase{"Move3Plus2", {"mousemove_relative", "3", "2"}, true},
                      InputCase{"Move2Plus2", {"mousemove_relative", "2", "2"}, false},
                      InputCase{"Wheel", {"click", "4"}, false},
                      InputCase{"FocusToAnotherWindow", {}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A root that reads back all black is a display hiding its contents (a
// compositor, a rootless server): the first frame is the sample desktop,
// one row down, instead.
TEST_F(FullScreen24Test, ShowsTheSampleDesktopWhereTheRootIsAllBlack) {
  server().PaintRoot(0, 0, 0, 0, 0, 0);
  std::vector<uint32_t> sample = SampleDesktop(1024, 768);
  SaverProcess saver;
  ASSERT_TRUE(saver.Start(SaverSettingsFile{}, {"/s"}));
  const int points[][2] = {{5, 5}, {40, 40}, {512, 300}, {900, 80}, {1000, 700}};
  bool shown = false;
  for (int waited = 0; waited < kLimitMs && !shown && saver.Running(); waited += 10) {
    shown = true;
    for (const auto& p : points)
      shown = shown && server().Pixel(p[0], p[1] + 1) == server().PixelOf(sample[p[1] * 1024 + p[0]]);
    SleepMs(10);
  }
  for (const auto& p : points)
    EXPECT_EQ(server().Pixel(p[0], p[1] + 1), server().PixelOf(sample[p[1] * 1024 + p[0]]))
        << "at (" << p[0] << ", " << p[1] + 1 << ")";
  server().Xdotool({"key", "a"});
  EXPECT_EQ(saver.WaitForExit(kLimitMs), 0);
}

// A hand-edited speed of 8 gives a negative frame interval, which the
// timer takes as about 24 days: the first frame is the only one. What a
// window that covered part of it hid must come back all the same.
TEST_F(FullScreen24Test, ShowsItsFrameAgainWhereAWindowUncoversIt) {
  SaverProcess saver;
  SaverSettingsFile settings;
  settings.speed = 8;
  ASSERT_EQ(StartAndWaitForFirstFrame(&saver, settings), 1);
  Window cover = server().MakeWindow(600, 300, 100, 100, 0xFFFFFF);
  ASSERT_EQ(server().Pixel(650, 350), server().PixelOf(0xFFFFFF));
  XUnmapWindow(server().display(), cover);
  XSync(server().display(), False);
  unsigned long desktop = server().PixelOf(kDesktop);
  bool back = false;
  for (int waited = 0; waited < kLimitMs && !back; waited += 10) {
    back = server().Pixel(650, 350) == desktop;
    SleepMs(10);
  }
  EXPECT_TRUE(back) << "(650, 350) still shows the window that covered it";
  server().Destroy(cover);
  server().Xdotool({"key", "a"});
  EXPECT_EQ(saver.WaitForExit(kLimitMs), 0);
}

// ---- idle

// At speed 0 a frame comes every 1755 ms; in between the process waits in
// the kernel. A busy wait would use about all of the time measured.
TEST_F(FullScreen24Test, UsesNoProcessorBetweenFramesAtSpeedZero) {
  SaverProcess saver;
  SaverSettingsFile settings;
  settings.speed = 0;
  ASSERT_GT(StartAndWaitForFirstFrame(&saver, settings), -100000) << "no first frame";
  long ticks_before = saver.CpuTicks();
  Clock::time_point start = Clock::now();
  SleepMs(4000);
  long ticks = saver.CpuTicks() - ticks_before;
  double elapsed_ticks =
      std::chrono::duration<double>(Clock::now() - start).count() * (double)sysconf(_SC_CLK_TCK);
  EXPECT_LE((double)ticks, elapsed_ticks * 0.02)
      << ticks << " ticks of processor time in " << elapsed_ticks << " ticks";
  server().Xdotool({"key", "a"});
  EXPECT_EQ(saver.WaitForExit(kLimitMs), 0);
}

// The daemon's way of ending a program ends the saver through its own
// close (its windows are gone), and then the process by the signal, as the
// daemon expects of its display programs.
TEST_F(FullScreen24Test, EndsCleanlyOnSigterm) {
  SaverProcess saver;
  ASSERT_GT(StartAndWaitForFirstFrame(&saver, SaverSettingsFile{}), -100000) << "no first frame";
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kLimitMs), -2000 - SIGTERM) << "not ended by SIGTERM";
  EXPECT_TRUE(server().OverrideRedirectWindows().empty());
}

}  // namespace
