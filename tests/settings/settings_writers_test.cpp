// The settings file under a dialog whose save is killed at random points,
// and under the saver reading it while the dialog saves. Every call of the
// save replaces the file whole, so what is left, or what the saver reads,
// holds every key with its old or its new value: no line is cut, no key is
// lost, and the values the save had not reached yet are still there.
#include <gtest/gtest.h>
#include <windows.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "config/settings.h"
#include "saver/saver.h"

namespace {

struct Version {
  int speed, dynamic, change;
  const char* sounds[3];
  std::vector<const char*> rows;
  std::vector<int32_t> entries;  // the rows' effect ids
};

// The two differ in every key, and neither holds a default, so a lost key
// shows. The old list is the longer: its last keys outlive the new save.
const Version kOld = {1, 2, 3, {"C:\\old start.wav", "old change.wav", "old exit.wav"},
                      {"Virus", "Snow", "Dot", "Black", "Hot"}, {0, 11, 14, 13, 4}};
const Version kNew = {6, 5, 14, {"C:\\new start.wav", "", "new exit.wav"},
                      {"Tile Break", "White"}, {2, 9}};

void Save(const Version& v) {
  SaveSettings(v.speed, v.dynamic, v.change, v.sounds[0], v.sounds[1], v.sounds[2],
               v.rows.data(), (int)v.rows.size());
}

std::string FileBytes() {
  char path[260];
  SettingsPath(path);
  return ::FileBytes(path);
}

bool OneOf(int32_t value, int32_t a, int32_t b) { return value == a || value == b; }
bool OneOf(const char* value, const char* a, const char* b) {
  return std::strcmp(value, a) == 0 || std::strcmp(value, b) == 0;
}

// A key of the user's own that no save touches, long enough that a file
// written in place would be seen half written.
const std::string& Notes() {
  static const std::string notes(60000, 'n');
  return notes;
}

// What the saver reads, as a list of faults; empty when every value is the
// old one or the new one and the user's own key is whole, and with `whole`
// when the settings as a whole are the old ones or the new. (A reader that
// runs during a save may meet the old file for one key and the new for the
// next: every file it meets is whole, its several reads are not one.)
std::vector<std::string> ReadFaults(bool whole) {
  std::vector<std::string> faults;
  char path[260];
  SettingsPath(path);
  std::vector<char> notes(Notes().size() + 2);
  DWORD n = GetPrivateProfileStringA("NOTES", "TEXT", "", notes.data(), (DWORD)notes.size(), path);
  if (std::string(notes.data(), n) != Notes()) faults.push_back("NOTES " + std::to_string(n));
  SaverSettings s;
  LoadSettings(&s);
  if (!OneOf(s.speed, kOld.speed, kNew.speed)) faults.push_back("SPEED " + std::to_string(s.speed));
  if (!OneOf(s.dynamic, kOld.dynamic, kNew.dynamic))
    faults.push_back("DYNAMIC " + std::to_string(s.dynamic));
  if (!OneOf(s.change, kOld.change, kNew.change))
    faults.push_back("CHANGE " + std::to_string(s.change));
  const char* texts[3] = {s.sound_startup, s.sound_change, s.sound_exit};
  for (int i = 0; i < 3; ++i)
    if (!OneOf(texts[i], kOld.sounds[i], kNew.sounds[i]))
      faults.push_back("sound " + std::to_string(i) + " \"" + texts[i] + "\"");

  Playlist list = {};
  if (!LoadPlaylist(&list)) {
    faults.push_back("no playing order");
    return faults;
  }
  if (!OneOf(list.count, (int32_t)kOld.entries.size(), (int32_t)kNew.entries.size()))
    faults.push_back("LISTNUM " + std::to_string(list.count));
  for (int32_t i = 0; i < list.count && i < 256; ++i) {
    int32_t old_entry = i < (int32_t)kOld.entries.size() ? kOld.entries[i] : -1;
    int32_t new_entry = i < (int32_t)kNew.entries.size() ? kNew.entries[i] : old_entry;
    if (!OneOf(list.entries[i], old_entry, new_entry))
      faults.push_back("entry " + std::to_string(i) + " " + std::to_string(list.entries[i]));
  }

  // The file as a whole: not a mix of the two saves.
  std::vector<int32_t> entries(list.entries, list.entries + list.count);
  auto all_of = [&](const auto& want) {
    return s.speed == want.speed && s.dynamic == want.dynamic && s.change == want.change &&
           std::strcmp(s.sound_startup, want.sounds[0]) == 0 &&
           std::strcmp(s.sound_change, want.sounds[1]) == 0 &&
           std::strcmp(s.sound_exit, want.sounds[2]) == 0 && entries == want.entries;
  };
  if (whole && !all_of(kOld) && !all_of(kNew)) faults.push_back("a mix of old and new settings");
  return faults;
}

std::string Joined(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& f : faults) text += (text.empty() ? "" : ", ") + f;
  return text;
}

