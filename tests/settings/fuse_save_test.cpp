// Saves into a settings folder on a FUSE file system that misbehaves on
// command (tests/common/faulty_fs.cpp, without fallocate unless asked):
// each row names the modes, then what the file holds afterwards, what the
// save answers, and that nothing is left in the folder. The file system
// is mounted in a mount namespace of the save's own (needs root; skipped
// elsewhere).
//
//   settings_fuse_save_test PATH/faulty_fs
#include <gtest/gtest.h>
#include <windows.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/folder_entries.h"
#include "config/settings.h"
#include "kernel/termination.h"

namespace {

const char* g_faulty_fs = nullptr;

const char kOldBytes[] = "[OPTION]\r\nSPEED=1\r\nNOTE=kept\r\n[LIST]\r\n000=3\r\nLISTNUM=1\r\n";
const char kNewBytes[] =
    "[OPTION]\r\nSPEED=6\r\nNOTE=kept\r\nDYNAMIC=5\r\nCHANGE=14\r\n"
    "SOUND_STARTUP=/sounds/a.wav\r\nSOUND_CHANGE=b.wav\r\nSOUND_EXIT=\r\n[LIST]\r\n000=11\r\n"
    "LISTNUM=2\r\n001=14\r\n";

const int kCannotMount = 200;

// A test's folders: the backing folder of the mount, the settings folder
// the mount is made on, and a temporary folder of its own.
struct World {
  std::string root, backing, config, folder, temp;
  World() {
    char pattern[] = "/tmp/quibex-fuse-XXXXXX";
    root = mkdtemp(pattern);
    backing = root + "/backing";
    config = root + "/config";
    folder = config + "/quibex";
    temp = root + "/temp";
    for (const std::string& f : {backing, config, folder, temp}) mkdir(f.c_str(), 0700);
  }
  ~World() { (void)!std::system(("rm -rf '" + root + "'").c_str()); }
};

void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool Mounted(const std::string& folder, dev_t outside) {
  struct stat st;
  return stat(folder.c_str(), &st) == 0 && st.st_dev != outside;
}

DWORD SaveNewSettings() {
  const char* rows[] = {"Snow", "Dot"};
  return SaveSettings(6, 5, 14, "/sounds/a.wav", "b.wav", "", rows, 2);
}

// In a process of its own, in a mount namespace of its own made here: the
// faulty file system with these modes mounted on the settings folder. Its
// process, or -1 when it is not mounted within 5 s. The folder is looked
// at until it is mounted and no more: where every operation of the file
// system is slow, each look waits.
pid_t MountFaultyFs(const World& w, const std::vector<std::string>& modes) {
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return -1;
  struct stat outside;
  if (stat(w.folder.c_str(), &outside) != 0) return -1;
  pid_t fs = fork();
  if (fs == 0) {
    std::vector<const char*> args = {g_faulty_fs, w.backing.c_str(), w.folder.c_str()};
    for (const std::string& m : modes) args.push_back(m.c_str());
    args.push_back(nullptr);
    execv(g_faulty_fs, (char* const*)args.data());
    _exit(127);
  }
  bool mounted = false;
  for (int i = 0; !(mounted = Mounted(w.folder, outside.st_dev)) && i < 500; ++i) usleep(10000);
  if (!mounted) {
    kill(fs, SIGKILL);
    return -1;
  }
  return fs;
}

// In a child with a mount namespace of its own: the faulty file system on
// the settings folder, `action` there (a save), its answer as the exit
// status.
int RunOnFaultyFs(const World& w, const std::vector<std::string>& modes,
                  DWORD (*action)() = SaveNewSettings) {
  pid_t child = fork();
  if (child == 0) {
    pid_t fs = MountFaultyFs(w, modes);
    if (fs < 0) _exit(kCannotMount);
    setenv("XDG_CONFIG_HOME", w.config.c_str(), 1);
    setenv("TMPDIR", w.temp.c_str(), 1);
    DWORD answer = action();
    umount2(w.folder.c_str(), MNT_DETACH);
    kill(fs, SIGTERM);
    waitpid(fs, nullptr, 0);
    _exit((int)answer);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
}

enum class Holds { kOld, kNew, kNothing };

struct FaultCase {
  const char* name;
  std::vector<std::string> modes;
  bool file_there;  // the settings file exists before the save
  Holds after;
  DWORD answer;
};

const FaultCase kCases[] = {
    {"a file system that behaves", {}, true, Holds::kNew, ERROR_SUCCESS},
    {"no new files: written in place", {"no-create"}, true, Holds::kNew, ERROR_SUCCESS},
    {"no new files, with fallocate", {"no-create", "fallocate"}, true, Holds::kNew, ERROR_SUCCESS},
    {"no new files, a write failing part-way", {"no-create", "write-eio-once"}, true, Holds::kOld,
     ERROR_GEN_FAILURE},
    {"no new files, with fallocate, a write failing part-way",
     {"no-create", "fallocate", "write-eio-once"}, true, Holds::kOld, ERROR_GEN_FAILURE},
    {"no new files, a failing fsync", {"no-create", "fsync-eio-once"}, true, Holds::kOld,
     ERROR_GEN_FAILURE},
    {"no new files, a failing flush at the close", {"no-create", "flush-eio-once"}, true,
     Holds::kOld, ERROR_GEN_FAILURE},
    {"no new files, a failing cut to length", {"no-create", "truncate-eio-once"}, true, Holds::kOld,
     ERROR_GEN_FAILURE},
    {"no new files, a full disk", {"no-create", "enospc-writes"}, true, Holds::kOld, ERROR_DISK_FULL},
    {"no new files and no file yet", {"no-create"}, false, Holds::kNothing, ERROR_ACCESS_DENIED},
    {"a rename failing with EIO: written in place", {"rename-eio"}, true, Holds::kNew, ERROR_SUCCESS},
    {"a rename failing, then a write failing part-way", {"rename-eio", "write-eio-once"}, true,
     Holds::kOld, ERROR_GEN_FAILURE},
    {"a rename failing, a failing fsync", {"rename-eio", "fsync-eio-once"}, true, Holds::kOld,
     ERROR_GEN_FAILURE},
    {"a full disk", {"enospc-writes"}, true, Holds::kOld, ERROR_DISK_FULL},
    {"the new file's write failing part-way", {"write-eio-once"}, true, Holds::kOld,
     ERROR_GEN_FAILURE},
    {"the new file's fsync failing", {"fsync-eio-once"}, true, Holds::kOld, ERROR_GEN_FAILURE},
    {"the new file's close failing", {"flush-eio-once"}, true, Holds::kOld, ERROR_GEN_FAILURE},
    {"a rename failing, a full disk", {"rename-eio", "enospc-writes"}, true, Holds::kOld,
     ERROR_DISK_FULL},
    {"a rename failing, a failing close", {"rename-eio", "flush-eio-once"}, true, Holds::kOld,
     ERROR_GEN_FAILURE},
    {"no file yet, a rename failing", {"rename-eio"}, false, Holds::kNothing, ERROR_GEN_FAILURE},
    {"no file yet, a full disk", {"enospc-writes"}, false, Holds::kNothing, ERROR_DISK_FULL},
    {"no file yet, a write failing part-way", {"write-eio-once"}, false, Holds::kNothing,
     ERROR_GEN_FAILURE},
};

class FuseSave : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0 || access("/dev/fuse", R_OK | W_OK) != 0)
      GTEST_SKIP() << "FUSE mounts need root and /dev/fuse";
    ASSERT_NE(g_faulty_fs, nullptr) << "usage: settings_fuse_save_test PATH/faulty_fs";
  }
};

