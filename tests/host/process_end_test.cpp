// How the program ends when it is not asked through its windows: without
// a display, by a fault, and by SIGINT or SIGTERM at every phase of a run.
// The program runs as another process on an Xvfb of the test's own, with
// its standard error read back.
#include <gtest/gtest.h>
#include <windows.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/wave_file.h"
#include "x11/x_server.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

void SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The program with its own settings folder, its standard error on a pipe.
class Program {
 public:
  Program() {
    char folder[] = "/tmp/quibex-end-test-XXXXXX";
    folder_ = mkdtemp(folder) ? folder : "";
    mkdir((folder_ + "/quibex").c_str(), 0700);
  }
  ~Program() {
    if (pid_ > 0 && !reaped_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (err_ >= 0) close(err_);
    std::string rm = "rm -rf '" + folder_ + "'";
    if (!folder_.empty() && std::system(rm.c_str()) != 0) {
    }
  }
  const std::string& folder() const { return folder_; }

  void Settings(const std::string& start_sound, const std::string& exit_sound) {
    std::ofstream ini(folder_ + "/quibex/quibex.ini");
    ini << "[OPTION]\r\nSPEED=5\r\nDYNAMIC=3\r\nCHANGE=15\r\nSOUND_STARTUP=" << start_sound
        << "\r\nSOUND_CHANGE=NO\r\nSOUND_EXIT=" << exit_sound << "\r\n[LIST]\r\nLISTNUM=1\r\n000=10\r\n";
  }

  // Starts `argv` (the program when argv[0] is empty) with these variables
  // set ("NAME=value") or removed ("NAME").
  bool Start(std::vector<std::string> argv, const std::vector<std::string>& variables) {
    const char* program = std::getenv("QUIBEX_PROGRAM");
    if (!program) return false;
    if (argv[0].empty()) argv[0] = program;
    std::vector<std::string> env = {"XDG_CONFIG_HOME=" + folder_, "SDL_AUDIODRIVER=dummy"};
    for (const std::string& v : variables) env.push_back(v);
    auto replaced = [&](const char* entry) {
      for (const std::string& e : env) {
        const size_t name = e.find('=') == std::string::npos ? e.size() : e.find('=');
        if (std::strncmp(entry, e.c_str(), name) == 0 && entry[name] == '=') return true;
      }
      return std::strncmp(entry, "QUIBEX_BACKEND=", 15) == 0;
    };
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e)
      if (!replaced(*e)) envp.push_back(*e);
    for (std::string& e : env)
      if (e.find('=') != std::string::npos) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    int pipe_fds[2];
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
    const int rc = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    err_ = pipe_fds[0];
    fcntl(err_, F_SETFL, O_NONBLOCK);
    return rc == 0;
  }

  bool Running() {
    if (pid_ <= 0 || reaped_) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
    return !reaped_;
  }
  // Waits at most `limit_ms` for the end; false if it is still running.
  bool WaitForEnd(int limit_ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(limit_ms);
    while (Running() && Clock::now() < end) SleepMs(10);
    return reaped_;
  }
  void Signal(int signal_number) { kill(pid_, signal_number); }
  int status() const { return status_; }
  // Everything written to standard error so far.
  std::string Errors() {
    char buffer[4096];
    ssize_t n;
    while (err_ >= 0 && (n = read(err_, buffer, sizeof buffer)) > 0) errors_.append(buffer, n);
    return errors_;
  }

 private:
  std::string folder_;
  pid_t pid_ = 0;
  bool reaped_ = false;
  int status_ = 0;
  int err_ = -1;
  std::string errors_;
};

std::string Ending(int status) {
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(WEXITSTATUS(status));
}

