// The saver started as a daemon or a session may start it: with its
// standard streams closed, with standard error going into a pipe whose
// reader went, with a small stack, with too little memory for the screen.
// The program runs as another process on an Xvfb of the test's own, under
// bash for the limits and the redirections; its sound library is made to
// report (no configuration to read), as it does on a machine without a
// sound card.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "common/own_display.h"
#include "common/saver_process.h"
#include "common/wave_file.h"
#include "x11/x_server.h"

namespace {

// Processor ticks a core gives in `ms` (USER_HZ, 100 on Linux).
long CoreTicks(int ms) { return sysconf(_SC_CLK_TCK) * ms / 1000; }

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  return false;
#endif
}

using Surroundings = SaverWindowTest;

// Each run plays its start sound, whose library writes its complaints to
// standard error, and goes on: it stays idle (Black, a frame every
// 1.755 s) and a movement ends it with 0.
TEST_F(Surroundings, TheSaverRunsOnAndStaysIdle) {
  int dead_pipe[2];
  ASSERT_EQ(pipe(dead_pipe), 0);
  close(dead_pipe[0]);
  const std::string dead = std::to_string(dead_pipe[1]);
  const std::string run = "exec \"$0\" /s -speed 0 -effects 13 -sound-startup \"$1\"";
  const struct {
    const char* what;
    std::string script;
  } rows[] = {
      // The display connection and any pipe of ours would otherwise take
      // descriptors 0 to 2, and the complaints would land in them.
      {"standard streams closed", run + " <&- >&- 2>&-"},
      {"standard error into a pipe that no one reads", run + " 2>&" + dead + " " + dead + ">&-"},
      {"a stack of 64 KiB", "ulimit -s 64 && " + run},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SaverProcess program;
    ASSERT_TRUE(program.WriteSettings({}));
    const std::string wave = program.folder() + "/start.wav";
    WriteToneWave(wave, 200);
    server().Xdotool({"mousemove", "100", "100"});
    ASSERT_TRUE(program.Launch({"bash", "-c", row.script, std::getenv("QUIBEX_PROGRAM"), wave},
                               {"QUIBEX_BACKEND=x11", "SDL_AUDIODRIVER=alsa",
                                "ALSA_CONFIG_PATH=/nonexistent"},
                               false));
    ASSERT_TRUE(WaitForWindow(&program)) << "no window, " << program.WaitForExit(0);
    SleepMs(500);
    const long before = program.CpuTicks();
    SleepMs(2000);
    const long used = program.CpuTicks() - before;
    ASSERT_TRUE(program.Running()) << "ended with " << program.WaitForExit(0);
    EXPECT_LT(used, CoreTicks(2000) / 4) << "ticks in 2 s, far below a core expected";
    server().Xdotool({"mousemove", "200", "200"});
    EXPECT_EQ(program.WaitForExit(5000), 0);
  }
  close(dead_pipe[1]);
}

// A parent may start the program with signals blocked: SIGTERM still ends
// the run, and a fault is still reported.
TEST_F(Surroundings, SignalsBlockedByTheParentStillReachTheSaver) {
  for (int signal_number : {SIGTERM, SIGSEGV}) {
    SCOPED_TRACE(sigabbrev_np(signal_number));
    SaverProcess program;
    ASSERT_TRUE(program.WriteSettings({}));
    sigset_t blocked, kept;
    sigemptyset(&blocked);
    sigaddset(&blocked, signal_number);
    pthread_sigmask(SIG_BLOCK, &blocked, &kept);
    const bool launched = program.Launch({"", "/s"}, {"QUIBEX_BACKEND=x11"}, true);
    pthread_sigmask(SIG_SETMASK, &kept, nullptr);
    ASSERT_TRUE(launched);
    ASSERT_TRUE(WaitForWindow(&program));
    program.Signal(signal_number);
    const int end = program.WaitForExit(5000);
    ASSERT_NE(end, -1000) << "still running 5 s after the signal";
    if (signal_number == SIGSEGV) {
      EXPECT_EQ(end, -2000 - SIGSEGV);
      EXPECT_NE(program.Errors().find("SIGSEGV"), std::string::npos) << program.Errors();
    }
  }
}

// A screen whose surfaces the memory cannot hold ends the start with one
// line saying so, and with 1 as when there is no display: whether the
// surfaces themselves fail, or a reply of the screen's size that Xlib
// cannot take. The full-screen saver and XScreenSaver's -root, whose
// window is a child of the root window as large as the screen.
TEST(TooLittleMemory, AFourKScreenEndsTheStartWithOneLineAndStatusOne) {
  if (Sanitized()) GTEST_SKIP() << "the address sanitizer reserves more than the limit";
  XServer big;
  ASSERT_TRUE(big.Start(3840, 2160, 24));
  for (const char* mode : {"/s", "-root"}) {
    for (const char* limit : {"55000", "75000"}) {
      SCOPED_TRACE(std::string(mode) + " under ulimit -v " + limit);
      SaverProcess program;
      ASSERT_TRUE(program.WriteSettings({}));
      ASSERT_TRUE(program.Launch({"bash", "-c", std::string("ulimit -v ") + limit + " && exec \"$0\" \"$1\"",
                                  std::getenv("QUIBEX_PROGRAM"), mode},
                                 {"QUIBEX_BACKEND=x11"}, true));
      EXPECT_EQ(program.WaitForExit(10000), 1);
      EXPECT_EQ(program.Errors(), "quibex: not enough memory for a 3840x2160 screen\n");
    }
  }
  big.Stop();
}

}  // namespace
