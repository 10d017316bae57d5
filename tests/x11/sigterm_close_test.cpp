// SIGTERM inside the program, over the X display: the signal becomes the
// window's close, so the saver's own WM_DESTROY runs and the exit sound is
// played to its end before anything is released.
#include <gtest/gtest.h>
#include <windows.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "host/host.h"
#include "winapi_ext_sound.h"
#include "winapi_ext_user.h"
#include "common/saver_process.h"
#include "x11/x_server.h"

namespace {

void CALLBACK Terminate(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  raise(SIGTERM);
}

TEST(SigtermCloseTest, RunsTheSaversCloseWithItsExitSound) {
  XServer server;
  ASSERT_TRUE(server.Start(320, 240, 24));
  SaverSettingsFile settings;
  settings.sound_exit = "goodbye.wav";
  std::string folder = WriteSettingsFolder(settings);
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  setenv("QUIBEX_BACKEND", "x11", 1);
  WinapiSoundRecord(FALSE);
  std::memset(&g_host, 0, sizeof g_host);
  g_host.instance = GetModuleHandleA(nullptr);

  SetTimer(nullptr, 0, 300, Terminate);
  EXPECT_EQ(RunHostMode({kModeSaver, 0}), 0);

  int calls = WinapiSoundCallCount();
  ASSERT_GE(calls, 1);
  EXPECT_STREQ(WinapiSoundCallText(calls - 1), "goodbye.wav");
  EXPECT_EQ(WinapiSoundCallFlags(calls - 1), 0x82u) << "the exit sound does not wait for its end";
  EXPECT_FALSE(IsWindow(g_host.saver_window));
  WinapiSoundStopRecording();
  RemoveSettingsFolder(folder);
  WinapiResetUser();  // closes the backend's connection before the server goes
  server.Stop();
}

}  // namespace
