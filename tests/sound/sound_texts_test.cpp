// The three sound texts come from a file anyone can edit. Whatever they
// hold, spaces, quotes, shell characters or more than fits, the saver hands
// them to the sound call as file names: a wave file of that name plays, and
// nothing else is ever run.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "common/wave_file.h"
#include "common/saver_run.h"

namespace {

std::string File(const std::string& startup, const std::string& change, const std::string& exit) {
  return "[OPTION]\r\nSPEED=8\r\nCHANGE=0\r\nSOUND_STARTUP=" + startup + "\r\nSOUND_CHANGE=" + change +
         "\r\nSOUND_EXIT=" + exit + "\r\n[LIST]\r\n000=13\r\nLISTNUM=1\r\n";
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class SoundTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quibex-sound-texts-XXXXXX";
    folder_ = mkdtemp(pattern);
    witness_ = folder_ + "/ran";
  }
  void TearDown() override {
    WinapiResetUser();
    WinapiResetKernel();
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string folder_, witness_;
};

}  // namespace

TEST_F(SoundTexts, TextsThatAShellWouldRunAreOnlyNames) {
  const std::string touch = "touch " + witness_;
  const std::string long_text = std::string(300, 'a') + ".wav";
  struct Row {
    std::string text;
    std::string heard;  // what reaches the sound call
  };
  const Row rows[] = {
      {"$(" + touch + ")", "$(" + touch + ")"},
      {"`" + touch + "`", "`" + touch + "`"},
      {"x.wav; " + touch, "x.wav; " + touch},
      {"x.wav | " + touch + " && " + touch, "x.wav | " + touch + " && " + touch},
      {"\"C:\\My Sounds\\a b.wav\" & " + touch, "\"C:\\My Sounds\\a b.wav\" & " + touch},
      {"'" + touch + "'", touch},  // the reader takes off matching quotes
      {long_text, long_text.substr(0, 259)},
  };
  SaverRunOptions options;
  options.play_sounds = true;
  options.look_at = 600;  // the start sound and one change sound
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    SaverLook look = RunSaverOn(File(row.text, row.text, row.text).c_str(), options);
    EXPECT_EQ(look.value, 0);
    EXPECT_EQ(look.sound_texts, (std::vector<std::string>{row.heard, row.heard, row.heard}));
    EXPECT_FALSE(Exists(witness_)) << "a sound text was run";
  }
}

TEST_F(SoundTexts, AWaveFileWithSuchANamePlays) {
  const std::string wave = folder_ + "/$(touch ran); 'q\" `id` a & b.wav";
  WriteToneWave(wave, 500);
  SaverRunOptions options;
  options.play_sounds = true;
  options.look_at = 20;
  SaverLook look = RunSaverOn(File(wave, "NO", "NO").c_str(), options);
  EXPECT_EQ(look.value, 0);
  ASSERT_FALSE(look.sound_texts.empty());
  EXPECT_EQ(look.sound_texts[0], wave);
  EXPECT_GT(look.sound_bytes, 0u) << "the start sound is not playing";
  EXPECT_FALSE(Exists(witness_));
  EXPECT_FALSE(Exists(folder_ + "/ran"));
}
