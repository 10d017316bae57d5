// Input as the display delivers it: keys to the focus window, mouse
// messages to the window under the cursor, activation lost to another
// program.
#include "user/native_fixture.h"

namespace {

// Starts at a point that no test moves to, so a position that was not recorded is noticed.
POINT g_cursor_in_move = {-1, -1};
// Asks for the position while the move is being handled, to compare it with the coordinates in the
// message.
bool NoteCursor(HWND, UINT message, WPARAM, LPARAM, LRESULT*) {
  if (message == WM_MOUSEMOVE) GetCursorPos(&g_cursor_in_move);
  return false;
}

// Searches from the newest entry back and returns null if there is none, so callers assert first.
// The pointer leads into the log and is dead once the log is cleared.
const Seen* Last(UINT message) {
  for (auto it = Log().rbegin(); it != Log().rend(); ++it)
    if (it->message == message) return &*it;
  return nullptr;
}

}  // namespace

TEST_F(UserTest, KeysGoToTheFocusWindow) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  Pump();
  ASSERT_EQ(GetFocus(), w);
  struct Row {
    const char* what;
    UINT vk, flags, message;
    bool alt, released;
  };
  // Alt turns WM_KEYDOWN into WM_SYSKEYDOWN. F10 does so by itself, but with the Alt bit clear,
  // which is why the message and the bit are listed apart.
  const Row rows[] = {
      {"a key", 'A', 0, WM_KEYDOWN, false, false},
      {"its release", 'A', WINAPI_KEY_UP, WM_KEYUP, false, true},
      {"with Alt", 'X', WINAPI_KEY_ALT, WM_SYSKEYDOWN, true, false},
      {"F10 alone", VK_F10, 0, WM_SYSKEYDOWN, false, false},
      {"Escape", VK_ESCAPE, 0, WM_KEYDOWN, false, false},
  };
  for (const Row& row : rows) {
    // Otherwise Last could find the same message from an earlier row.
    Log().clear();
    WinapiInjectKey(row.vk, row.flags);
    Pump();
    const Seen* s = Last(row.message);
    ASSERT_TRUE(s) << row.what;
    EXPECT_EQ(s->hwnd, w) << row.what;
    EXPECT_EQ(s->wparam, row.vk) << row.what;
    // Bit 29 says that Alt is down, bit 31 that the key is being released.
    EXPECT_EQ((s->lparam >> 29) & 1, row.alt) << row.what;
    EXPECT_EQ((s->lparam >> 31) & 1, row.released) << row.what;
  }
}

TEST_F(UserTest, TranslateMessagePostsCharactersForKeysThatHaveThem) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
  Pump();
  WinapiInjectKey('Q', 0);
  // Not released before the second Q, which makes that one a capital. Shift and F1 themselves must
  // give no character, so four keys leave two.
  WinapiInjectKey(VK_SHIFT, 0);
  WinapiInjectKey('Q', 0);
  WinapiInjectKey(VK_F1, 0);
  Log().clear();
  Pump();
  std::vector<WPARAM> chars;
  for (const Seen& s : Log())
    if (s.message == WM_CHAR && s.hwnd == w) chars.push_back(s.wparam);
  EXPECT_EQ(chars, (std::vector<WPARAM>{'q', 'Q'}));
}

