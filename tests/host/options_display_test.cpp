// The Linux program's options on a real display: they decide the run over
// the settings file and never write it; with no file at all the first run
// plays every effect.
#include <dirent.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "common/file_bytes.h"
#include "common/folder_entries.h"
#include "common/own_display.h"
#include "common/saver_process.h"
#include "x11/x_server.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kLimitMs = 15000;

class OptionsDisplayTest : public OwnDisplayTest<640, 480> {
 protected:
  void SetUp() override { server().PaintRoot(kWhite, 0, 0, 0, 0, kWhite); }

  // The centre and the four corners of the screen.
  bool AllBlack() {
    const int points[][2] = {{320, 240}, {0, 1}, {639, 1}, {0, 479}, {639, 479}};
    for (const auto& p : points)
      if (server().Pixel(p[0], p[1]) != server().PixelOf(0)) return false;
    return true;
  }

  // Whether some pixel of columns 0, 40, ... 600 left the white desktop
  // within `limit_ms`.
  bool SomethingDrawn(SaverProcess* saver, int limit_ms) {
    unsigned long white = server().PixelOf(kWhite);
    for (int waited = 0; waited < limit_ms && saver->Running(); waited += 50) {
      for (int x = 0; x < 640; x += 40)
        for (unsigned long pixel : server().Column(x))
          if (pixel != white) return true;
      SleepMs(50);
    }
    return false;
  }
};

// -effects 13 is Black: the whole screen black, with or without a settings
// file, which names Cragy Vsync; the folder and the file stay as they were.
TEST_F(OptionsDisplayTest, OptionsPlayBlackOverTheFileAndWriteNothing) {
  for (bool absent : {true, false}) {
    SCOPED_TRACE(absent ? "no settings file" : "a settings file playing Cragy Vsync");
    SaverSettingsFile settings;
    settings.absent = absent;
    SaverProcess saver;
    ASSERT_TRUE(saver.Start(settings, {"-root", "-speed", "7", "-effects", "13"}));
    std::string ini = saver.folder() + "/quibex/quibex.ini";
    std::string before = FileBytes(ini);
    bool black = false;
    for (int waited = 0; waited < kLimitMs && !black && saver.Running(); waited += 20) {
      black = AllBlack();
      SleepMs(20);
    }
    EXPECT_TRUE(black) << "the screen never went black";
    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.WaitForExit(kLimitMs), -2000 - SIGTERM);
    EXPECT_EQ(FolderEntries(saver.folder()), std::set<std::string>{"quibex"});
    EXPECT_EQ(FolderEntries(saver.folder() + "/quibex").size(), absent ? 0u : 1u);
    EXPECT_EQ(FileBytes(ini), before);
  }
}

// A first run (no file, no option) plays the defaults with every effect in
// turn, and draws; a file whose playing order was emptied still draws
// nothing, as the settings dialog left it.
TEST_F(OptionsDisplayTest, FirstRunDrawsAndAnEmptiedOrderDoesNot) {
  SaverSettingsFile first;
  first.absent = true;
  SaverProcess saver;
  ASSERT_TRUE(saver.Start(first, {"-root"}));
  EXPECT_TRUE(SomethingDrawn(&saver, kLimitMs)) << "nothing drawn on a first run";
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kLimitMs), -2000 - SIGTERM);
  EXPECT_TRUE(FolderEntries(saver.folder() + "/quibex").empty()) << "a first run wrote a file";

  server().PaintRoot(kWhite, 0, 0, 0, 0, kWhite);
  SaverSettingsFile emptied;
  emptied.playlist = {};
  SaverProcess idle;
  ASSERT_TRUE(idle.Start(emptied, {"-root"}));
  // Six frames at speed 5.
  EXPECT_FALSE(SomethingDrawn(&idle, 3000));
  idle.Signal(SIGTERM);
  EXPECT_EQ(idle.WaitForExit(kLimitMs), -2000 - SIGTERM);
}

// -fps shows XScreenSaver's frame-rate box: white text in the bottom left
// corner over Black's black screen; -no-fps after it takes it away again.
TEST_F(OptionsDisplayTest, FpsDrawsTheFrameRateInTheBottomLeftCorner) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "-fps" : "-fps -no-fps");
    std::vector<std::string> arguments = {"-root", "-fps", "-speed", "7", "-effects", "13"};
    if (!shown) arguments.push_back("-no-fps");
    SaverProcess saver;
    ASSERT_TRUE(saver.Start(SaverSettingsFile{}, arguments));
    unsigned long white = server().PixelOf(kWhite);
    bool black = false, text = false;
    for (int waited = 0; waited < 3000 && !(black && text) && saver.Running(); waited += 20) {
      black = AllBlack();
      text = false;
      for (int x = 10; x < 120 && !text; ++x) {
        std::vector<unsigned long> column = server().Column(x);
        for (int y = 400; y < 470 && !text; ++y) text = column[y] == white;
      }
      SleepMs(20);
    }
    EXPECT_TRUE(black) << "the screen never went black";
    EXPECT_EQ(text, shown) << "white text in the bottom left corner";
    saver.Signal(SIGTERM);
    EXPECT_EQ(saver.WaitForExit(kLimitMs), -2000 - SIGTERM);
  }
}

// -window is the full saver in an ordinary window of -geometry's size and
// place: black inside it with Black, the desktop around it, and no
// override-redirect window over the screen.
TEST_F(OptionsDisplayTest, WindowRunsTheSaverInAnOrdinaryWindow) {
  SaverProcess saver;
  ASSERT_TRUE(saver.Start(SaverSettingsFile{}, {"-window", "-geometry", "200x150+50+60",
                                                "-speed", "7", "-effects", "13"}));
  unsigned long white = server().PixelOf(kWhite), black = server().PixelOf(0);
  bool inside = false;
  for (int waited = 0; waited < kLimitMs && !inside && saver.Running(); waited += 20) {
    inside = server().Pixel(60, 70) == black && server().Pixel(240, 200) == black;
    SleepMs(20);
  }
  EXPECT_TRUE(inside) << "the window never went black";
  EXPECT_EQ(server().Pixel(40, 70), white) << "left of the window";
  EXPECT_EQ(server().Pixel(260, 200), white) << "right of the window";
  EXPECT_EQ(server().Pixel(60, 220), white) << "below the window";
  EXPECT_TRUE(server().OverrideRedirectWindows().empty());
  EXPECT_EQ(server().Xdotool({"search", "--name", "^Quibex$"}), 0) << "no window titled Quibex";
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kLimitMs), -2000 - SIGTERM);
}

}  // namespace
