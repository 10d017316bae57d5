// The saver inside windows that another program made: the preview's /p,
// XScreenSaver's -window-id, -root and XSCREENSAVER_WINDOW, the daemon's
// screenshot as the desktop, and the ends that such a window's owner
// brings: destroying it, or SIGTERM.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "common/own_display.h"
#include "common/saver_process.h"
#include "x11/x_server.h"

namespace {

constexpr uint32_t kDesktop = 0x3A6EA5;
constexpr uint32_t kHost = 0xFF00FF;  // the other program's window
constexpr int kX = 300, kY = 200, kW = 400, kH = 300;
constexpr int kLimitMs = 15000;

std::string Decimal(Window w) { return std::to_string((unsigned long)w); }
std::string Hex(Window w) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", (unsigned long)w);
  return text;
}

class ForeignWindowTest : public OwnDisplayTest<1024, 768> {
 protected:
  void SetUp() override { server().PaintRoot(kDesktop, 0, 0, 0, 0, kDesktop); }

  // Waits until some pixel of the window's area is no longer its own fill.
  bool WaitForDrawingIn(SaverProcess* saver, int x, int y, int w, unsigned long fill) {
    for (int waited = 0; waited < kLimitMs && saver->Running(); waited += 10) {
      for (int i = 0; i < w; i += 7)
        if (server().Pixel(x + i, y) != fill) return true;
      SleepMs(10);
    }
    return false;
  }

  // Nothing outside the window changed: its neighbours keep the desktop.
  void ExpectOutsideUntouched(int x, int y, int w, int h) {
    unsigned long desktop = server().PixelOf(kDesktop);
    const int points[][2] = {{x - 1, y}, {x, y - 1}, {x + w, y + h - 1}, {x + w - 1, y + h},
                             {x - 1, y + h}, {x + w, y - 1}};
    for (const auto& p : points)
      EXPECT_EQ(server().Pixel(p[0], p[1]), desktop) << "at (" << p[0] << ", " << p[1] << ")";
  }
};

TEST_F(ForeignWindowTest, PreviewDrawsInsideTheWindowAndDiesWithIt) {
  Window host = server().MakeWindow(kX, kY, kW, kH, kHost);
  SaverProcess saver;
  ASSERT_TRUE(saver.Start(SaverSettingsFile{}, {"/p", Decimal(host)}));
  // Row 0 of every frame: black above the picture, or the effect's name.
  EXPECT_TRUE(WaitForDrawingIn(&saver, kX, kY, kW, server().PixelOf(kHost)));
  ExpectOutsideUntouched(kX, kY, kW, kH);
  server().Destroy(host);
  EXPECT_EQ(saver.WaitForExit(kLimitMs), 0);
}

// The Linux program says which window it did not find, as a refused
// argument (the .scr ends with -1 and says nothing).
TEST_F(ForeignWindowTest, PreviewOfANumberThatIsNoWindowFails) {
  SaverProcess saver;
  ASSERT_TRUE(saver.Start(SaverSettingsFile{}, {"/p", "12345"}));
  EXPECT_EQ(saver.WaitForExit(kLimitMs), 2);
}

// Every way XScreenSaver names a window; SIGTERM closes the saver's
// windows and the process then ends by the signal.
struct NamedWindowCase {
  const char* name;
  std::vector<std::string> arguments;  // "ID" stands for the window's number
  bool hex;
  bool in_variable;  // the number goes in XSCREENSAVER_WINDOW
};

class NamedWindowTest : public ForeignWindowTest,
                        public ::testing::WithParamInterface<NamedWindowCase> {};

TEST_P(NamedWindowTest, DrawsInsideItsSizeAndEndsOnSigterm) {
  const NamedWindowCase& c = GetParam();
  Window host = server().MakeWindow(kX, kY, kW, kH, kHost);
  std::string id = c.hex ? Hex(host) : Decimal(host);
  std::vector<std::string> arguments;
  for (const std::string& a : c.arguments) arguments.push_back(a == "ID" ? id : a);
  std::vector<std::pair<std::string, std::string>> env;
  if (c.in_variable) env.push_back({"XSCREENSAVER_WINDOW", id});
  SaverProcess saver;
  ASSERT_TRUE(saver.Start(SaverSettingsFile{}, arguments, env));
  EXPECT_TRUE(WaitForDrawingIn(&saver, kX, kY, kW, server().PixelOf(kHost)));
  ExpectOutsideUntouched(kX, kY, kW, kH);
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kLimitMs), -2000 - SIGTERM) << "not ended by SIGTERM";
  server().Destroy(host);
}

