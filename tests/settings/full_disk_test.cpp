// A save on a disk that fills up part way: the file size limit (with
// SIGXFSZ ignored, so a write past it fails with EFBIG as a full disk
// fails with ENOSPC) is set at every point of the save, from before the
// copy of the old file to past the end of the new one. Each time the file
// holds all the old settings or all the new, a failed save says so and
// leaves the old bytes, and no copy is left in the folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/folder_entries.h"
#include "config/settings.h"

namespace {

struct Version {
  int speed, dynamic, change;
  const char* sounds[3];
  std::vector<const char*> rows;
};

const Version kOld = {1, 2, 3, {"old start.wav", "old change.wav", "old exit.wav"}, {"Virus", "Snow"}};
const Version kNew = {6, 5, 14,
                      {"/a much longer path for the new start sound.wav",
                       "/a much longer path for the new change sound.wav",
                       "/a much longer path for the new exit sound.wav"},
                      {"Tile Break", "White", "Dot", "Hot"}};

DWORD Save(const Version& v) {
  return SaveSettings(v.speed, v.dynamic, v.change, v.sounds[0], v.sounds[1], v.sounds[2],
                      v.rows.data(), (int)v.rows.size());
}

bool Holds(const Version& v) {
  SaverSettings s;
  LoadSettings(&s);
  Playlist list = {};
  if (!LoadPlaylist(&list) || list.count != (int32_t)v.rows.size()) return false;
  return s.speed == v.speed && s.dynamic == v.dynamic && s.change == v.change &&
         std::strcmp(s.sound_startup, v.sounds[0]) == 0 &&
         std::strcmp(s.sound_change, v.sounds[1]) == 0 &&
         std::strcmp(s.sound_exit, v.sounds[2]) == 0;
}

}  // namespace

TEST(FullDisk, ASaveThatRunsOutOfRoomLeavesAllOldOrAllNew) {
  char pattern[] = "/tmp/quibex-full-XXXXXX";
  std::string root = mkdtemp(pattern);
  setenv("XDG_CONFIG_HOME", root.c_str(), 1);
  char path[260];
  SettingsPath(path);
  std::string folder = root + "/quibex";
  ASSERT_EQ(Save(kNew), ERROR_SUCCESS);
  const size_t new_size = FileBytes(path).size();
  ASSERT_EQ(Save(kOld), ERROR_SUCCESS);
  const std::string old_bytes = FileBytes(path);
  ASSERT_LT(old_bytes.size(), new_size);

  int failed = 0, saved = 0;
  for (size_t limit = old_bytes.size() - 40; limit <= new_size + 40; limit += 3) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      rlimit r = {(rlim_t)limit, (rlim_t)limit};
      setrlimit(RLIMIT_FSIZE, &r);
      _exit((int)Save(kNew));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    int answer = WEXITSTATUS(status);
    if (answer == ERROR_SUCCESS) {
      ++saved;
      EXPECT_TRUE(Holds(kNew));
      ASSERT_EQ(Save(kOld), ERROR_SUCCESS);
    } else {
      ++failed;
      EXPECT_EQ(answer, ERROR_DISK_FULL);
      EXPECT_EQ(FileBytes(path), old_bytes);
      EXPECT_TRUE(Holds(kOld));
    }
    EXPECT_EQ(FolderEntries(folder), std::set<std::string>{"quibex.ini"});
  }
  // The limits reach from a failed copy to a whole save.
  EXPECT_GT(failed, 10);
  EXPECT_GT(saved, 10);
  std::string command = "rm -rf '" + root + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}