TEST_F(FuseSave, EachFailureLeavesTheFileWhollyOldOrWhollyNew) {
  for (const FaultCase& c : kCases) {
    SCOPED_TRACE(c.name);
    World w;
    if (c.file_there) Put(w.backing + "/quibex.ini", kOldBytes);
    std::set<std::string> before = FolderEntries(w.backing);
    int answer = RunOnFaultyFs(w, c.modes);
    if (answer == kCannotMount) GTEST_SKIP() << "cannot mount FUSE in a mount namespace here";
    EXPECT_EQ(answer, (int)c.answer);
    std::string ini = w.backing + "/quibex.ini";
    switch (c.after) {
      case Holds::kOld: EXPECT_EQ(FileBytes(ini), kOldBytes); break;
      case Holds::kNew: EXPECT_EQ(FileBytes(ini), kNewBytes); break;
      case Holds::kNothing: EXPECT_NE(access(ini.c_str(), F_OK), 0); break;
    }
    // Nothing left behind, in the settings folder or the temporary one.
    EXPECT_EQ(FolderEntries(w.backing), before);
    EXPECT_TRUE(FolderEntries(w.temp).empty());
  }
}

// Copies of both kinds that a killed save leaves go with the next save: the
// save's own, and the temporary files the profile writer makes beside them.
TEST_F(FuseSave, LeftoversOfAKilledSaveGoWithTheNextSave) {
  World w;
  Put(w.backing + "/quibex.ini", kOldBytes);
  Put(w.backing + "/qbx1A2B.tmp", "[OPTION]\r\nSPEED=9\r\n");
  Put(w.backing + "/.qbx1A2B.tmp.new-k3x9qa", "[OPTION]\r\n");
  Put(w.backing + "/kept.txt", "not ours");
  int answer = RunOnFaultyFs(w, {"rename-eio"});
  if (answer == kCannotMount) GTEST_SKIP() << "cannot mount FUSE in a mount namespace here";
  EXPECT_EQ(answer, (int)ERROR_SUCCESS);
  EXPECT_EQ(FileBytes(w.backing + "/quibex.ini"), kNewBytes);
  EXPECT_EQ(FolderEntries(w.backing), (std::set<std::string>{"kept.txt", "quibex.ini"}));
}

