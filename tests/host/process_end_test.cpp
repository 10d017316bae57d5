// How the program ends when it is not asked through its windows: without
// a display, by a fault, and by SIGINT or SIGTERM at every phase of a run.
// The program runs as another process on an Xvfb of the test's own, with
// its standard error read back.
#include <gtest/gtest.h>
#include <windows.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/own_display.h"
#include "common/saver_process.h"
#include "common/wave_file.h"
#include "x11/x_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// An end as SaverProcess::WaitForExit gives it, in words.
std::string Ending(int end) {
  if (end == -1000) return "still running";
  if (end <= -2000) return std::string("signal ") + sigabbrev_np(-2000 - end);
  return "status " + std::to_string(end);
}

// A settings folder with these sounds, at start and at exit.
bool WriteSettings(SaverProcess* program, const std::string& start_sound, const std::string& exit_sound) {
  SaverSettingsFile settings;
  settings.sound_startup = start_sound;
  settings.sound_exit = exit_sound;
  return program->WriteSettings(settings);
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
    SaverProcess program;
    ASSERT_TRUE(WriteSettings(&program, "NO", "NO"));
    std::vector<std::string> argv = {""};
    for (const char* a = row.argument; *a;) {
      const char* blank = std::strchr(a, ' ');
      argv.emplace_back(a, blank ? blank : a + std::strlen(a));
      a = blank ? blank + 1 : a + std::strlen(a);
    }
    ASSERT_TRUE(program.Launch(argv, row.variables, true));
    const int end = program.WaitForExit(5000);
    ASSERT_NE(end, -1000) << "still running after 5 s";
    EXPECT_EQ(end, row.status) << Ending(end);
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

// Deep enough to run past any stack: each frame keeps a buffer that the
// call after it reads.
volatile bool g_go_deeper = true;
int Recurse(int depth) {
  if (!g_go_deeper) return 0;
  volatile char frame[1024];
  frame[depth % sizeof frame] = (char)depth;
  return Recurse(depth + 1) + frame[(depth + 1) % sizeof frame];
}

void ReadThroughNull() {
  volatile int* nowhere = nullptr;
  _exit(*nowhere);
}

void OverflowTheStack() { _exit(Recurse(0)); }

// A fault of the code itself, not a signal sent to it; an overflowed stack
// has no room left for the report, which runs on a stack of its own.
TEST(Fault, AFaultOfTheCodeIsReportedAndEndsByItsSignal) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reports this program's own faults itself";
#endif
  const struct {
    const char* what;
    void (*fault)();
  } rows[] = {
      {"a read through a null pointer", ReadThroughNull},
      {"an overflowed stack", OverflowTheStack},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      dup2(fds[1], STDERR_FILENO);
      SetUnhandledExceptionFilter(ReportingFilter);
      row.fault();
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
    const int end = WIFSIGNALED(status) ? -2000 - WTERMSIG(status) : WEXITSTATUS(status);
    EXPECT_EQ(end, -2000 - SIGSEGV) << Ending(end);
    EXPECT_EQ(LineCount(errors), 1) << errors;
    EXPECT_NE(errors.find("SIGSEGV"), std::string::npos) << errors;
  }
}

using OnDisplay = SaverWindowTest;

// A fault ends the process by its own signal, with a core file where the
// system keeps them, after one line on standard error.
TEST_F(OnDisplay, AFaultIsReportedInOneLineAndEndsByItsSignal) {
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
    SCOPED_TRACE(strsignal(fault));
    SaverProcess program;
    ASSERT_TRUE(WriteSettings(&program, "NO", "NO"));
    ASSERT_TRUE(program.Launch({"", "/s"}, {"QUIBEX_BACKEND=x11"}, true));
    ASSERT_TRUE(WaitForWindow(&program));
    program.Signal(fault);
    const int end = program.WaitForExit(5000);
    ASSERT_NE(end, -1000) << "still running 5 s after the fault";
    EXPECT_EQ(end, -2000 - fault) << Ending(end);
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
  SaverProcess program;
  ASSERT_TRUE(WriteSettings(&program, "NO", "NO"));
  const std::string point = program.folder() + "/gone";
  ASSERT_EQ(mkdir(point.c_str(), 0700), 0);
  const std::string script =
      "mount --make-rprivate / && exec 3<>/dev/fuse && mount -i -t fuse.sshfs -o "
      "fd=3,rootmode=40000,user_id=0,group_id=0 gone:/ '" + point + "' || exit 77; exec \"$0\" /s";
  const auto start = Clock::now();
  ASSERT_TRUE(program.Launch({"unshare", "-m", "sh", "-c", script, std::getenv("QUIBEX_PROGRAM")},
                             {"QUIBEX_BACKEND=x11"}, true));
  const bool shown = WaitForWindow(&program);
  if (!shown && program.WaitForExit(0) == 77)
    GTEST_SKIP() << "cannot mount FUSE in a mount namespace of its own here (needs root): "
                 << program.Errors();
  ASSERT_TRUE(shown) << "no window: " << Ending(program.WaitForExit(0)) << " " << program.Errors();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << "the window took 3 s or more";
  server().Xdotool({"mousemove", "200", "200"});
  const int end = program.WaitForExit(5000);
  ASSERT_NE(end, -1000) << "a movement did not end the saver within 5 s";
  EXPECT_EQ(end, 0) << Ending(end);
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
      SaverProcess program;
      ASSERT_TRUE(WriteSettings(&program, "NO", "NO"));  // the folder, for the waves
      const std::string start_wave = program.folder() + "/start.wav";
      const std::string exit_wave = program.folder() + "/exit.wav";
      WriteToneWave(start_wave, 200);
      WriteToneWave(exit_wave, 20000);
      ASSERT_TRUE(WriteSettings(&program, phase == kAfterSound ? start_wave : "NO",
                                phase == kInExitSound ? exit_wave : "NO"));
      server().Xdotool({"mousemove", "100", "100"});
      ASSERT_TRUE(program.Launch({"", "/s"}, {"QUIBEX_BACKEND=x11"}, true));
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
      EXPECT_NE(program.WaitForExit(kLimitMs), -1000)
          << "still running " << kLimitMs << " ms after the signal";
    }
  }
}

}  // namespace
