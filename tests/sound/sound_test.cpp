// PlaySoundA on SDL's dummy audio driver: the waiting form returns after the
// sound has gone to the device, the other at once; a new sound or NULL stops
// the one that plays; a text that names no wave file is silent; the text is
// a file name and nothing else.
#include <gtest/gtest.h>
#include <windows.h>
#include <winapi_ext_sound.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/wave_file.h"

namespace {

const DWORD kWait = 0x82;   // the program's "return when it has ended"
// Differs from kWait in the lowest bit alone, which is SND_ASYNC. In decimal the two are 131 and
// 130, as the observer's texts below show them.
const DWORD kAsync = 0x83;  // the program's "return at once"

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class Sound : public ::testing::Test {
 protected:
  // The final 0 keeps a driver already set in the environment. This runs before the suite's first
  // test, so the choice stands before a sound is played.
  static void SetUpTestSuite() { setenv("SDL_AUDIODRIVER", "dummy", 0); }

  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the folder's real name over
    // the X's.
    char name[] = "/tmp/quibex-sound-XXXXXX";
    folder_ = mkdtemp(name);
    short_wave_ = folder_ + "/short.wav";
    long_wave_ = folder_ + "/long.wav";
    Put(short_wave_, ToneWave(300, &short_bytes_));
    // Ten times the length asked for the short wave, so that the count of pending bytes can tell
    // which of the two is queued.
    Put(long_wave_, ToneWave(3000, &long_bytes_));
  }

  void TearDown() override {
    // Sound, record and observer belong to the process and not to the fixture, so they are reset
    // here or they would reach the next test. The sound stops before its file is removed.
    PlaySoundA(nullptr, nullptr, 0);
    WinapiSoundStopRecording();
    WinapiSoundSetObserver(nullptr);
    RemoveTree(folder_);
  }

  // Goes depth first, because rmdir takes only an empty folder. lstat does not follow links, so a
  // link is removed itself and what it points to stays.
  static void RemoveTree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
      if (DIR* dir = opendir(path.c_str())) {
        while (dirent* entry = readdir(dir)) {
          std::string name = entry->d_name;
          if (name != "." && name != "..") RemoveTree(path + "/" + name);
        }
        closedir(dir);
      }
      rmdir(path.c_str());
    } else {
      unlink(path.c_str());
    }
  }

  std::string folder_, short_wave_, long_wave_;
  uint32_t short_bytes_ = 0, long_bytes_ = 0;
};

}  // namespace

TEST_F(Sound, TheWaitingFormReturnsOnlyWhenTheSoundHasGoneToTheDevice) {
  ASSERT_TRUE(PlaySoundA(short_wave_.c_str(), nullptr, kWait));
  EXPECT_EQ(WinapiSoundPendingBytes(), 0u);
}

TEST_F(Sound, TheOtherFormReturnsWhileTheSoundPlays) {
  ASSERT_TRUE(PlaySoundA(long_wave_.c_str(), nullptr, kAsync));
  // Read once and kept, because the count falls while the sound plays and two reads could differ.
  DWORD pending = WinapiSoundPendingBytes();
  EXPECT_GT(pending, 0u);
  EXPECT_LE(pending, long_bytes_);
}

TEST_F(Sound, ANewSoundStopsTheOneThatPlays) {
  ASSERT_TRUE(PlaySoundA(long_wave_.c_str(), nullptr, kAsync));
  ASSERT_TRUE(PlaySoundA(short_wave_.c_str(), nullptr, kAsync));
  DWORD pending = WinapiSoundPendingBytes();
  EXPECT_GT(pending, 0u);
  EXPECT_LE(pending, short_bytes_) << "the long sound is still queued";
}

TEST_F(Sound, NullStopsTheSound) {
  ASSERT_TRUE(PlaySoundA(long_wave_.c_str(), nullptr, kAsync));
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  EXPECT_EQ(WinapiSoundPendingBytes(), 0u);
}

TEST_F(Sound, ATextThatNamesNoWaveFileIsSilent) {
  std::string text_file = folder_ + "/notes.wav";
  // Begins with the RIFF mark but is no wave file, so a look at the first four bytes is not enough
  // to accept it.
  Put(text_file, "RIFF? no, just text\n");
  std::string fifo = folder_ + "/fifo.wav";
  // Opening a FIFO for reading blocks until a writer comes, and none comes here: a call that
  // opened it in the plain way would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string texts[] = {"NO", "", folder_ + "/missing.wav", folder_, text_file, fifo};
  for (const std::string& text : texts) {
    for (DWORD flags : {kWait, kAsync}) {
      // A long sound plays first, so the empty queue below shows both that the bad text played
      // nothing and that it still stopped the old sound.
      ASSERT_TRUE(PlaySoundA(long_wave_.c_str(), nullptr, kAsync));
      EXPECT_FALSE(PlaySoundA(text.c_str(), nullptr, flags)) << "\"" << text << "\"";
      EXPECT_EQ(WinapiSoundPendingBytes(), 0u) << "\"" << text << "\" left a sound playing";
    }
  }
}