// The profile writer's own in place write, where no new file can be made:
// a write failing part-way puts the old bytes back.
TEST_F(FuseSave, AProfileCallWrittenInPlaceIsWhollyOldAfterAFailedWrite) {
  World w;
  Put(w.backing + "/quibex.ini", kOldBytes);
  int answer = RunOnFaultyFs(w, {"no-create", "fallocate", "write-eio-once"}, [] {
    char path[260];
    SettingsPath(path);
    return WritePrivateProfileStringA("OPTION", "SOUND_STARTUP", "/a much longer path.wav", path)
               ? (DWORD)ERROR_SUCCESS
               : GetLastError();
  });
  if (answer == kCannotMount) GTEST_SKIP() << "cannot mount FUSE in a mount namespace here";
  EXPECT_EQ(answer, (int)ERROR_GEN_FAILURE);
  EXPECT_EQ(FileBytes(w.backing + "/quibex.ini"), kOldBytes);
}

// The saver and the dialog read the settings once each run, in one open
// and one read: on a network file system every call costs round trips.
TEST_F(FuseSave, TheReadersOpenAndReadTheFileOnce) {
  World w;
  Put(w.backing + "/quibex.ini", kNewBytes);
  std::string log = w.root + "/log";
  int answer = RunOnFaultyFs(w, {"old-times", "log=" + log}, [] {
    SaverSettings settings;
    LoadSettings(&settings);
    Playlist playlist = {};
    LoadPlaylist(&playlist);
    return (DWORD)(settings.speed == 6 && playlist.count == 2 ? ERROR_SUCCESS : ERROR_GEN_FAILURE);
  });
  if (answer == kCannotMount) GTEST_SKIP() << "cannot mount FUSE in a mount namespace here";
  EXPECT_EQ(answer, (int)ERROR_SUCCESS);
  int opens = 0, reads = 0, lookups = 0;
  std::ifstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    opens += line == "open quibex.ini";
    reads += line == "read quibex.ini";
    lookups += line == "getattr quibex.ini";
  }
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(reads, 1);
  // A handful, not one or two for each of the 11 keys.
  EXPECT_LT(lookups, 10);
}

// On a network file system each operation on the settings folder is a
// round trip, and at a second or more each OK must still end soon: a save
// reads the old file once, passes over the folder once, then writes the
// new file beside the old one and renames it.
TEST_F(FuseSave, ASaveTouchesTheSettingsFolderAFewTimes) {
  World w;
  Put(w.backing + "/quibex.ini", kOldBytes);
  static std::string log;
  log = w.root + "/log";
  int answer = RunOnFaultyFs(w, {"log=" + log}, [] {
    // Only the save's own operations are counted.
    (void)!truncate(log.c_str(), 0);
    return SaveNewSettings();
  });
  if (answer == kCannotMount) GTEST_SKIP() << "cannot mount FUSE in a mount namespace here";
  EXPECT_EQ(answer, (int)ERROR_SUCCESS);
  EXPECT_EQ(FileBytes(w.backing + "/quibex.ini"), kNewBytes);
  std::string all;
  size_t operations = 0;
  int reads = 0, scans = 0;
  std::ifstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    ++operations;
    reads += line == "read quibex.ini";
    scans += line.compare(0, 8, "readdir ") == 0;
    all += line + "\n";
  }
  EXPECT_EQ(reads, 1) << all;
  EXPECT_EQ(scans, 1) << all;
  // Each path the save names costs lookups of its parts as well: 45 in
  // all, where two passes over the folder and a read up to the end of the
  // file make 50.
  EXPECT_LT(operations, 50u) << all;
}

// A SIGTERM while the saver reads its settings from a slow file system
// (every operation takes 3 s) ends it by the signal once the operation in
// flight is answered (the kernel waits for one that the file system has
// taken), not after the whole read.
TEST_F(FuseSave, SigtermDuringAStuckReadEndsTheProcess) {
  World w;
  Put(w.backing + "/quibex.ini", kNewBytes);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    close(ready[0]);
    if (MountFaultyFs(w, {"slow=3000-3000"}) < 0) _exit(kCannotMount);
    setenv("XDG_CONFIG_HOME", w.config.c_str(), 1);
    winapi::WatchTermination();
    (void)!write(ready[1], "r", 1);
    SaverSettings settings;
    LoadSettings(&settings);
    _exit(0);
  }
  close(ready[1]);
  char byte;
  bool started = read(ready[0], &byte, 1) == 1;
  close(ready[0]);
  int status = 0;
  bool ended = false;
  if (started) {
    usleep(300000);
    kill(child, SIGTERM);
    for (int i = 0; i < 1000 && !ended; ++i) {
      ended = waitpid(child, &status, WNOHANG) == child;
      if (!ended) usleep(10000);
    }
  }
  kill(-child, SIGKILL);
  if (!ended) waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotMount)
    GTEST_SKIP() << "cannot mount FUSE in a mount namespace here";
  ASSERT_TRUE(started);
  EXPECT_TRUE(ended) << "still reading 10 s after SIGTERM, when the read takes about 20 s";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << "status " << status;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (argc > 1) g_faulty_fs = argv[1];
  return RUN_ALL_TESTS();
}
