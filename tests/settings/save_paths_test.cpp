// A save into every kind of thing that can stand under the settings file's
// name, and into folders the user may not write or does not own: the save
// writes the regular file it names and nothing else, never waits, and
// leaves nothing behind. Run as root and again as an unprivileged user.
#include <gtest/gtest.h>
#include <windows.h>
#include <winapi_ext_dialog.h>
#include <winapi_ext_kernel.h>

#include <dirent.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "common/file_bytes.h"
#include "common/configure_ok.h"
#include "common/folder_entries.h"
#include "config/dialog.h"
#include "config/settings.h"
#include "res/resource.h"

namespace {

const char kOldBytes[] = "[OPTION]\r\nSPEED=1\r\nNOTE=kept\r\n[LIST]\r\n000=3\r\nLISTNUM=1\r\n";
const char kVictimBytes[] = "the victim's own lines\n";

void Put(const std::string& path, const char* bytes, mode_t mode) {
  std::ofstream(path, std::ios::binary) << bytes;
  chmod(path.c_str(), mode);
}

// A root of its own: root/config/quibex/quibex.ini is the settings file;
// root/elsewhere (or a folder in /dev/shm, on another file system) holds
// what links point to and a file nobody should touch.
struct World {
  std::string root, folder, ini, elsewhere, victim;
  explicit World(bool other_file_system) {
    char pattern[] = "/tmp/quibex-paths-XXXXXX";
    root = mkdtemp(pattern);
    folder = root + "/config/quibex";
    ini = folder + "/quibex.ini";
    char shm_pattern[] = "/dev/shm/quibex-paths-XXXXXX";
    const char* shm = other_file_system ? mkdtemp(shm_pattern) : nullptr;
    elsewhere = shm ? shm : root + "/elsewhere";
    victim = elsewhere + "/victim";
    mkdir((root + "/config").c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    mkdir(elsewhere.c_str(), 0700);
    Put(victim, kVictimBytes, 0644);
  }
  ~World() {
    chmod(folder.c_str(), 0700);
    std::string command = "rm -rf '" + root + "' '" + elsewhere + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
};

void MakeSocket(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(bind(fd, (sockaddr*)&address, sizeof address), 0);
  close(fd);
}

// Another user sharing the folder: every temporary file made there is
// swapped for a link to the victim's file the moment it is made.
struct Swapper {
  std::string folder, victim;
};

void SwapForLink(const char* path, void* context) {
  const Swapper* swapper = (const Swapper*)context;
  if (std::string(path).compare(0, swapper->folder.size() + 1, swapper->folder + "/") != 0) return;
  unlink(path);
  symlink(swapper->victim.c_str(), path);
}

enum class After { kNewSettings, kOldBytes, kFifo, kSocket, kDevice, kNothing };

struct PathCase {
  const char* name;
  void (*make)(const World&);
  bool needs_root;      // mknod, or a folder given to another user
  bool swap_copies;     // the other user's swapping hook is in place
  bool other_file_system;  // what links point to is on another file system
  DWORD error;             // SaveSettings's answer
  const char* checked;     // what is looked at afterwards: "@name" is in elsewhere
  After after;
  mode_t mode;     // its mode afterwards; 0: not looked at
  bool link_kept;  // the settings file is still a link
};

const PathCase kCases[] = {
    {"a regular file", [](const World& w) { Put(w.ini, kOldBytes, 0644); }, false, false, false,
     ERROR_SUCCESS, "quibex.ini", After::kNewSettings, 0644, false},
    {"a read-only file", [](const World& w) { Put(w.ini, kOldBytes, 0444); }, false, false, false,
     ERROR_ACCESS_DENIED, "quibex.ini", After::kOldBytes, 0444, false},
    {"a private file", [](const World& w) { Put(w.ini, kOldBytes, 0600); }, false, false, false,
     ERROR_SUCCESS, "quibex.ini", After::kNewSettings, 0600, false},
    {"a link to a regular file elsewhere",
     [](const World& w) {
       Put(w.elsewhere + "/kept.ini", kOldBytes, 0640);
       symlink("../../elsewhere/kept.ini", w.ini.c_str());
     },
     false, false, false, ERROR_SUCCESS, "@kept.ini", After::kNewSettings, 0640, true},
    {"a link to a regular file on another file system",
     [](const World& w) {
       Put(w.elsewhere + "/kept.ini", kOldBytes, 0640);
       symlink((w.elsewhere + "/kept.ini").c_str(), w.ini.c_str());
     },
     false, false, true, ERROR_SUCCESS, "@kept.ini", After::kNewSettings, 0640, true},
    {"a link to a FIFO",
     [](const World& w) {
       mkfifo((w.elsewhere + "/fifo").c_str(), 0600);
       symlink((w.elsewhere + "/fifo").c_str(), w.ini.c_str());
     },
     false, false, false, ERROR_ACCESS_DENIED, "@fifo", After::kFifo, 0600, true},
    {"a link to a socket",
     [](const World& w) {
       MakeSocket(w.elsewhere + "/socket");
       symlink((w.elsewhere + "/socket").c_str(), w.ini.c_str());
     },
     false, false, false, ERROR_ACCESS_DENIED, "@socket", After::kSocket, 0, true},
    {"a link to a character device",
     [](const World& w) {
       mknod((w.elsewhere + "/null").c_str(), S_IFCHR | 0666, makedev(1, 3));
       symlink((w.elsewhere + "/null").c_str(), w.ini.c_str());
     },
     true, false, false, ERROR_ACCESS_DENIED, "@null", After::kDevice, 0, true},
    {"a FIFO as the file", [](const World& w) { mkfifo(w.ini.c_str(), 0600); }, false, false, false,
     ERROR_ACCESS_DENIED, "quibex.ini", After::kFifo, 0600, false},
    {"a dangling link",
     [](const World& w) { symlink((w.elsewhere + "/missing.ini").c_str(), w.ini.c_str()); },
     false, false, false, ERROR_ACCESS_DENIED, "@missing.ini", After::kNothing, 0, true},
    {"a read-only folder holding a writable file",
     [](const World& w) {
       Put(w.ini, kOldBytes, 0644);
       chmod(w.folder.c_str(), 0555);
     },
     false, false, false, ERROR_SUCCESS, "quibex.ini", After::kNewSettings, 0644, false},
    {"a folder of another user's who swaps copies for links",
     [](const World& w) {
       Put(w.ini, kOldBytes, 0644);
       chmod(w.folder.c_str(), 0777);
       ASSERT_EQ(chown(w.folder.c_str(), 65534, 65534), 0);
     },
     true, true, false, ERROR_SUCCESS, "quibex.ini", After::kNewSettings, 0644, false},
};

// Saves in a child, which reports SaveSettings's answer as its exit
// status; -1 when it had not ended within 5 s.
int SaveInChild(const World& w, bool swap_copies) {
  pid_t child = fork();
  if (child == 0) {
    setenv("XDG_CONFIG_HOME", (w.root + "/config").c_str(), 1);
    static Swapper swapper;
    swapper = {w.folder, w.victim};
    if (swap_copies) WinapiSetTemporaryFileHook(SwapForLink, &swapper);
    const char* rows[] = {"Snow", "Dot"};
    _exit((int)SaveSettings(6, 5, 14, "/sounds/a.wav", "b.wav", "", rows, 2));
  }
  for (int waited = 0; waited < 500; ++waited) {
    int status = 0;
    if (waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 1000;
    usleep(10000);
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return -1;
}

bool HoldsNewSettings(const std::string& path) {
  return FileBytes(path) ==
         "[OPTION]\r\nSPEED=6\r\nNOTE=kept\r\nDYNAMIC=5\r\nCHANGE=14\r\n"
         "SOUND_STARTUP=/sounds/a.wav\r\nSOUND_CHANGE=b.wav\r\nSOUND_EXIT=\r\n[LIST]\r\n000=11\r\n"
         "LISTNUM=2\r\n001=14\r\n";
}

}  // namespace

TEST(SavePaths, EachKindOfPathIsWrittenOnlyWhereItShouldBe) {
  bool root = geteuid() == 0;
  for (const PathCase& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && !root) continue;
    World w(c.other_file_system);
    struct stat here, there_st;
    if (c.other_file_system && (stat(w.root.c_str(), &here) != 0 ||
                                stat(w.elsewhere.c_str(), &there_st) != 0 ||
                                here.st_dev == there_st.st_dev))
      continue;
    c.make(w);
    std::set<std::string> folder_before = FolderEntries(w.folder), elsewhere_before = FolderEntries(w.elsewhere);
    int answer = SaveInChild(w, c.swap_copies);
    ASSERT_NE(answer, -1) << "the save did not end within 5 s";
    EXPECT_EQ(answer, (int)c.error);

    std::string checked =
        c.checked[0] == '@' ? w.elsewhere + "/" + (c.checked + 1) : w.folder + "/" + c.checked;
    struct stat st;
    bool there = lstat(checked.c_str(), &st) == 0;
    switch (c.after) {
      case After::kNewSettings:
        EXPECT_TRUE(there && S_ISREG(st.st_mode) && HoldsNewSettings(checked)) << FileBytes(checked);
        break;
      case After::kOldBytes:
        EXPECT_TRUE(there && S_ISREG(st.st_mode));
        EXPECT_EQ(FileBytes(checked), kOldBytes);
        break;
      case After::kFifo: EXPECT_TRUE(there && S_ISFIFO(st.st_mode)); break;
      case After::kSocket: EXPECT_TRUE(there && S_ISSOCK(st.st_mode)); break;
      case After::kDevice: EXPECT_TRUE(there && S_ISCHR(st.st_mode)); break;
      case After::kNothing: EXPECT_FALSE(there); break;
    }
    if (c.mode && there) {
      EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << (st.st_mode & 07777);
    }
    struct stat ini;
    ASSERT_EQ(lstat(w.ini.c_str(), &ini), 0);
    EXPECT_EQ(S_ISLNK(ini.st_mode), c.link_kept);
    // No copy left, nothing made: both folders hold what they held.
    EXPECT_EQ(FolderEntries(w.folder), folder_before);
    EXPECT_EQ(FolderEntries(w.elsewhere), elsewhere_before);
    EXPECT_EQ(FileBytes(w.victim), kVictimBytes);
  }
}

// With neither HOME nor a passwd entry there is no settings folder: reads
// give the defaults, a save is refused and the dialog says why, and
// nothing is made in /tmp.
TEST(SavePaths, WithoutAHomeNothingIsSaved) {
  if (geteuid() != 0) GTEST_SKIP() << "needs a user id without a passwd entry";
  const uid_t kStranger = 54321;
  std::string fallback = "/tmp/quibex-" + std::to_string(kStranger);
  pid_t child = fork();
  if (child == 0) {
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    if (setgid(kStranger) != 0 || setuid(kStranger) != 0) _exit(100);
    SaverSettings s;
    LoadSettings(&s);
    if (s.speed != 0 || std::strcmp(s.sound_exit, "NO") != 0) _exit(101);
    const char* rows[] = {"Snow"};
    DWORD error = SaveSettings(3, 3, 3, "NO", "NO", "NO", rows, 1);
    // OK in the dialog: the message box says there is no folder to save into.
    setenv("QUIBEX_DIALOGS", "headless", 1);
    std::string box_text = PressOkAndReadMessageBox();
    // "保存先のﾌｫﾙﾀﾞがありません。"
    if (box_text.find("\x95\xdb\x91\xb6\x90\xe6\x82\xcc\xcc\xab\xd9\xc0\xde") == std::string::npos)
      _exit(103);
    _exit((int)error);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), ERROR_PATH_NOT_FOUND) << "101: not the defaults, 103: no message";
  EXPECT_NE(access(fallback.c_str(), F_OK), 0);
}