// Each text would do something if a shell saw it; it is only ever a name.
TEST_F(Sound, TheTextIsOnlyAFileName) {
  // The file that the touch commands would create; its absence shows that no shell ran them.
  std::string witness = folder_ + "/pwned";
  const std::string texts[] = {
      "$(touch " + witness + ")",
      "`touch " + witness + "`",
      "x.wav; touch " + witness,
      "x.wav && touch " + witness + " ; rm -rf " + folder_,
      "'\"quoted\" name' | touch " + witness,
      std::string(300, 'a') + ".wav",
  };
  for (const std::string& text : texts) {
    EXPECT_FALSE(PlaySoundA(text.c_str(), nullptr, kWait)) << text;
    EXPECT_FALSE(Exists(witness)) << text;
  }
  // Names like those, as real files, play.
  std::string odd_name = folder_ + "/$(touch pwned); rm -rf x 'q\" `id`.wav";
  Put(odd_name, ToneWave(200));
  EXPECT_TRUE(PlaySoundA(odd_name.c_str(), nullptr, kAsync));
  EXPECT_GT(WinapiSoundPendingBytes(), 0u);
  std::string deep = folder_;
  // Three folder names of 100 characters each stay within the limit for one name, yet the whole
  // path passes 300, more than the 260 of MAX_PATH.
  for (int i = 0; i < 3; ++i) {
    deep += "/" + std::string(100, (char)('b' + i));
    mkdir(deep.c_str(), 0700);
  }
  deep += "/sound.wav";
  ASSERT_GT(deep.size(), 300u);
  Put(deep, ToneWave(200));
  EXPECT_TRUE(PlaySoundA(deep.c_str(), nullptr, kAsync));
  EXPECT_GT(WinapiSoundPendingBytes(), 0u);
  EXPECT_FALSE(Exists(witness));
  // The name in odd_name is relative, so a shell would have made this file in the current folder
  // and not beside the witness.
  EXPECT_FALSE(Exists("pwned"));
}

namespace {
// The observer is a plain function with no object to write to, so its texts are gathered in a
// global that the test clears first.
std::vector<std::string> g_observed;
void Observe(const char* text, DWORD flags) {
  g_observed.push_back((text ? text : "(null)") + std::string(" ") + std::to_string(flags));
}
}  // namespace

TEST_F(Sound, TheRecordCanStandInForPlayback) {
  g_observed.clear();
  WinapiSoundSetObserver(Observe);
  // FALSE records calls in place of playing them, and TRUE further down does both.
  WinapiSoundRecord(FALSE);
  EXPECT_TRUE(PlaySoundA(long_wave_.c_str(), nullptr, kAsync));
  EXPECT_EQ(WinapiSoundPendingBytes(), 0u) << "the record was to replace playback";
  // The same text fails when it is really played; here the call succeeds because it is just
  // recorded.
  EXPECT_TRUE(PlaySoundA("NO", nullptr, kWait));
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  ASSERT_EQ(WinapiSoundCallCount(), 3);
  EXPECT_EQ(std::string(WinapiSoundCallText(0)), long_wave_);
  EXPECT_EQ(WinapiSoundCallFlags(0), kAsync);
  EXPECT_EQ(std::string(WinapiSoundCallText(1)), "NO");
  EXPECT_EQ(WinapiSoundCallFlags(1), kWait);
  EXPECT_EQ(WinapiSoundCallText(2), nullptr);
  // An index past the end gives the same NULL and 0 as the recorded stop call at index 2, so only
  // the count tells them apart.
  EXPECT_EQ(WinapiSoundCallText(3), nullptr);
  EXPECT_EQ(WinapiSoundCallFlags(3), 0u);
  EXPECT_EQ(g_observed, (std::vector<std::string>{long_wave_ + " 131", "NO 130", "(null) 0"}));

  // Recording while playing; a new record starts empty.
  WinapiSoundRecord(TRUE);
  EXPECT_EQ(WinapiSoundCallCount(), 0);
  EXPECT_TRUE(PlaySoundA(long_wave_.c_str(), nullptr, kAsync));
  EXPECT_GT(WinapiSoundPendingBytes(), 0u);
  EXPECT_EQ(WinapiSoundCallCount(), 1);

  // Stopped, calls are no longer recorded; the record stays readable.
  WinapiSoundStopRecording();
  PlaySoundA(nullptr, nullptr, 0);
  EXPECT_EQ(WinapiSoundCallCount(), 1);
}
