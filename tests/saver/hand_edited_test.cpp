// A settings file edited by hand can hold any number for SPEED, DYNAMIC and
// CHANGE. The saver plays a dynamic beyond 0 to 7 at the nearest end, and
// hands the timers the intervals that the platform's 32-bit arithmetic
// makes of the others: a negative interval never fires, one below the
// platform's minimum runs at the minimum.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "common/picture.h"
#include "common/saver_run.h"

namespace {

std::string File(const std::string& speed, const std::string& dynamic, const std::string& change,
                 int effect) {
  return "[OPTION]\r\nSPEED=" + speed + "\r\nDYNAMIC=" + dynamic + "\r\nCHANGE=" + change +
         "\r\n[LIST]\r\n000=" + std::to_string(effect) + "\r\nLISTNUM=1\r\n";
}

// "" when the two screens agree, else where they first differ.
std::string FirstDifference(const SaverLook& a, const SaverLook& b, int width) {
  if (a.screen.size() != b.screen.size() || a.screen.empty()) return "no screen to compare";
  const int height = (int)(a.screen.size() / width);
  auto at = [width](const SaverLook& look) {
    return [&look, width](int x, int y) { return look.screen[(size_t)y * width + x]; };
  };
  const std::string where = ::FirstDifference(width, height, at(a), at(b));
  return where.empty() ? "" : where + " at the end of the range";
}

class HandEdited : public ::testing::Test {
 protected:
  void TearDown() override {
    WinapiResetUser();
    WinapiResetKernel();
  }
};

}  // namespace

TEST_F(HandEdited, DynamicBeyondItsRangePlaysAtTheNearestEnd) {
  struct Row {
    const char* dynamic;
    const char* end;
  };
  const Row rows[] = {{"8", "7"}, {"2147483647", "7"}, {"-1", "0"}, {"-2147483648", "0"}};
  SaverRunOptions options;
  options.look_at = 305;  // 31 frames
  for (int effect = 0; effect < kEffectCount; ++effect) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(EffectNames[effect]) + ", DYNAMIC=" + row.dynamic);
      SaverLook hand = RunSaverOn(File("7", row.dynamic, "15", effect).c_str(), options);
      SaverLook end = RunSaverOn(File("7", row.end, "15", effect).c_str(), options);
      ASSERT_EQ(hand.value, 0);
      EXPECT_EQ(hand.frame_count, 31);
      EXPECT_EQ(hand.dynamic, std::stoi(row.end));
      EXPECT_EQ(FirstDifference(hand, end, options.screen_width), "");
    }
  }
}

TEST_F(HandEdited, FrameTimerTakesTheIntervalAsThePlatformDoes) {
  struct Row {
    const char* speed;
    int frames;  // in 9995 ms, the first paint included
    const char* why;
  };
  const Row rows[] = {
      {"7", 1000, "5 ms is raised to the platform's 10"},
      {"8", 1, "-245 ms never fires"},
      {"100", 1, "-23245 ms never fires"},
      {"-1", 5, "2005 ms"},
      {"2147483647", 5, "wraps to 2005 ms"},
      {"-2147483648", 6, "wraps to 1755 ms"},
      {"17179870", 7, "wraps to 1551 ms"},
  };
  SaverRunOptions options;
  options.look_at = 9995;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("SPEED=") + row.speed + ": " + row.why);
    SaverLook look = RunSaverOn(File(row.speed, "0", "15", kBlack).c_str(), options);
    ASSERT_EQ(look.value, 0);
    EXPECT_EQ(look.frame_count, row.frames);
  }
}

TEST_F(HandEdited, SwitchTimerTakesTheIntervalAsThePlatformDoes) {
  struct Row {
    const char* change;
    DWORD look_at;
    std::vector<DWORD> switches;
    const char* why;
  };
  const Row rows[] = {
      {"-1", 130000, {}, "-3500 ms never fires"},
      {"2147483647", 130000, {}, "wraps to -3500 ms, which never fires"},
      {"16", 130000, {64500, 129000}, "64500 ms"},
      {"-2147483648", 2100, {500, 1000, 1500, 2000}, "wraps to 500 ms"},
      {"1073742", 2500, {1204, 2408}, "wraps to 1204 ms"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string("CHANGE=") + row.change + ": " + row.why);
    SaverRunOptions options;
    options.look_at = row.look_at;
    SaverLook look = RunSaverOn(File("8", "0", row.change, kBlack).c_str(), options);
    ASSERT_EQ(look.value, 0);
    EXPECT_EQ(look.change_sounds, row.switches);
  }
}
