// XScreenSaver's image preferences: how ~/.xscreensaver is read, which
// source a run chooses, how an image is fitted to the screen, and, on a
// real X server, that a saver told not to grab the desktop never shows it
// and one told to choose images shows one from the folder.
#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <vector>

#include "backend/image_desktop.h"
#include "common/own_display.h"
#include "common/saver_process.h"
#include "host/xscreensaver_images.h"
#include "x11/x_server.h"

namespace {

TEST(ImagePreferencesTest, ReadsXScreenSaversFileWithItsDefaults) {
  ImagePreferences none = ReadImagePreferences("");
  EXPECT_TRUE(none.grab_desktop);
  EXPECT_FALSE(none.grab_video || none.random_images);

  ImagePreferences read = ReadImagePreferences(
      "# written by xscreensaver-settings\n"
      "mode:\t\trandom\n"
      "grabDesktopImages:   False\n"
      "grabVideoFrames: YES\n"
      "chooseRandomImages:  on \n"
      "imageDirectory:\t~/My Pictures\\\n"
      "/holiday\n"
      "programs:\t\t\\\n  quibex -root \\n\\\n");
  EXPECT_FALSE(read.grab_desktop);
  EXPECT_TRUE(read.grab_video);
  EXPECT_TRUE(read.random_images);
  EXPECT_EQ(read.image_directory, "~/My Pictures/holiday");

  // A value that is no boolean is false; comments and other keys count for
  // nothing.
  ImagePreferences odd = ReadImagePreferences(
      "grabDesktopImages: maybe\n! chooseRandomImages: True\n;grabVideoFrames: True\n"
      "GrabVideoFrames: True\n");
  EXPECT_FALSE(odd.grab_desktop || odd.random_images || odd.grab_video);
}

// Numbers from a list, in turn.
std::vector<int> g_numbers;
size_t g_next;
int Scripted() { return g_numbers[g_next++ % g_numbers.size()]; }

TEST(ImagePreferencesTest, ChoosesASourceAsXScreenSaversGrabberDoes) {
  auto prefs = [](bool desk, bool video, bool images, const char* dir) {
    ImagePreferences p;
    p.grab_desktop = desk;
    p.grab_video = video;
    p.random_images = images;
    p.image_directory = dir;
    return p;
  };
  const struct {
    ImagePreferences preferences;
    std::vector<int> numbers;
    DesktopChoice expected;
  } cases[] = {
      {prefs(false, false, false, "/img"), {5}, kChooseSample},
      {prefs(false, false, true, ""), {5}, kChooseSample},  // no folder: no images
      {prefs(true, false, false, ""), {50, 99, 9}, kChooseDesktop},
      {prefs(true, false, true, "/img"), {9}, kChooseDesktop},
      {prefs(true, false, true, "/img"), {10}, kChooseImage},
      {prefs(true, true, true, "/img"), {54}, kChooseVideo},
      {prefs(true, true, true, "/img"), {55}, kChooseImage},
      {prefs(false, true, false, ""), {70, 20}, kChooseVideo},
  };
  for (const auto& c : cases) {
    g_numbers = c.numbers;
    g_next = 0;
    EXPECT_EQ(ChooseDesktopSource(c.preferences, Scripted), c.expected)
        << "numbers from " << c.numbers[0];
  }
}

TEST(ImagePreferencesTest, FitsAnImageToTheScreenKeepingItsProportions) {
  const struct {
    int src_w, src_h, dest_w, dest_h;
    winapi::ImagePlacement expected;
  } cases[] = {
      {600, 600, 1024, 768, {768, 768, 0, 0, 128, 0}},      // up, centred across
      {2048, 768, 1024, 768, {1024, 384, 0, 0, 0, 192}},    // down, centred down
      {1024, 500, 1024, 768, {1024, 500, 0, 0, 0, 134}},    // one side exact: as it is
      {100, 100, 1200, 200, {1200, 1200, 0, 500, 0, 0}},    // very wide: a middle slice
  };
  for (const auto& c : cases) {
    winapi::ImagePlacement p = winapi::FitImage(c.src_w, c.src_h, c.dest_w, c.dest_h);
    const winapi::ImagePlacement& e = c.expected;
    EXPECT_TRUE(p.width == e.width && p.height == e.height && p.from_x == e.from_x &&
                p.from_y == e.from_y && p.to_x == e.to_x && p.to_y == e.to_y)
        << c.src_w << "x" << c.src_h << " on " << c.dest_w << "x" << c.dest_h << ": " << p.width
        << "x" << p.height << " from " << p.from_x << "," << p.from_y << " to " << p.to_x << ","
        << p.to_y;
  }
}

constexpr uint32_t kDesktop = 0xC06000;  // no colour of the sample desktop
constexpr uint32_t kImage = 0x00C000;
constexpr int kLimitMs = 15000;

class ImagePreferencesDisplayTest : public OwnDisplayTest<1024, 768> {
 protected:
  void SetUp() override { server().PaintRoot(kDesktop, 0, 0, 0, 0, kDesktop); }

