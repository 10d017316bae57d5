// WinapiResetUser: USER and the display back to the start state between
// tests. Windows go without messages: a test's window procedures may refer
// to state that no longer exists.
#include "backend/backend.h"
#include "kernel/clock.h"
#include "user/user.h"
#include "winapi_ext_user.h"

extern "C" void WinapiResetUser(void) {
  using namespace winapi::user;
  ResetPaint();
  ResetWindows();
  ResetClasses();
  ResetQueue();
  ResetTimers();
  ResetActivation();
  ResetCursor();
  winapi::ResetBackend();
  winapi::ResetClock();
}
