// The host's input rules natively: the real host and saver over the
// headless display, with injected input on the test clock.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "host/host.h"
#include "winapi_ext_user.h"

namespace {

// The loop's value when nothing ended the saver before the time limit.
constexpr int kStillRunning = 77;

// Made by the first SetUp and shared by the tests of the suite; empty means that it has yet to be
// made.
std::string g_config_dir;

// dx and dy count for kMove alone, as a distance from where the cursor is when the input is
// injected.
struct Input {
  enum Kind { kNone, kKey, kAltKey, kButton, kMove, kFocusLoss, kDestroyParent } kind;
  int dx, dy;
};
// A timer callback gets no data of its own, so RunWith leaves the input here for InjectInput.
Input g_input;
DWORD_PTR g_parent;

// Runs from the message loop of the mode under test, which is how input arrives while RunHostMode
// has control.
void CALLBACK InjectInput(HWND, UINT, UINT_PTR id, DWORD) {
  // A timer repeats until it is killed; without this the input would come again every 3 s.
  KillTimer(nullptr, id);
  POINT at;
  GetCursorPos(&at);
  switch (g_input.kind) {
    case Input::kNone: break;
    case Input::kKey: WinapiInjectKey('A', 0); break;
    case Input::kAltKey: WinapiInjectKey(0x46, WINAPI_KEY_ALT); break;
    case Input::kButton: WinapiInjectButton(WM_RBUTTONDOWN); break;
    case Input::kMove: WinapiInjectMouseMove(at.x + g_input.dx, at.y + g_input.dy); break;
    case Input::kFocusLoss: WinapiInjectFocusLoss(); break;
    case Input::kDestroyParent: WinapiDestroyForeignWindow(g_parent); break;
  }
}

class HostInput : public ::testing::Test {
 protected:
  // Also called by a test between its runs, so it must bear repeating: the folder is made once,
  // the rest is reset each time.
  void SetUp() override {
    if (g_config_dir.empty()) {
      char pattern[] = "/tmp/quibex-host-XXXXXX";
      g_config_dir = mkdtemp(pattern);
      setenv("XDG_CONFIG_HOME", g_config_dir.c_str(), 1);
    }
    WinapiResetUser();
    WinapiUseTestClock(TRUE);
    std::memset(&g_host, 0, sizeof g_host);
    g_host.instance = GetModuleHandleA(nullptr);
  }
  void TearDown() override { WinapiResetUser(); }
  static void TearDownTestSuite() {
    std::filesystem::remove_all(g_config_dir);
    g_config_dir.clear();
  }

  // Runs a mode with `input` injected 3 s after the start and a limit of 10 s.
  int RunWith(HostRequest request, Input input) {
    // Has to be set before the run starts, since the callback reads it from inside RunHostMode.
    g_input = input;
    SetTimer(nullptr, 0, 3000, InjectInput);
    // The limit makes a run that nothing ends return kStillRunning. With the input at 3 s, the
    // host has 7 s to react to it.
    WinapiQuitAt(GetTickCount() + 10000, kStillRunning);
    int value = RunHostMode(request);
    // One run per process in the program: the next run here starts fresh,
    // without the window that the time limit left and its quit message.
    if (IsWindow(g_host.saver_window)) DestroyWindow(g_host.saver_window);
    MSG left;
    // Takes out whatever is still queued; a leftover quit message would end the next run at once.
    while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
    }
    // Only possible once the window of that class is gone, hence after DestroyWindow.
    UnregisterClassA("WindowsScreenSaverClass", g_host.instance);
    // Kept aside because the memset clears it along with the rest of g_host.
    HINSTANCE instance = g_host.instance;
    std::memset(&g_host, 0, sizeof g_host);
    g_host.instance = instance;
    return value;
  }
};

TEST_F(HostInput, FullScreenEndsOnKeysButtonsLargeMovesAndFocusLoss) {
  struct Row { const char* name; Input input; int value; };
  // The distances across and down are added: 3 + 2 and 0 + 5 end the saver, while 2 + 2 and 4 + 0
  // do not. So the limit lies between 4 and 5, and the direction does not matter.
  const Row rows[] = {
      {"a key", {Input::kKey, 0, 0}, 0},
      {"a button", {Input::kButton, 0, 0}, 0},
      {"Alt and a key", {Input::kAltKey, 0, 0}, 0},
      {"3 across and 2 down", {Input::kMove, 3, 2}, 0},
      {"5 up", {Input::kMove, 0, -5}, 0},
      {"2 across and 2 down", {Input::kMove, 2, 2}, kStillRunning},
      {"4 left", {Input::kMove, -4, 0}, kStillRunning},
      {"no input", {Input::kNone, 0, 0}, kStillRunning},
      {"another program becomes active", {Input::kFocusLoss, 0, 0}, 0},
  };
  for (const Row& row : rows) {
    SetUp();
    EXPECT_EQ(RunWith({kModeSaver, 0}, row.input), row.value) << row.name;
  }
}

TEST_F(HostInput, PreviewIgnoresInputAndEndsWithItsParent) {
  // One parent serves all the runs below, so SetUp is not called between them.
  g_parent = WinapiCreateForeignWindow(0, 0, 152, 112);
  ASSERT_NE(g_parent, 0u);
  // The move of 30 and 20 is far beyond what ends a full-screen saver.
  const Input ignored[] = {{Input::kKey, 0, 0}, {Input::kButton, 0, 0}, {Input::kMove, 30, 20}};
  for (const Input& input : ignored) {
    EXPECT_EQ(RunWith({kModePreview, (uint32_t)g_parent}, input), kStillRunning);
    EXPECT_TRUE(IsWindow((HWND)g_parent));
  }
  // Has to come last, since it destroys the parent. The value 0 tells an end through the parent
  // from the time limit's 77.
  EXPECT_EQ(RunWith({kModePreview, (uint32_t)g_parent}, {Input::kDestroyParent, 0, 0}), 0);
}

TEST_F(HostInput, PreviewOfNoWindowEndsWithMinusOne) {
  // Called without RunWith, so no time limit is set: the mode has to return by itself when the
  // number names no window.
  EXPECT_EQ(RunHostMode({kModePreview, 0}), -1);
  EXPECT_EQ(RunHostMode({kModePreview, 12345}), -1);
}

// A plain window of the saver's class plays the part of the first saver. The second start must
// return 0, and the first window must still exist and be in the foreground.
TEST_F(HostInput, SecondFullScreenStartEndsWithZeroAndLeavesTheFirst) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "WindowsScreenSaverClass";
  RegisterClassA(&wc);
  HWND running = CreateWindowExA(0, "WindowsScreenSaverClass", "Screen Saver", WS_POPUP, 0, 0, 10,
                                 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(running);
  EXPECT_EQ(RunHostMode({kModeSaver, 0}), 0);
  EXPECT_TRUE(IsWindow(running));
  EXPECT_EQ(GetForegroundWindow(), running);
}

TEST_F(HostInput, PasswordChangeOffTheWindows95FamilyEndsWithMinusOne) {
  EXPECT_EQ(RunHostMode({kModePasswordChange, 0}), -1);
}

}  // namespace
