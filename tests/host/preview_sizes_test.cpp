// The Display control panel's preview window can be any size: from none at
// all, where the drawing area is empty, to larger than the screen, to
// larger than any window can be made. Every effect runs in each, or the
// preview fails to start with 1, saying it had not the memory; nothing
// ends the program.
#include <gtest/gtest.h>

#include <string>

#include "common/saver_run.h"

TEST(PreviewSizes, EveryEffectRunsInAHostWindowOfAnySize) {
  struct Row {
    int width, height;
    int value;  // 0: ran and closed; 1: no window could be made
  };
  const Row rows[] = {{0, 0, 0},    {1, 1, 0},       {2, 2, 0},          {0, 30, 0},
                      {97, 61, 0},  {300, 200, 0},   {100000, 100000, 1}};
  for (const Row& row : rows) {
    for (int effect = 0; effect < kEffectCount; ++effect) {
      SCOPED_TRACE(std::string(EffectNames[effect]) + " in " + std::to_string(row.width) + " x " +
                   std::to_string(row.height));
      std::string file = "[OPTION]\r\nSPEED=7\r\nDYNAMIC=7\r\nCHANGE=15\r\n[LIST]\r\n000=" +
                         std::to_string(effect) + "\r\nLISTNUM=1\r\n";
      SaverRunOptions options;
      options.preview = true;
      options.host_width = row.width;
      options.host_height = row.height;
      options.look_at = 305;
      SaverLook look = RunSaverOn(file.c_str(), options);
      EXPECT_EQ(look.value, row.value);
      if (row.value == 0) {
        EXPECT_EQ(look.preview, 1);
      }
    }
  }
  WinapiResetUser();
  WinapiResetKernel();
}