TEST_F(UserTest, MouseMessagesAreInClientCoordinatesAfterHitTestAndSetCursor) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 20, 100, 80);
  Pump();
  CurrentHandler() = NoteCursor;
  Log().clear();
  WinapiInjectMouseMove(15, 30);
  Pump();
  CHECK_SEQUENCE(Sequence({WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE}, w), WM_NCHITTEST,
                 WM_SETCURSOR, WM_MOUSEMOVE);
  const Seen* setcursor = Last(WM_SETCURSOR);
  ASSERT_TRUE(setcursor);
  EXPECT_EQ((HWND)setcursor->wparam, w);
  EXPECT_EQ(setcursor->lparam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  const Seen* move = Last(WM_MOUSEMOVE);
  ASSERT_TRUE(move);
  // The window is at (10, 20), so (15, 30) on the screen is (5, 10) inside it.
  EXPECT_EQ(LOWORD(move->lparam), 5);
  EXPECT_EQ(HIWORD(move->lparam), 10);
  EXPECT_EQ(g_cursor_in_move.x, 15) << "GetCursorPos is in screen coordinates";
  EXPECT_EQ(g_cursor_in_move.y, 30);

  struct Row {
    UINT message;
    WPARAM held;
  };
  // The buttons held after the event: a press includes its own button, a release does not. The
  // rows build on each other and must keep their order, from left through left and right down to
  // none.
  const Row rows[] = {{WM_LBUTTONDOWN, MK_LBUTTON},
                      {WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON},
                      {WM_LBUTTONUP, MK_RBUTTON},
                      {WM_MBUTTONDOWN, MK_RBUTTON | MK_MBUTTON},
                      {WM_RBUTTONUP, MK_MBUTTON},
                      {WM_MBUTTONUP, 0}};
  for (const Row& row : rows) {
    Log().clear();
    ASSERT_TRUE(WinapiInjectButton(row.message));
    Pump();
    const Seen* s = Last(row.message);
    ASSERT_TRUE(s) << std::hex << row.message;
    EXPECT_EQ(s->wparam, row.held) << std::hex << row.message;
    EXPECT_EQ(s->lparam, MAKELPARAM(5, 10));
  }
  // A message that is no button event is refused.
  EXPECT_FALSE(WinapiInjectButton(WM_MOUSEMOVE));
}

TEST_F(UserTest, MovesInARowAreMergedAndOutsideOurWindowsDropped) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  Log().clear();
  WinapiInjectMouseMove(1, 1);
  WinapiInjectMouseMove(2, 3);
  WinapiInjectMouseMove(4, 6);
  WinapiInjectMouseMove(500, 500);  // over no window of ours
  Pump();
  // The three moves become one with the last position. The fourth is dropped and must not replace
  // (4, 6).
  ASSERT_EQ(Count(WM_MOUSEMOVE, w), 1);
  EXPECT_EQ(Last(WM_MOUSEMOVE)->lparam, MAKELPARAM(4, 6));
}

TEST_F(UserTest, AWindowAppearingUnderTheRestingCursorGetsOneMouseMove) {
  HWND away = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
  // Covers the cursor, which rests at (512, 384) without any injected move; the first window does
  // not reach it.
  HWND under = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768);
  Pump();
  EXPECT_EQ(Count(WM_MOUSEMOVE, away), 0);
  ASSERT_EQ(Count(WM_MOUSEMOVE, under), 1);
  EXPECT_EQ(Last(WM_MOUSEMOVE)->lparam, MAKELPARAM(512, 384));
  CHECK_SEQUENCE(Sequence({WM_SETCURSOR, WM_MOUSEMOVE}, under), WM_SETCURSOR, WM_MOUSEMOVE);
}

TEST_F(UserTest, FocusLossSendsActivateAppZero) {
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20);
  Pump();
  ASSERT_EQ(GetForegroundWindow(), w);
  Log().clear();
  WinapiInjectFocusLoss();
  Pump();
  const Seen* s = Last(WM_ACTIVATEAPP);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->hwnd, w);
  EXPECT_EQ(s->wparam, 0u);
  EXPECT_EQ(GetForegroundWindow(), nullptr);
  EXPECT_EQ(GetFocus(), nullptr);

  // Bringing it back to the front activates the program again.
  Log().clear();
  // Checked without a Pump, so the activation has to be in the log when the call returns.
  EXPECT_TRUE(SetForegroundWindow(w));
  ASSERT_TRUE(Last(WM_ACTIVATEAPP));
  EXPECT_EQ(Last(WM_ACTIVATEAPP)->wparam, 1u);
}

TEST_F(UserTest, InputOverAPreviewReachesTheChildInTheForeignWindow) {
  HWND host = (HWND)WinapiCreateForeignWindow(200, 100, 40, 30);
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 0, 0, 40, 30, host);
  Pump();
  Log().clear();
  WinapiInjectMouseMove(210, 105);
  // Carries no position of its own and takes that of the move before: (210, 105) less the host's
  // (200, 100) is (10, 5).
  WinapiInjectButton(WM_LBUTTONDOWN);
  Pump();
  EXPECT_EQ(Count(WM_MOUSEMOVE, child), 1);
  EXPECT_EQ(Count(WM_LBUTTONDOWN, child), 1);
  EXPECT_EQ(Last(WM_LBUTTONDOWN)->lparam, MAKELPARAM(10, 5));
}
