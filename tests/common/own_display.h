// Fixtures for the tests that run the program as another process on an
// Xvfb of the suite's own: the server starts before the suite's first case
// and stops after its last.
#pragma once
#include <gtest/gtest.h>

#include "common/saver_process.h"
#include "x11/x_server.h"

// A screen of `Width` x `Height` at 24 bits.
template <int Width, int Height>
class OwnDisplayTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(server().Start(Width, Height, 24)); }
  static void TearDownTestSuite() { server().Stop(); }
  static XServer& server() {
    static XServer s;
    return s;
  }
};

// Cases that each start the full-screen saver on a small screen and look
// for its window.
class SaverWindowTest : public OwnDisplayTest<320, 240> {
 protected:
  // Waits up to 10 s, while the program runs, until the full-screen
  // window shows.
  static bool WaitForWindow(SaverProcess* program) {
    for (int waited = 0; waited < 10000 && program->Running(); waited += 10) {
      if (!server().OverrideRedirectWindows().empty()) return true;
      SleepMs(10);
    }
    return false;
  }
  // Windows of an earlier case must be gone: each case looks for a new
  // one. The pointer rests where a case's first move starts from.
  void SetUp() override {
    for (int waited = 0; waited < 5000 && !server().OverrideRedirectWindows().empty(); waited += 10)
      SleepMs(10);
    server().Xdotool({"mousemove", "100", "100"});
  }
};
