// What only this platform has to care about: links, FIFOs and folders under
// a settings file's name, and a one-byte buffer that the platform overruns.
#include <gtest/gtest.h>
#include <windows.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "common/file_bytes.h"

namespace {

struct Folder {
  std::string path;
  Folder() {
    char name[] = "/tmp/quibex-files-XXXXXX";
    path = mkdtemp(name);
  }
  ~Folder() {
    for (const char* entry : {"/settings.ini", "/kept/settings.ini", "/fifo.ini", "/sub"}) {
      std::string p = path + entry;
      if (unlink(p.c_str()) != 0) rmdir(p.c_str());
    }
    rmdir((path + "/kept").c_str());
    rmdir(path.c_str());
  }
};

}  // namespace

TEST(ProfileFiles, ASectionIntoOneByteWritesOnlyThatByte) {
  Folder folder;
  std::string path = folder.path + "/settings.ini";
  std::ofstream(path, std::ios::binary) << "[S]\r\nk=v\r\n";
  char buffer[4];
  std::memset(buffer, 0x55, sizeof buffer);
  EXPECT_EQ(GetPrivateProfileSectionA("S", buffer, 1, path.c_str()), 0u);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[1], 0x55) << "the byte after a one-byte buffer was written";
  // An empty buffer is left alone; the platform's answer is size - 2.
  EXPECT_EQ(GetPrivateProfileSectionA("S", buffer + 2, 0, path.c_str()), 0xFFFFFFFEu);
  EXPECT_EQ(buffer[2], 0x55);
}

TEST(ProfileFiles, ALinkedSettingsFileStaysALink) {
  Folder folder;
  mkdir((folder.path + "/kept").c_str(), 0700);
  std::string target = folder.path + "/kept/settings.ini";
  std::string link = folder.path + "/settings.ini";
  std::ofstream(target, std::ios::binary) << "[OPTION]\r\nSPEED=1\r\n";
  ASSERT_EQ(symlink("kept/settings.ini", link.c_str()), 0);
  ASSERT_TRUE(WritePrivateProfileStringA("OPTION", "SPEED", "2", link.c_str()));
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(FileBytes(target), "[OPTION]\r\nSPEED=2\r\n");
}

TEST(ProfileFiles, AFifoOrAFolderUnderTheNameIsNoSettingsFile) {
  Folder folder;
  std::string fifo = folder.path + "/fifo.ini";
  std::string sub = folder.path + "/sub";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  for (const std::string& path : {fifo, sub}) {
    char value[16];
    EXPECT_EQ(GetPrivateProfileStringA("S", "k", "default", value, sizeof value, path.c_str()), 7u) << path;
    EXPECT_EQ(GetPrivateProfileIntA("S", "k", 9, path.c_str()), 9u) << path;
  }
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", sub.c_str()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ACCESS_DENIED);
}

// The parsed file is kept between calls only while it is the same file:
// a change shows even when it keeps the size and the modification time
// (set back by hand) and comes within the same tick of the clock.
TEST(ProfileFiles, AKeptFileIsReadAgainOnceItChanges) {
  Folder folder;
  std::string path = folder.path + "/settings.ini";
  auto put = [&](const char* bytes, bool age) {
    std::ofstream(path, std::ios::binary) << bytes;
    if (age) {
      timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
      utimensat(AT_FDCWD, path.c_str(), old, 0);
    }
  };
  put("[S]\r\nk=1\r\n", true);
  EXPECT_EQ(GetPrivateProfileIntA("S", "k", 0, path.c_str()), 1u);
  EXPECT_EQ(GetPrivateProfileIntA("S", "k", 0, path.c_str()), 1u);
  put("[S]\r\nk=2\r\n", true);
  EXPECT_EQ(GetPrivateProfileIntA("S", "k", 0, path.c_str()), 2u);
  put("[S]\r\nk=3\r\n", false);
  EXPECT_EQ(GetPrivateProfileIntA("S", "k", 0, path.c_str()), 3u);
  put("[S]\r\nk=4\r\n", false);
  EXPECT_EQ(GetPrivateProfileIntA("S", "k", 0, path.c_str()), 4u);
  unlink(path.c_str());
  EXPECT_EQ(GetPrivateProfileIntA("S", "k", 0, path.c_str()), 0u);
}