int LineCount(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

TEST(NoDisplay, TheSaverAndTheDialogEndAtOnceWithOneLineAndAFailure) {
  // The saver's modes end with 1; the dialog with -1, as a dialog that
  // could not be shown (1 would read as OK).
  const struct {
    const char* what;
    std::vector<std::string> variables;
    const char* argument;
    int status;
  } rows[] = {
      {"/s without DISPLAY", {"DISPLAY"}, "/s", 1},
      {"/s with an unreachable display", {"DISPLAY=:59999"}, "/s", 1},
      {"-root with an unreachable display", {"DISPLAY=:59999", "XSCREENSAVER_WINDOW"}, "-root", 1},
      {"/p without DISPLAY", {"DISPLAY"}, "/p 4242", 1},
      {"/c without DISPLAY", {"DISPLAY", "WAYLAND_DISPLAY", "QUIBEX_DIALOGS"}, "/c", 255},
      {"no argument with an unreachable display",
       {"DISPLAY=:59999", "WAYLAND_DISPLAY", "QUIBEX_DIALOGS", "XSCREENSAVER_WINDOW"}, "", 255},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    Program program;
    program.Settings("NO", "NO");
    std::vector<std::string> argv = {""};
    for (const char* a = row.argument; *a;) {
      const char* blank = std::strchr(a, ' ');
      argv.emplace_back(a, blank ? blank : a + std::strlen(a));
      a = blank ? blank + 1 : a + std::strlen(a);
    }
    ASSERT_TRUE(program.Start(argv, row.variables));
    ASSERT_TRUE(program.WaitForEnd(5000)) << "still running after 5 s";
    EXPECT_TRUE(WIFEXITED(program.status()) && WEXITSTATUS(program.status()) == row.status)
        << Ending(program.status());
    const std::string errors = program.Errors();
    EXPECT_EQ(LineCount(errors), 1) << errors;
    EXPECT_NE(errors.find("display"), std::string::npos) << errors;
  }
}

// As the host's filter does: the platform's report, then the process ends.
LONG WINAPI ReportingFilter(EXCEPTION_POINTERS* fault) {
  UnhandledExceptionFilter(fault);
  return EXCEPTION_EXECUTE_HANDLER;
}

// A fault of the code itself, not a signal sent to it.
TEST(Fault, AReadThroughANullPointerIsReportedAndEndsByItsSignal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reports this program's own faults itself";
#endif
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(fds[1], STDERR_FILENO);
    SetUnhandledExceptionFilter(ReportingFilter);
    volatile int* nowhere = nullptr;
    _exit(*nowhere);
  }
  close(fds[1]);
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 500 && !ended; ++i) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) SleepMs(10);
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  std::string errors;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) errors.append(buffer, n);
  close(fds[0]);
  ASSERT_TRUE(ended) << "the faulting child did not end within 5 s";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << Ending(status);
  EXPECT_EQ(LineCount(errors), 1) << errors;
  EXPECT_NE(errors.find("SIGSEGV"), std::string::npos) << errors;
}

class OnDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(server().Start(320, 240, 24)); }
  static void TearDownTestSuite() { server().Stop(); }
  static XServer& server() {
    static XServer s;
    return s;
  }
  // Waits until the full-screen window shows.
  static bool WaitForWindow(Program* program) {
    for (int waited = 0; waited < 10000 && program->Running(); waited += 10) {
      if (!server().OverrideRedirectWindows().empty()) return true;
      SleepMs(10);
    }
    return false;
  }
  void SetUp() override {
    // Windows of an earlier case must be gone: each case looks for a new one.
    for (int waited = 0; waited < 5000 && !server().OverrideRedirectWindows().empty(); waited += 10)
      SleepMs(10);
    server().Xdotool({"mousemove", "100", "100"});
  }
};

// A fault ends the process by its own signal, with a core file where the
// system keeps them, after one line on standard error.
TEST_F(OnDisplay, AFaultIsReportedInOneLineAndEndsByItsSignal) {
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    SCOPED_TRACE(strsignal(fault));
    Program program;
    program.Settings("NO", "NO");
    ASSERT_TRUE(program.Start({"", "/s"}, {"QUIBEX_BACKEND=x11"}));
    ASSERT_TRUE(WaitForWindow(&program));
    program.Signal(fault);
    ASSERT_TRUE(program.WaitForEnd(5000)) << "still running 5 s after the fault";
    EXPECT_TRUE(WIFSIGNALED(program.status()) && WTERMSIG(program.status()) == fault)
        << Ending(program.status());
    const std::string errors = program.Errors();
    EXPECT_EQ(LineCount(errors), 1) << errors;
    EXPECT_NE(errors.find(sigabbrev_np(fault)), std::string::npos) << errors;
  }
}

