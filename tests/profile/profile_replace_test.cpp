// Profile writes replace the file as a whole: a writer killed at any point
// leaves the old file or the new one, a reader during a write reads one
// whole version, and two processes writing one file both keep their keys.
#include <gtest/gtest.h>
#include <windows.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/folder_entries.h"

namespace {

struct TempFolder {
  std::string path;
  TempFolder() {
    char name[] = "/tmp/quibex-replace-XXXXXX";
    path = mkdtemp(name);
  }
  ~TempFolder() {
    for (const std::string& entry : FolderEntries(path)) unlink((path + "/" + entry).c_str());
    rmdir(path.c_str());
  }
};

// A file with a large value between two small keys: a torn write would cut
// it or lose the key after it.
std::string Version(const std::string& big) {
  return "[OPTION]\r\nSPEED=3\r\nBIG=" + big + "\r\nLAST=1\r\n";
}

}  // namespace

TEST(ProfileReplace, KilledWritersAndReadersSeeWholeVersions) {
  TempFolder folder;
  std::string path = folder.path + "/quibex.ini";
  const std::string old_value(40000, 'o'), new_value(70000, 'n');
  ASSERT_TRUE(WritePrivateProfileStringA("OPTION", "SPEED", "3", path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("OPTION", "BIG", old_value.c_str(), path.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("OPTION", "LAST", "1", path.c_str()));
  const std::string old_file = Version(old_value), new_file = Version(new_value);
  ASSERT_EQ(FileBytes(path), old_file);

  std::mt19937 random(20240615);
  std::uniform_int_distribution<int> pause_us(0, 4000);
  std::vector<char> buffer(new_value.size() + 16);
  int torn_reads = 0, torn_files = 0;
  for (int round = 0; round < 120; ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (unsigned i = 0;; ++i) {
        WritePrivateProfileStringA("OPTION", "BIG", (i & 1 ? old_value : new_value).c_str(), path.c_str());
      }
    }
    for (int read = 0; read < 3; ++read) {
      usleep((useconds_t)pause_us(random));
      DWORD n = GetPrivateProfileStringA("OPTION", "BIG", "", buffer.data(), (DWORD)buffer.size(),
                                         path.c_str());
      std::string value(buffer.data(), n);
      if (value != old_value && value != new_value) ++torn_reads;
    }
    usleep((useconds_t)pause_us(random));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::string file = FileBytes(path);
    if (file != old_file && file != new_file) {
      ++torn_files;
      ADD_FAILURE() << "round " << round << ": a file of " << file.size() << " bytes, neither version";
    }
  }
  EXPECT_EQ(torn_reads, 0);
  EXPECT_EQ(torn_files, 0);

  // The killed writers' temporary files go with the next write.
  ASSERT_TRUE(WritePrivateProfileStringA("OPTION", "LAST", "2", path.c_str()));
  EXPECT_EQ(FolderEntries(folder.path), std::set<std::string>{"quibex.ini"});
}

TEST(ProfileReplace, TwoWritersOfOneFileBothKeepTheirKeys) {
  TempFolder folder;
  std::string path = folder.path + "/quibex.ini";
  const char* keys[2] = {"FIRST", "SECOND"};
  const int kWrites = 150;
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      for (int i = 1; i <= kWrites; ++i) {
        WritePrivateProfileStringA("OPTION", keys[c], std::to_string(i).c_str(), path.c_str());
      }
      _exit(0);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (const char* key : keys) {
    EXPECT_EQ(GetPrivateProfileIntA("OPTION", key, -1, path.c_str()), (UINT)kWrites) << key;
  }
}