// Every line the writer's own: a header or a key, each ended by CRLF.
bool WholeLines(const std::string& bytes) {
  if (bytes.size() < 2 || bytes.compare(bytes.size() - 2, 2, "\r\n") != 0) return false;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    std::string line = bytes.substr(start, end - start);
    if (line.empty() || (line[0] != '[' && line.find('=') == std::string::npos)) return false;
    start = end + 2;
  }
  return true;
}

class SettingsWriters : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quibex-writers-XXXXXX";
    folder_ = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    char path[260];
    SettingsPath(path);
    ASSERT_TRUE(WritePrivateProfileStringA("NOTES", "TEXT", Notes().c_str(), path));
    Save(kOld);
    ASSERT_TRUE(ReadFaults(true).empty());
  }
  void TearDown() override {
    std::string command = "rm -rf '" + folder_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  std::string folder_;
};

}  // namespace

TEST_F(SettingsWriters, ADialogKilledWhileSavingLeavesOldOrNewValues) {
  // Pauses of up to two whole saves put the kills everywhere in them.
  DWORD start = GetTickCount();
  Save(kNew);
  Save(kOld);
  const unsigned save_us = (GetTickCount() - start + 1) * 500;
  std::mt19937 random(20241105);
  std::uniform_int_distribution<unsigned> pause_us(0, 2 * save_us);
  for (int round = 0; round < 100; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (;;) {
        Save(kNew);
        Save(kOld);
      }
    }
    usleep(pause_us(random));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::string bytes = FileBytes();
    EXPECT_TRUE(WholeLines(bytes)) << "round " << round << ": a torn file of " << bytes.size()
                                   << " bytes";
    std::vector<std::string> faults = ReadFaults(true);
    EXPECT_TRUE(faults.empty()) << "round " << round << ": " << Joined(faults);
  }
  // The next save finds the file usable and completes it.
  Save(kNew);
  EXPECT_TRUE(ReadFaults(true).empty());
  SaverSettings s;
  LoadSettings(&s);
  EXPECT_EQ(s.speed, kNew.speed);
}

TEST_F(SettingsWriters, TheSaverReadsOldOrNewValuesWhileTheDialogSaves) {
  const int kSaves = 40;
  pid_t dialog = fork();
  ASSERT_GE(dialog, 0);
  if (dialog == 0) {
    for (int i = 0; i < kSaves; ++i) Save(i % 2 ? kOld : kNew);
    Save(kNew);
    _exit(0);
  }
  int reads = 0, status = 0;
  while (waitpid(dialog, &status, WNOHANG) == 0) {
    std::vector<std::string> faults = ReadFaults(false);
    EXPECT_TRUE(faults.empty()) << "read " << reads << ": " << Joined(faults);
    ++reads;
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The saver only reads: the dialog's last save is the file.
  SaverSettings s;
  LoadSettings(&s);
  Playlist list = {};
  ASSERT_EQ(LoadPlaylist(&list), 1);
  EXPECT_EQ(s.speed, kNew.speed);
  EXPECT_STREQ(s.sound_change, kNew.sounds[1]);
  EXPECT_EQ(list.count, (int32_t)kNew.entries.size());
  EXPECT_EQ(std::vector<int32_t>(list.entries, list.entries + list.count), kNew.entries);
}