INSTANTIATE_TEST_SUITE_P(
    Conventions, NamedWindowTest,
    ::testing::Values(NamedWindowCase{"WindowIdHex", {"-window-id", "ID"}, true, false},
                      NamedWindowCase{"WindowIdDecimal", {"--window-id", "ID"}, false, false},
                      NamedWindowCase{"RootWithVariable", {"-root"}, true, true},
                      NamedWindowCase{"VariableAlone", {}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The daemon blanks the screen before the saver starts; the desktop is in
// the screenshot it left on its window, and the frame shows that desktop.
TEST_F(ForeignWindowTest, TakesTheDesktopFromTheDaemonsScreenshot) {
  constexpr uint32_t kShot = 0x00C000;
  Window host = server().MakeWindow(kX, kY, kW, kH, kHost);
  server().SetScreenshot(host, kShot);
  SaverProcess saver;
  ASSERT_TRUE(saver.Start(SaverSettingsFile{}, {"-window-id", Hex(host)}));
  unsigned long shot = server().PixelOf(kShot);
  bool seen = false;
  for (int waited = 0; waited < kLimitMs && !seen && saver.Running(); waited += 10) {
    seen = server().Pixel(kX + 300, kY + 200) == shot;
    SleepMs(10);
  }
  EXPECT_TRUE(seen) << "the frame at (" << kX + 300 << ", " << kY + 200
                    << ") never showed the screenshot's colour";
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kLimitMs), -2000 - SIGTERM) << "not ended by SIGTERM";
  server().Destroy(host);
}

// XScreenSaver's settings pane is larger than the platform's preview: the
// whole screen, shrunk to the pane's size, fills it under the effect's
// name. The screen holds the pane itself, at a third of its place.
TEST_F(ForeignWindowTest, PreviewLargerThanTheMiniatureIsFilledByTheScreen) {
  Window host = server().MakeWindow(kX, kY, 320, 240, kHost);
  SaverSettingsFile settings;
  settings.speed = 0;
  settings.playlist = {0};  // Virus: the first frame shows the captured desktop
  SaverProcess saver;
  ASSERT_TRUE(saver.Start(settings, {}, {{"XSCREENSAVER_WINDOW", Hex(host)}}));
  unsigned long desktop = server().PixelOf(kDesktop), pane = server().PixelOf(kHost);
  unsigned long white = server().PixelOf(0xFFFFFF);
  bool filled = false, named = false;
  for (int waited = 0; waited < kLimitMs && !(filled && named) && saver.Running(); waited += 10) {
    // (300, 220) shows the screen's (960, 704), (150, 100) its (480, 320).
    filled = server().Pixel(kX + 300, kY + 220) == desktop &&
             server().Pixel(kX + 150, kY + 100) == pane;
    named = false;
    for (int x = 0; x < 40 && !named; ++x)
      for (int y = 0; y < 14 && !named; ++y) named = server().Pixel(kX + x, kY + y) == white;
    SleepMs(10);
  }
  EXPECT_TRUE(filled) << "the shrunk screen does not fill the 320 x 240 pane";
  EXPECT_TRUE(named) << "no effect's name at the pane's top left";
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kLimitMs), -2000 - SIGTERM) << "not ended by SIGTERM";
  server().Destroy(host);
}

// xscreensaver-settings leaves a screenshot of the whole screen on its pane
// (the daemon, one of its window's size): it is the screen from its origin,
// so the whole of it, shrunk, fills the pane up to its left and top edges.
TEST_F(ForeignWindowTest, PaneWithAWholeScreenScreenshotShowsTheWholeScreen) {
  constexpr uint32_t kShot = 0x00C000;
  Window host = server().MakeWindow(kX, kY, 320, 240, kHost);
  server().SetScreenshot(host, kShot);
  SaverSettingsFile settings;
  settings.speed = 0;
  settings.playlist = {0};
  SaverProcess saver;
  ASSERT_TRUE(saver.Start(settings, {}, {{"XSCREENSAVER_WINDOW", Hex(host)}}));
  unsigned long shot = server().PixelOf(kShot);
  bool filled = false;
  for (int waited = 0; waited < kLimitMs && !filled && saver.Running(); waited += 10) {
    // Below the effect's name; a screenshot placed at the pane's own place
    // would leave the left 300 / 1024 and the top 200 / 768 of it black.
    filled = server().Pixel(kX + 2, kY + 30) == shot && server().Pixel(kX + 300, kY + 2) == shot;
    SleepMs(10);
  }
  EXPECT_TRUE(filled) << "the pane's left or top edge does not show the screenshot";
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kLimitMs), -2000 - SIGTERM) << "not ended by SIGTERM";
  server().Destroy(host);
}

// The daemon's own window covers the screen: the saver runs at full size
// inside it, the picture one row down in the first frame.
TEST_F(ForeignWindowTest, RunsFullSizeInAWindowThatCoversTheScreen) {
  Window host = server().MakeWindow(0, 0, 1024, 768, kHost);
  server().SetScreenshot(host, kDesktop);
  SaverProcess saver;
  ASSERT_TRUE(saver.Start(SaverSettingsFile{}, {"-root"}, {{"XSCREENSAVER_WINDOW", Hex(host)}}));
  unsigned long black = server().PixelOf(0), desktop = server().PixelOf(kDesktop);
  bool seen = false;
  for (int waited = 0; waited < kLimitMs && !seen && saver.Running(); waited += 10) {
    seen = server().Pixel(500, 0) == black && server().Pixel(500, 767) == desktop;
    SleepMs(10);
  }
  EXPECT_TRUE(seen) << "no full-size frame of the desktop in the daemon's window";
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kLimitMs), -2000 - SIGTERM) << "not ended by SIGTERM";
  server().Destroy(host);
}

// Without a daemon, -root draws on the desktop itself; at the end the
// desktop's own background comes back.
TEST_F(ForeignWindowTest, RootDrawsOnTheDesktopAndGivesItBack) {
  SaverProcess saver;
  ASSERT_TRUE(saver.Start(SaverSettingsFile{}, {"-root"}));
  unsigned long black = server().PixelOf(0), desktop = server().PixelOf(kDesktop);
  bool seen = false;
  for (int waited = 0; waited < kLimitMs && !seen && saver.Running(); waited += 10) {
    seen = server().Pixel(500, 0) == black;
    SleepMs(10);
  }
  EXPECT_TRUE(seen) << "no frame on the root window";
  EXPECT_TRUE(server().OverrideRedirectWindows().empty());
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kLimitMs), -2000 - SIGTERM) << "not ended by SIGTERM";
  EXPECT_EQ(server().Pixel(500, 0), desktop) << "at (500, 0) after the end";
}

}  // namespace