// The drive walk of the window's creation asks about every drive: a FUSE
// mount whose daemon never reads /dev/fuse (a network filesystem whose
// server went away) holds neither the window nor the end. The mount lives
// in a mount namespace of the program's own.
TEST_F(OnDisplay, AMountThatNeverAnswersHoldsNeitherTheWindowNorTheEnd) {
  if (access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse to mount from";
  Program program;
  program.Settings("NO", "NO");
  const std::string point = program.folder() + "/gone";
  ASSERT_EQ(mkdir(point.c_str(), 0700), 0);
  const std::string script =
      "mount --make-rprivate / && exec 3<>/dev/fuse && mount -i -t fuse.sshfs -o "
      "fd=3,rootmode=40000,user_id=0,group_id=0 gone:/ '" + point + "' || exit 77; exec \"$0\" /s";
  const auto start = Clock::now();
  ASSERT_TRUE(program.Start({"unshare", "-m", "sh", "-c", script, std::getenv("QUIBEX_PROGRAM")},
                            {"QUIBEX_BACKEND=x11"}));
  const bool shown = WaitForWindow(&program);
  if (!shown && !program.Running() && WIFEXITED(program.status()) &&
      WEXITSTATUS(program.status()) == 77)
    GTEST_SKIP() << "cannot mount FUSE in a mount namespace of its own here (needs root): "
                 << program.Errors();
  ASSERT_TRUE(shown) << "no window: " << Ending(program.status()) << " " << program.Errors();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << "the window took 3 s or more";
  server().Xdotool({"mousemove", "200", "200"});
  ASSERT_TRUE(program.WaitForEnd(5000)) << "a movement did not end the saver within 5 s";
  EXPECT_TRUE(WIFEXITED(program.status()) && WEXITSTATUS(program.status()) == 0)
      << Ending(program.status());
}

// SIGINT ends the program by its default action at every phase, SIGTERM
// through the window's close or, when that is under way, at once; either
// way within the limit, whatever sound plays.
TEST_F(OnDisplay, SigintAndSigtermEndTheRunAtEveryPhase) {
  enum Phase { kStarting, kFrames, kAfterSound, kInExitSound };
  const char* const kPhaseNames[] = {"starting", "frames", "after a sound", "inside the exit sound"};
  const int kLimitMs = 3000;
  for (Phase phase : {kStarting, kFrames, kAfterSound, kInExitSound}) {
    for (int signal_number : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(kPhaseNames[phase]) + ", " + sigabbrev_np(signal_number));
      Program program;
      const std::string start_wave = program.folder() + "/start.wav";
      const std::string exit_wave = program.folder() + "/exit.wav";
      WriteToneWave(start_wave, 200);
      WriteToneWave(exit_wave, 20000);
      program.Settings(phase == kAfterSound ? start_wave : "NO",
                       phase == kInExitSound ? exit_wave : "NO");
      server().Xdotool({"mousemove", "100", "100"});
      ASSERT_TRUE(program.Start({"", "/s"}, {"QUIBEX_BACKEND=x11"}));
      if (phase != kStarting) {
        ASSERT_TRUE(WaitForWindow(&program));
        SleepMs(500);
      }
      if (phase == kInExitSound) {
        // A movement closes the saver; its exit sound then plays for 20 s.
        server().Xdotool({"mousemove", "200", "200"});
        SleepMs(500);
        ASSERT_TRUE(program.Running()) << "the exit sound did not hold the close";
        ASSERT_TRUE(server().OverrideRedirectWindows().empty()) << "the movement closed nothing";
      }
      program.Signal(signal_number);
      EXPECT_TRUE(program.WaitForEnd(kLimitMs))
          << "still running " << kLimitMs << " ms after the signal";
    }
  }
}

}  // namespace
