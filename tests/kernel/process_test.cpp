// The process as the program sees it: its command line, its modules (none
// of the platform's libraries exist, and none is ever loaded by name), the
// per-thread last error, the registry (empty) and its exit.
#include <gtest/gtest.h>
#include <windows.h>
#include <winapi_ext_kernel.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Started as a witness, the program prints its command line and leaves
// before the tests run.
const bool g_witness = [] {
  // This runs as a static initializer, before main, so gtest never sees the made-up arguments.
  // RunWitness sets the variable only in its child, and an ordinary run falls through to false.
  if (std::getenv("QUIBEX_SHOW_COMMAND_LINE")) {
    std::fputs(GetCommandLineA(), stdout);
    // _exit skips the stdio cleanup, so without this flush the line would be lost in the buffer.
    std::fflush(stdout);
    _exit(0);
  }
  return false;
}();

// Runs this program again with `argv` (argv[0] as given) and returns what
// it printed and its exit status.
std::string RunWitness(const std::vector<std::string>& argv, const char* variable, int* status) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return "<no pipe>";
  pid_t child = fork();
  if (child == 0) {
    // From here on the child's standard output is the pipe that the parent reads.
    dup2(pipe_fds[1], 1);
    close(pipe_fds[0]);
    // Set after the fork, so the parent's own environment stays as it was.
    setenv(variable, "1", 1);
    std::vector<char*> args;
    // The pointers borrow the strings in argv, which live until execv replaces the process.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // This path names the running binary itself, so argv[0] can be a path that does not exist,
    // such as /opt/my saver/quibex.
    execv("/proc/self/exe", args.data());
    // Reached only when execv fails; the callers then see status 127 instead of the one they
    // expect.
    _exit(127);
  }
  // While the parent holds a write end of its own, read never reports the end of the stream and
  // the loop below would hang.
  close(pipe_fds[1]);
  std::string out;
  char chunk[512];
  // The pipe is drained before waitpid, since a child that filled it would block and never exit.
  for (ssize_t n; (n = read(pipe_fds[0], chunk, sizeof chunk)) > 0;) out.append(chunk, (size_t)n);
  close(pipe_fds[0]);
  waitpid(child, status, 0);
  return out;
}

// A witness for ExitProcess: output written before it is not lost.
const bool g_exit_witness = [] {
  if (std::getenv("QUIBEX_EXIT_PROCESS")) {
    std::fputs("unflushed", stdout);
    // Nothing flushes the text here, so it reaches the pipe only if ExitProcess flushes stdout
    // before it ends the process.
    ExitProcess(3);
  }
  return false;
}();

}  // namespace

