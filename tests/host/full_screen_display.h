// A fixture for the tests that start the program's full-screen saver as
// another process on an Xvfb of the suite's own (320 x 240).
#pragma once

#include <gtest/gtest.h>

#include "common/saver_process.h"
#include "x11/x_server.h"

class FullScreenDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(server().Start(320, 240, 24)); }
  static void TearDownTestSuite() { server().Stop(); }
  static XServer& server() {
    static XServer s;
    return s;
  }
  // Waits until the full-screen window shows.
  static bool WaitForWindow(SaverProcess* program) {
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