  // Virus alone at speed 0: its first frames show the desktop's picture.
  static bool WriteVirusSettings(SaverProcess* saver) {
    SaverSettingsFile settings;
    settings.speed = 0;
    settings.playlist = {0};
    return saver->WriteSettings(settings);
  }
  static void ExpectSigtermEnds(SaverProcess* saver) {
    saver->Signal(SIGTERM);
    EXPECT_EQ(saver->WaitForExit(kLimitMs), -2000 - SIGTERM) << "SIGTERM ends it by that signal";
  }
};

// Among the four corners' insides and the middle, how many show `colour`.
int PointsOf(XServer& server, unsigned long colour) {
  const int points[][2] = {{100, 100}, {924, 100}, {100, 668}, {924, 668}, {512, 384}};
  int seen = 0;
  for (const auto& p : points) seen += server.Pixel(p[0], p[1]) == colour;
  return seen;
}

TEST_F(ImagePreferencesDisplayTest, WithoutDesktopGrabbingTheDesktopNeverShows) {
  SaverProcess saver;
  ASSERT_TRUE(WriteVirusSettings(&saver));
  std::ofstream(saver.folder() + "/.xscreensaver") << "grabDesktopImages:\tFalse\n";
  ASSERT_TRUE(saver.Launch({"", "/s"}, {"QUIBEX_BACKEND=x11"}, false));
  unsigned long desktop = server().PixelOf(kDesktop);
  bool drawn = false;
  int most = 0;
  for (int waited = 0; waited < 3000 && saver.Running(); waited += 10) {
    int points = PointsOf(server(), desktop);
    drawn = drawn || (!server().OverrideRedirectWindows().empty() && points == 0);
    if (drawn) most = std::max(most, points);
    SleepMs(10);
  }
  EXPECT_TRUE(drawn) << "the saver never covered the desktop";
  EXPECT_EQ(most, 0) << "the desktop's colour showed through the saver";
  ExpectSigtermEnds(&saver);
}

// Under the daemon the desktop would come from its screenshot: that is not
// read either.
TEST_F(ImagePreferencesDisplayTest, WithoutDesktopGrabbingTheDaemonsScreenshotIsNotRead) {
  constexpr uint32_t kShot = 0x00C000;
  Window host = server().MakeWindow(0, 0, 1024, 768, 0x000000);
  server().SetScreenshot(host, kShot);
  SaverProcess saver;
  ASSERT_TRUE(WriteVirusSettings(&saver));
  std::ofstream(saver.folder() + "/.xscreensaver") << "grabDesktopImages: no\n";
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", (unsigned long)host);
  ASSERT_TRUE(saver.Launch({"", "-root"}, {"QUIBEX_BACKEND=x11", std::string("XSCREENSAVER_WINDOW=") + id},
                           false));
  unsigned long shot = server().PixelOf(kShot), black = server().PixelOf(0);
  bool drawn = false;
  int most = 0;
  for (int waited = 0; waited < 3000 && saver.Running(); waited += 10) {
    int points = PointsOf(server(), shot);
    drawn = drawn || server().Pixel(512, 384) != black;
    most = std::max(most, points);
    SleepMs(10);
  }
  EXPECT_TRUE(drawn) << "the saver never drew in the daemon's window";
  EXPECT_EQ(most, 0) << "the screenshot's colour showed";
  ExpectSigtermEnds(&saver);
  server().Destroy(host);
}

TEST_F(ImagePreferencesDisplayTest, WithRandomImagesTheDesktopIsAnImageFromTheFolder) {
  SaverProcess saver;
  ASSERT_TRUE(WriteVirusSettings(&saver));
  // XScreenSaver's chooser passes over images smaller than 500 x 500.
  const std::string folder = saver.folder() + "/pictures";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const int side = 600;
  std::vector<png_byte> rgb((size_t)side * side * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i + 1] = 0xC0;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = image.height = side;
  image.format = PNG_FORMAT_RGB;
  ASSERT_TRUE(png_image_write_to_file(&image, (folder + "/green.png").c_str(), 0, rgb.data(), 0,
                                      nullptr));
  std::ofstream(saver.folder() + "/.xscreensaver")
      << "grabDesktopImages: False\nchooseRandomImages: True\nimageDirectory: ~/pictures\n";
  ASSERT_TRUE(saver.Launch({"", "/s"}, {"QUIBEX_BACKEND=x11"}, false));
  unsigned long green = server().PixelOf(kImage), black = server().PixelOf(0);
  bool seen = false;
  for (int waited = 0; waited < kLimitMs && !seen && saver.Running(); waited += 10) {
    // The square image, scaled to the screen's height, in its middle.
    seen = server().Pixel(512, 384) == green && server().Pixel(200, 384) == green &&
           server().Pixel(60, 384) == black;
    SleepMs(10);
  }
  EXPECT_TRUE(seen) << "no frame of the folder's image, fitted to the screen";
  ExpectSigtermEnds(&saver);
}

}  // namespace
