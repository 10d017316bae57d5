// The Windows directory is the settings folder: where it is, that asking
// for it creates nothing, and that the first profile write creates it.
#include <gtest/gtest.h>
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for one scope.
struct ScopedVariable {
  std::string name;
  // Empty when the variable was not set, which differs from set to an empty string; the destructor
  // restores either state.
  std::optional<std::string> old;
  ScopedVariable(const char* n, const char* value) : name(n) {
    // Copied before the change below, since setenv and unsetenv may invalidate the pointer getenv
    // returned.
    if (const char* v = std::getenv(n)) old = v;
    if (value) {
      setenv(n, value, 1);
    } else {
      unsetenv(n);
    }
  }
  ~ScopedVariable() {
    if (old) {
      setenv(name.c_str(), old->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
};

std::string WindowsDirectory() {
  char path[MAX_PATH];
  UINT n = GetWindowsDirectoryA(path, sizeof path);
  // On success the result is the length without the NUL, so it is below the buffer's size; for a
  // buffer too small it is the size needed, NUL included.
  return n < sizeof path ? std::string(path, n) : std::string("<too long>");
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

TEST(WindowsDirectory, FollowsTheConfigurationFolderRules) {
  struct Row {
    const char* xdg_config_home;
    const char* home;
    const char* expected;
  };
  // Trailing slashes are dropped from either variable, and an empty XDG_CONFIG_HOME counts as
  // unset.
  const Row rows[] = {
      {"/cfg", "/home/u", "/cfg/quibex"},
      {"/cfg//", "/home/u", "/cfg/quibex"},
      {"relative/cfg", "/home/u", "/home/u/.config/quibex"},  // relative: ignored
      {"", "/home/u", "/home/u/.config/quibex"},
      {nullptr, "/home/u/", "/home/u/.config/quibex"},
  };
  for (const Row& row : rows) {
    // Both objects live for one row, so the next row starts from the real environment again.
    ScopedVariable xdg("XDG_CONFIG_HOME", row.xdg_config_home);
    ScopedVariable home("HOME", row.home);
    EXPECT_EQ(WindowsDirectory(), row.expected)
        << "XDG_CONFIG_HOME=" << (row.xdg_config_home ? row.xdg_config_home : "(unset)");
  }
  // Without HOME, the account's home folder.
  ScopedVariable xdg("XDG_CONFIG_HOME", nullptr);
  ScopedVariable home("HOME", nullptr);
  std::string folder = WindowsDirectory();
  // True when the path ends with that text: in /home/u/.config/quibex, 22 characters long, the 15
  // of the suffix start at 7, and 22 - 15 = 7.
  EXPECT_EQ(folder.rfind("/.config/quibex"), folder.size() - std::strlen("/.config/quibex")) << folder;
  EXPECT_EQ(folder[0], '/');
}

TEST(WindowsDirectory, ABufferTooSmallGetsTheSizeNeededAndNothingWritten) {
  ScopedVariable xdg("XDG_CONFIG_HOME", "/cfg");
  char buffer[12];
  // A known filling, so that a write by the failing call would show.
  std::memset(buffer, 'x', sizeof buffer);
  EXPECT_EQ(GetWindowsDirectoryA(buffer, 11), 12u);  // "/cfg/quibex" and its NUL
  EXPECT_EQ(buffer[0], 'x');
  // The exact fit: 12 bytes hold the 11 characters and the NUL, and the result now leaves the NUL
  // out.
  EXPECT_EQ(GetWindowsDirectoryA(buffer, 12), 11u);
  EXPECT_STREQ(buffer, "/cfg/quibex");
}

TEST(WindowsDirectory, CreatedByTheFirstProfileWriteOnly) {
  char base_template[] = "/tmp/quibex-folders-XXXXXX";
  std::string base = mkdtemp(base_template);
  // Two missing levels above the settings folder, so the write has to create the parents as well.
  std::string config = base + "/not/yet";
  ScopedVariable xdg("XDG_CONFIG_HOME", config.c_str());
  std::string folder = WindowsDirectory();
  ASSERT_EQ(folder, config + "/quibex");
  std::string settings = folder + "/quibex.ini";
  char value[8];
  GetPrivateProfileStringA("OPTION", "SPEED", "0", value, sizeof value, settings.c_str());
  // A null value deletes the key. There is none to delete, which counts as success and must leave
  // the disk alone.
  EXPECT_TRUE(WritePrivateProfileStringA("OPTION", "SPEED", nullptr, settings.c_str()));
  EXPECT_FALSE(IsFolder(config)) << "a query or a write that changed nothing made the folder";
  EXPECT_TRUE(WritePrivateProfileStringA("OPTION", "SPEED", "3", settings.c_str()));
  ASSERT_TRUE(IsFolder(folder));
  struct stat st;
  stat(folder.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A bare file name is looked up in the Windows directory, so this reads the file just written by
  // its full path.
  EXPECT_EQ(GetPrivateProfileIntA("OPTION", "SPEED", 0, "quibex.ini"), 3u);
  // A full path into some other missing folder is not created.
  EXPECT_FALSE(WritePrivateProfileStringA("OPTION", "SPEED", "3", (base + "/other/x.ini").c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_PATH_NOT_FOUND);
  EXPECT_FALSE(IsFolder(base + "/other"));
  unlink(settings.c_str());
  // Deepest first, because rmdir removes only empty folders.
  for (std::string f : {folder, config, base + "/not", base}) rmdir(f.c_str());
}

TEST(TemporaryFiles, NamesAreNewFilesInTheTemporaryFolder) {
  char base_template[] = "/tmp/quibex-temp-XXXXXX";
  std::string base = mkdtemp(base_template);
  ScopedVariable tmpdir("TMPDIR", base.c_str());
  char folder[MAX_PATH];
  // The length without the NUL: the folder's name plus the slash added at its end.
  ASSERT_EQ(GetTempPathA(sizeof folder, folder), base.size() + 1);
  EXPECT_EQ(std::string(folder), base + "/");
  char first[MAX_PATH], second[MAX_PATH];
  // Only the first three letters of a prefix are used. The 0 asks for a unique name, and the file
  // is created to reserve it, so the second call cannot return the same one.
  EXPECT_NE(GetTempFileNameA(folder, "qbxlong", 0, first), 0u);
  EXPECT_NE(GetTempFileNameA(folder, "qbx", 0, second), 0u);
  EXPECT_STRNE(first, second);
  EXPECT_EQ(std::string(first).rfind(base + "/qbx", 0), 0u) << first;
  EXPECT_EQ(access(first, F_OK), 0);
  EXPECT_EQ(access(second, F_OK), 0);
  EXPECT_TRUE(DeleteFileA(first));
  EXPECT_TRUE(DeleteFileA(second));
  // The folder is still there, so the error is the one for a missing file, not a missing path.
  EXPECT_FALSE(DeleteFileA(second));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  rmdir(base.c_str());
}