TEST(CommandLine, ThePathInThePlatformsFormThenTheArguments) {
  struct Row {
    std::vector<std::string> argv;
    std::string line;
  };
  // Only argv[0] is converted: its slashes turn into backslashes and a blank in it brings quotes.
  // Arguments are joined as they are, so "/s" keeps its slash and "a b" gets no quotes.
  const Row rows[] = {
      {{"/home/pat/quibex", "/s"}, "\\home\\pat\\quibex /s"},  // no "/p" from the folder name
      {{"/opt/my saver/quibex", "/p", "1234"}, "\"\\opt\\my saver\\quibex\" /p 1234"},
      {{"quibex"}, "quibex"},
      {{"./quibex", "-c", "a b"}, ".\\quibex -c a b"},
  };
  for (const Row& row : rows) {
    int status = 0;
    EXPECT_EQ(RunWitness(row.argv, "QUIBEX_SHOW_COMMAND_LINE", &status), row.line);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

TEST(CommandLine, ATestCanSetItAndGoBack) {
  // Copied into a string, so the comparison at the end does not depend on a pointer taken before
  // the line was replaced.
  std::string own = GetCommandLineA();
  WinapiSetCommandLine("quibex.scr /p 4242");
  EXPECT_STREQ(GetCommandLineA(), "quibex.scr /p 4242");
  WinapiSetCommandLine(nullptr);
  EXPECT_EQ(GetCommandLineA(), own);
}

TEST(Process, ExitProcessEndsWithTheCodeAndKeepsTheOutput) {
  int status = 0;
  EXPECT_EQ(RunWitness({"quibex"}, "QUIBEX_EXIT_PROCESS", &status), "unflushed");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(Modules, TheProgramHasAnInstanceAndNoOtherModule) {
  HMODULE instance = GetModuleHandleA(nullptr);
  EXPECT_NE(instance, nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), instance);
  SetLastError(0);
  EXPECT_EQ(GetModuleHandleA("IMM32.DLL"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(instance, "ImmAssociateContext"), nullptr);
  EXPECT_TRUE(FreeLibrary(instance));
  EXPECT_EQ(UnhandledExceptionFilter(nullptr), EXCEPTION_EXECUTE_HANDLER);
}

TEST(Modules, NoLibraryIsLoadedWhateverItsName) {
  // A real shared object under a library's name must stay unloaded.
  char folder_template[] = "/tmp/quibex-modules-XXXXXX";
  std::string folder = mkdtemp(folder_template);
  std::string planted = folder + "/IMM32.DLL";
  {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    // The test binary copies itself, which gives a genuine loadable image without shipping one.
    std::ofstream(planted, std::ios::binary) << in.rdbuf();
  }
  // The list mixes bare names, full Windows paths, the planted file by its real path, and
  // libc.so.6, a name the host's own loader would find.
  const std::string names[] = {"PASSWORD.CPL", "MPR.DLL", "IMM32.DLL", "C:\\WINDOWS\\SYSTEM\\PASSWORD.CPL",
                               "C:\\Windows\\System32\\mpr.dll", planted, "libc.so.6"};
  for (const std::string& name : names) {
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(name.c_str()), nullptr) << name;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND) << name;
  }
  std::ifstream maps("/proc/self/maps");
  std::stringstream mapped;
  mapped << maps.rdbuf();
  // A null result alone would not show that the file was never mapped, so the process's own memory
  // map is searched as well.
  EXPECT_EQ(mapped.str().find(planted), std::string::npos) << "the planted file was mapped";
  unlink(planted.c_str());
  rmdir(folder.c_str());
}

TEST(Modules, TheFileNameIsCutTheWayThePlatformCutsIt) {
  char full[4096];
  DWORD length = GetModuleFileNameA(nullptr, full, sizeof full);
  ASSERT_GT(length, 5u);
  EXPECT_EQ(std::strlen(full), length);
  EXPECT_EQ(access(full, X_OK), 0) << full;
  char cut[6];
  SetLastError(0);
  // The path is longer than five characters, so six bytes hold five of them and a NUL. The result
  // is the buffer size, 6, not the number of characters copied.
  EXPECT_EQ(GetModuleFileNameA(nullptr, cut, sizeof cut), (DWORD)sizeof cut);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(cut), std::string(full, 5));
  // The address of a local variable stands in for a handle that belongs to no module.
  EXPECT_EQ(GetModuleFileNameA((HMODULE)&length, full, sizeof full), 0u);
}

TEST(LastError, EachThreadHasItsOwn) {
  SetLastError(1234);
  // 99 is a value neither thread sets, so reading 0 shows that the new thread looked at a fresh
  // slot of its own and not at 1234.
  DWORD seen_by_other = 99, set_by_other = 0;
  std::thread other([&] {
    seen_by_other = GetLastError();
    SetLastError(5678);
    set_by_other = GetLastError();
  });
  other.join();
  EXPECT_EQ(seen_by_other, 0u);
  EXPECT_EQ(set_by_other, 5678u);
  EXPECT_EQ(GetLastError(), 1234u);
}

TEST(System, TheScreenSaverFlagReadsBack) {
  EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 1, nullptr, 0));
  EXPECT_TRUE(WinapiScreenSaverRunning());
  EXPECT_TRUE(SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, 0, nullptr, 0));
  EXPECT_FALSE(WinapiScreenSaverRunning());
}

TEST(Registry, EveryKeyIsMissing) {
  // Starts as a non-null value, so that the null below proves the failed open cleared it.
  HKEY key = (HKEY)&key;
  EXPECT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Control Panel\\Desktop", &key), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(key, nullptr);
  DWORD type = 0, value = 0, size = sizeof value;
  EXPECT_EQ(RegQueryValueExA(HKEY_CURRENT_USER, "ScreenSaveUsePassword", nullptr, &type, (LPBYTE)&value,
                             &size),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
}
