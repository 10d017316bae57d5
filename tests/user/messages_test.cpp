// The queue, the loop and window life as the platform runs them; the same
// cases pass on Windows (under Wine) and on winapi/.
#include "user/recorder.h"

namespace {

// Makes real windows through the USER calls and checks which messages their procedure and the loop
// got, in what order and with what values. A case usually clears the log, acts, sometimes runs the
// loop, then reads the Seen records back. Sent messages are in the log as soon as the call
// returns; posted ones, paints and timers need Pump or an explicit GetMessageA or PeekMessageA. A
// case can put a handler in CurrentHandler, which returns true to answer a message itself and
// false to leave it to the usual handling. The globals carry what handlers and callbacks saw back
// to the case.
const CREATESTRUCTA* g_create_seen = nullptr;
CREATESTRUCTA g_create_copy;
// The copied record holds only a pointer to the name, so the text is copied while the message is
// being handled.
std::string g_create_title;

// Returns false even for WM_CREATE, so creation goes on as if nobody had looked.
bool KeepCreateStruct(HWND, UINT message, WPARAM, LPARAM lparam, LRESULT*) {
  if (message == WM_CREATE) {
    // The record belongs to the creation call. Afterwards this pointer may only be compared with
    // null, and the fields are read from g_create_copy.
    g_create_seen = (const CREATESTRUCTA*)lparam;
    g_create_copy = *g_create_seen;
    // A window can be made without a name, and a std::string must not be built from null.
    g_create_title = g_create_copy.lpszName ? g_create_copy.lpszName : "";
  }
  return false;
}

}  // namespace

TEST_CASE("creation: WM_NCCREATE, WM_CREATE with the creation record, then showing and erasing") {
  Fresh();
  // WM_CREATE is sent from inside CreateWindowExA, so the handler has to be in place before the
  // call.
  CurrentHandler() = KeepCreateStruct;
  // Only the address matters: it must arrive in lpCreateParams unchanged.
  int marker = 7;
  RegisterRecorderClasses();
  HWND w = CreateWindowExA(WS_EX_TOPMOST, kRecorderClass, "Creation", WS_POPUP | WS_VISIBLE, 3, 4,
                           50, 40, nullptr, nullptr, GetModuleHandleA(nullptr), &marker);
  CHECK(w != nullptr);
  // All of it before CreateWindowExA returns; the paint comes through the loop.
  CHECK_SEQUENCE(Sequence({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATEAPP,
                           WM_ACTIVATE, WM_SETFOCUS, WM_ERASEBKGND, WM_PAINT},
                          w),
                 WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ACTIVATEAPP,
                 WM_ACTIVATE, WM_SETFOCUS, WM_ERASEBKGND);
  CHECK(g_create_seen != nullptr);
  CHECK(g_create_copy.lpCreateParams == &marker);
  CHECK_EQ(g_create_copy.x, 3);
  CHECK_EQ(g_create_copy.y, 4);
  CHECK_EQ(g_create_copy.cx, 50);
  CHECK_EQ(g_create_copy.cy, 40);
  // The record already says WS_VISIBLE although WM_SHOWWINDOW comes only after WM_CREATE.
  CHECK(g_create_copy.style & WS_VISIBLE);
  CHECK_EQ(g_create_copy.dwExStyle, WS_EX_TOPMOST);
  CHECK(g_create_title == "Creation");
  // 1 means shown for WM_SHOWWINDOW and activated for WM_ACTIVATEAPP.
  for (const Seen& s : Log()) {
    if (s.message == WM_SHOWWINDOW) CHECK_EQ(s.wparam, 1);
    if (s.message == WM_ACTIVATEAPP) CHECK_EQ(s.wparam, 1);
  }
  CHECK(IsWindowVisible(w));
  CHECK(GetForegroundWindow() == w);
  Log().clear();
  Pump();
  // WM_ERASEBKGND is asked for too, so its absence is checked: the erase was done during creation
  // and the first paint does not repeat it.
  CHECK_SEQUENCE(Sequence({WM_ERASEBKGND, WM_PAINT}, w), WM_PAINT);

  // The active window's end: the program loses the activation first.
  Log().clear();
  DestroyWindow(w);
  // There is no Pump here: DestroyWindow sends all five before it returns. The handle now serves
  // only as a value to filter the log by.
  CHECK_SEQUENCE(Sequence({WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY}, w),
                 WM_ACTIVATE, WM_ACTIVATEAPP, WM_KILLFOCUS, WM_DESTROY, WM_NCDESTROY);
  for (const Seen& s : Log())
    if (s.message == WM_ACTIVATEAPP) CHECK_EQ(s.wparam, 0);
}

TEST_CASE("a window invalidated twice before the loop runs gets one WM_PAINT for the union") {
  Fresh();
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 60, 40);
  Pump();
  Log().clear();
  // The union takes the smallest left and top and the largest right and bottom: min(2, 20) = 2,
  // min(3, 5) = 3, max(10, 30) = 30, max(8, 25) = 25. Both lie inside the 60 x 40 client area, so
  // nothing is clipped.
  RECT a = {2, 3, 10, 8}, b = {20, 5, 30, 25};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  RECT update;
  // Asking for the update rectangle does not validate it, so the paint is still due when Pump
  // runs.
  CHECK(GetUpdateRect(w, &update, FALSE));
  CHECK_EQ(update.left, 2);
  CHECK_EQ(update.top, 3);
  CHECK_EQ(update.right, 30);
  CHECK_EQ(update.bottom, 25);
  Pump();
  CHECK_EQ(Count(WM_PAINT, w), 1);
  // Painting validated the window: the answer is FALSE and the rectangle comes back empty.
  CHECK(!GetUpdateRect(w, &update, FALSE));
  CHECK_EQ(update.right - update.left, 0);
  DestroyWindow(w);
}

TEST_CASE("posted messages come in order, and WM_PAINT only once the queue is empty") {
  Fresh();
  HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 30, 20);
  Pump();
  Log().clear();
  // Invalidated before anything is posted, so WM_PAINT coming last is due to its low priority and
  // not to the order of the calls.
  InvalidateRect(w, nullptr, FALSE);
  PostMessageA(w, WM_USER + 1, 0, 0);
  PostMessageA(w, WM_USER + 2, 0, 0);
  PostMessageA(w, WM_USER + 3, 0, 0);
  MSG msg;
  // Starts as zeros, so a loop that ends early leaves a 0 that fails the checks below.
  UINT order[4] = {};
  for (int i = 0; i < 4 && PeekMessageA(&msg, w, 0, 0, PM_REMOVE); ++i) {
    order[i] = msg.message;
    DispatchMessageA(&msg);
  }
  CHECK_EQ(order[0], WM_USER + 1);
  CHECK_EQ(order[1], WM_USER + 2);
  CHECK_EQ(order[2], WM_USER + 3);
  CHECK_EQ(order[3], WM_PAINT);
  DestroyWindow(w);
}

TEST_CASE("PeekMessage: range and window filters, PM_NOREMOVE leaves the message") {
  Fresh();
  HWND a = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  HWND b = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  // The wParam of each message is a tag that tells which one a peek found.
  PostMessageA(a, WM_USER + 1, 11, 0);
  PostMessageA(b, WM_USER + 2, 22, 0);
  PostMessageA(a, WM_USER + 3, 33, 0);
  // With no window the message goes to the thread's own queue and arrives with a null hwnd.
  PostMessageA(nullptr, WM_USER + 4, 44, 0);
  MSG msg;
  struct Row {
    const char* what;
    HWND window;
    // 0 and 0 together mean no range filter.
    UINT first, last;
    WPARAM expect;  // 0: nothing
  };
  // Null as the window takes messages for any window and for the thread, while -1 takes only those
  // without a window. In the third row the range also covers WM_USER + 2, but that one is for b,
  // so a's WM_USER + 3 with 33 is found.
  const Row rows[] = {
      {"range of the third, any window", nullptr, WM_USER + 3, WM_USER + 3, 33},
      {"window b only", b, 0, 0, 22},
      {"window a, range past its messages", a, WM_USER + 2, WM_USER + 9, 33},
      {"window a, range it has nothing in", a, WM_USER + 4, WM_USER + 9, 0},
      {"thread messages only", (HWND)-1, 0, 0, 44},
  };
  for (const Row& row : rows) {
    BOOL got = PeekMessageA(&msg, row.window, row.first, row.last, PM_NOREMOVE);
    CHECK_MSG(got == (row.expect != 0), "%s: found %d", row.what, got);
    if (got) CHECK_MSG(msg.wParam == row.expect, "%s: wParam %d", row.what, (int)msg.wParam);
  }
  // Nothing was taken: removing now gives them all, in order.
  WPARAM order[4] = {};
  // The range keeps out anything that is not one of the posted messages. The order is that of
  // posting, across both windows and the thread.
  for (int i = 0; i < 4 && PeekMessageA(&msg, nullptr, WM_USER, WM_USER + 9, PM_REMOVE); ++i)
    order[i] = msg.wParam;
  CHECK_EQ(order[0], 11);
  CHECK_EQ(order[1], 22);
  CHECK_EQ(order[2], 33);
  CHECK_EQ(order[3], 44);
  CHECK(!PeekMessageA(&msg, nullptr, WM_USER, WM_USER + 9, PM_REMOVE));
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST_CASE("the quit message comes after the posted ones and ends GetMessage with its value") {
  Fresh();
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  PostMessageA(w, WM_USER, 0, 0);
  // Posted between two messages on purpose: the quit request is held apart from the queue and is
  // turned into WM_QUIT only when no posted message is left.
  PostQuitMessage(-1);
  PostMessageA(w, WM_USER + 1, 0, 0);
  MSG msg;
  CHECK_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  CHECK_EQ(msg.message, WM_USER);
  CHECK_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
  CHECK_EQ(msg.message, WM_USER + 1);
  // WM_QUIT is the message for which GetMessageA answers 0, which is what ends a loop. The exit
  // value travels in wParam, which is unsigned, hence the cast before comparing with -1.
  CHECK_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
  CHECK_EQ(msg.message, WM_QUIT);
  CHECK_EQ((int)msg.wParam, -1);
  DestroyWindow(w);
}

TEST_CASE("DefWindowProc's WM_CLOSE destroys: WM_DESTROY, then WM_NCDESTROY, children too") {
  Fresh();
  HWND parent = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 40, 40);
  HWND child = MakeWindow(WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, parent);
  CHECK(GetParent(child) == parent);
  Pump();
  Log().clear();
  // Only the parent is asked to close; the child must go with it.
  PostMessageA(parent, WM_CLOSE, 0, 0);
  Pump();
  CHECK(!IsWindow(parent));
  CHECK(!IsWindow(child));
  std::vector<std::pair<HWND, UINT>> got;
  for (const Seen& s : Log())
    if (s.message == WM_DESTROY || s.message == WM_NCDESTROY) got.push_back({s.hwnd, s.message});
  // The parent hears WM_DESTROY while its child still exists, and WM_NCDESTROY only after the
  // child is gone. The handles are compared as plain values, so it does not matter that the
  // windows no longer exist.
  std::vector<std::pair<HWND, UINT>> want = {
      {parent, WM_DESTROY}, {child, WM_DESTROY}, {child, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
  CHECK_MSG(got == want, "destruction order differs (%d messages)", (int)got.size());
}

namespace {
// Shared by the timer cases; each sets it to 0 before it starts a timer.
int g_callbacks = 0;
HWND g_callback_window = nullptr;
UINT_PTR g_callback_id = 0;
// Counts the ticks and keeps the window and id of the latest call, which the cases compare with
// what they gave SetTimer.
void CALLBACK CountTicks(HWND hwnd, UINT message, UINT_PTR id, DWORD) {
  if (message == WM_TIMER) ++g_callbacks;
  g_callback_window = hwnd;
  g_callback_id = id;
}
}  // namespace

TEST_CASE("a timer's callback is called by DispatchMessage; the window procedure never sees it") {
  Fresh();
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  g_callbacks = 0;
  CHECK_EQ(SetTimer(w, 5, 10, CountTicks), 5);
  MSG msg;
  for (int i = 0; i < 3; ++i) {
    // The filter leaves other messages in the queue, and the call waits until a tick is due.
    CHECK_EQ(GetMessageA(&msg, nullptr, WM_TIMER, WM_TIMER), 1);
    CHECK_EQ(msg.message, WM_TIMER);
    // The callback travels in lParam. That is how DispatchMessageA knows to call it in place of
    // the window procedure.
    CHECK(msg.lParam != 0);
    DispatchMessageA(&msg);
  }
  CHECK_EQ(g_callbacks, 3);
  CHECK(g_callback_window == w);
  CHECK_EQ(g_callback_id, 5);
  CHECK_EQ(Count(WM_TIMER, w), 0);
  KillTimer(w, 5);

  // Without a callback the window procedure gets it, with lParam 0.
  SetTimer(w, 6, 10, nullptr);
  CHECK_EQ(GetMessageA(&msg, w, WM_TIMER, WM_TIMER), 1);
  CHECK_EQ(msg.wParam, 6);
  CHECK_EQ(msg.lParam, 0);
  DispatchMessageA(&msg);
  CHECK_EQ(Count(WM_TIMER, w), 1);
  KillTimer(w, 6);
  DestroyWindow(w);
}

TEST_CASE("a thread timer has a window of its own choosing and reaches its callback") {
  Fresh();
  g_callbacks = 0;
  // Without a window the id passed in is not used; the system picks one and returns it, and only
  // that id can stop the timer.
  UINT_PTR id = SetTimer(nullptr, 0, 10, CountTicks);
  CHECK(id != 0);
  MSG msg;
  CHECK_EQ(GetMessageA(&msg, nullptr, WM_TIMER, WM_TIMER), 1);
  CHECK(msg.hwnd == nullptr);
  CHECK_EQ(msg.wParam, id);
  DispatchMessageA(&msg);
  CHECK_EQ(g_callbacks, 1);
  CHECK(g_callback_window == nullptr);
  CHECK(KillTimer(nullptr, id));
  // The first call removed the timer, so the second finds none.
  CHECK(!KillTimer(nullptr, id));
}

TEST_CASE("DestroyWindow kills the window's timers") {
  Fresh();
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  g_callbacks = 0;
  // One timer with a callback and one without, so both kinds must die with the window.
  SetTimer(w, 1, 10, CountTicks);
  SetTimer(w, 2, 10, nullptr);
  DestroyWindow(w);
  // Long enough for several ticks of a live 10 ms timer.
  Sleep(60);
  MSG msg;
  int timers = 0;
  // No window filter, so a tick would be found whatever window it named.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_TIMER) ++timers, DispatchMessageA(&msg);
  CHECK_EQ(timers, 0);
  CHECK_EQ(g_callbacks, 0);
}

TEST_CASE("GWLP_USERDATA holds a pointer; the other longs read back") {
  Fresh();
  HWND parent = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  // For a WS_CHILD window the menu argument is the child's id, here 42, which GWL_ID reads back.
  HWND child = CreateWindowExA(0, kRecorderClass, "c", WS_CHILD, 0, 0, 5, 5, parent, (HMENU)42,
                               GetModuleHandleA(nullptr), nullptr);
  static int target;
  // Returns the previous value, 0 in a new window. A failure also gives 0, so the next line reads
  // the pointer back.
  CHECK_EQ(SetWindowLongPtrA(parent, GWLP_USERDATA, (LONG_PTR)&target), 0);
  CHECK(GetWindowLongPtrA(parent, GWLP_USERDATA) == (LONG_PTR)&target);
  CHECK(GetWindowLongPtrA(parent, GWLP_WNDPROC) == (LONG_PTR)RecordingProc);
  CHECK_EQ(GetWindowLongA(child, GWL_ID), 42);
  CHECK(GetWindowLongA(child, GWL_STYLE) & WS_CHILD);
  CHECK(GetWindowLongA(parent, GWL_STYLE) & WS_POPUP);
  CHECK_EQ(GetWindowLongA(parent, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  DestroyWindow(parent);
}

namespace {
// Answers WM_SETTEXT itself, so the default handling that stores the text never runs.
bool RefuseTitle(HWND, UINT message, WPARAM, LPARAM, LRESULT* result) {
  if (message != WM_SETTEXT) return false;
  *result = 0;
  return true;
}
}  // namespace

TEST_CASE("window text goes through WM_SETTEXT and WM_GETTEXT; FindWindowA by class and title") {
  Fresh();
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10, nullptr, "First title");
  char text[64];
  // 11 is the length of "First title" without the terminating null.
  CHECK_EQ(GetWindowTextA(w, text, sizeof text), 11);
  CHECK(!std::strcmp(text, "First title"));
  // The size counts the terminator: 6 bytes hold "First" and the null, and the answer is 5.
  CHECK_EQ(GetWindowTextA(w, text, 6), 5);
  CHECK(!std::strcmp(text, "First"));
  CHECK(SetWindowTextA(w, "Second"));
  GetWindowTextA(w, text, sizeof text);
  CHECK(!std::strcmp(text, "Second"));
  // One set and the three reads above. The title given at creation does not come as WM_SETTEXT, or
  // the first count would be 2.
  CHECK(Count(WM_SETTEXT, w) == 1 && Count(WM_GETTEXT, w) == 3);
  CurrentHandler() = RefuseTitle;
  SetWindowTextA(w, "Third");
  GetWindowTextA(w, text, sizeof text);
  // The old text stays: it is the handling of WM_SETTEXT that changes it, not SetWindowTextA
  // itself.
  CHECK(!std::strcmp(text, "Second"));
  CurrentHandler() = nullptr;

  CHECK(FindWindowA(kRecorderClass, "Second") == w);
  // A null class matches any class; the title alone decides.
  CHECK(FindWindowA(nullptr, "Second") == w);
  CHECK(FindWindowA(kRecorderClass, "Nothing of the kind") == nullptr);
  CHECK(FindWindowA("QuibexNoSuchClass", nullptr) == nullptr);
  DestroyWindow(w);
  CHECK(FindWindowA(kRecorderClass, "Second") == nullptr);
}

TEST_CASE("window and client rectangles; a child is placed in its parent's client area") {
  Fresh();
  HWND parent = MakeWindow(WS_POPUP, 30, 20, 100, 80);
  HWND child = MakeWindow(WS_CHILD, 7, 9, 20, 10, parent);
  RECT r;
  CHECK(GetClientRect(parent, &r));
  CHECK(r.left == 0 && r.top == 0 && r.right == 100 && r.bottom == 80);
  CHECK(GetWindowRect(child, &r));
  // A plain popup has no frame, so its client area starts at its own corner: 30 + 7 = 37 and 20 +
  // 9 = 29, then 37 + 20 = 57 and 29 + 10 = 39.
  CHECK_MSG(r.left == 37 && r.top == 29 && r.right == 57 && r.bottom == 39,
            "child at (%d, %d)-(%d, %d)", (int)r.left, (int)r.top, (int)r.right, (int)r.bottom);
  CHECK(GetClientRect(GetDesktopWindow(), &r));
  CHECK_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  CHECK_EQ(r.bottom, GetSystemMetrics(SM_CYSCREEN));
  CHECK(!IsWindowVisible(child));
  DestroyWindow(parent);
  // The child was destroyed with its parent, so its handle is dead too.
  CHECK(!GetClientRect(child, &r));
}

TEST_CASE("a class registers once and unregisters only when it has no windows") {
  Fresh();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = "QuibexClassLife";
  ATOM atom = RegisterClassA(&wc);
  CHECK(atom != 0);
  // A second registration of the same name for the same module fails with 0.
  CHECK_EQ(RegisterClassA(&wc), 0);
  HWND w = CreateWindowExA(0, MAKEINTRESOURCEA(atom), "by atom", WS_POPUP, 0, 0, 5, 5, nullptr,
                           nullptr, GetModuleHandleA(nullptr), nullptr);
  CHECK(w != nullptr);
  CHECK(!UnregisterClassA("QuibexClassLife", GetModuleHandleA(nullptr)));
  // A dialog's result lives in the window bytes that its class reserves.
  CHECK_EQ(SetWindowLongPtrA(w, DWLP_MSGRESULT, 5), 0);
  CHECK_EQ(GetWindowLongPtrA(w, DWLP_MSGRESULT), 5);
  // This offset is the first byte past the reserved ones, so the read fails and gives 0.
  CHECK_EQ(GetWindowLongPtrA(w, DLGWINDOWEXTRA), 0);
  DestroyWindow(w);
  CHECK(UnregisterClassA("QuibexClassLife", GetModuleHandleA(nullptr)));
  CHECK(CreateWindowExA(0, "QuibexClassLife", "gone", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr,
                        GetModuleHandleA(nullptr), nullptr) == nullptr);
}

TEST_CASE("a class registered and unregistered again and again always gets an atom") {
  Fresh();
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QuibexAtomReuse";
  // More times than the string-atom range has atoms.
  for (int i = 0; i < 20000; ++i) {
    ATOM atom = RegisterClassA(&wc);
    CHECK_MSG(atom != 0, "registration %d failed", i);
    // One failure is enough; going on could repeat it thousands of times.
    if (!atom) break;
    // Gives the atom back. String atoms run from 0xC000 to 0xFFFF, 16384 in all, so 20000 rounds
    // succeed only if they are reused.
    UnregisterClassA("QuibexAtomReuse", GetModuleHandleA(nullptr));
  }
}

TEST_CASE("ShowWindow answers the previous visibility and sends WM_SHOWWINDOW on a change") {
  Fresh();
  HWND w = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  struct Row {
    int command;
    BOOL was_visible;
    int showwindow;  // the WM_SHOWWINDOW wParam sent, or -1 for none
  };
  // The rows run in order on one window and each starts from the visibility the last one left:
  // hidden, shown, shown, hidden, hidden, shown.
  const Row rows[] = {{SW_SHOW, FALSE, 1}, {SW_SHOW, TRUE, -1}, {SW_HIDE, TRUE, 0},
                      {SW_HIDE, FALSE, -1}, {SW_SHOWNA, FALSE, 1}};
  for (const Row& row : rows) {
    Log().clear();
    BOOL was = ShowWindow(w, row.command);
    CHECK_MSG((was != 0) == (row.was_visible != 0), "command %d: answered %d", row.command, was);
    // WM_SHOWWINDOW carries 0 or 1 here, so -1 can stand for no message.
    int sent = -1;
    for (const Seen& s : Log())
      if (s.message == WM_SHOWWINDOW) sent = (int)s.wparam;
    CHECK_MSG(sent == row.showwindow, "command %d: WM_SHOWWINDOW %d", row.command, sent);
    CHECK_EQ(IsWindowVisible(w) != 0, row.command != SW_HIDE);
  }
  DestroyWindow(w);
}

TEST_CASE("calls on a destroyed or made-up window fail without harm") {
  Fresh();
  HWND destroyed = MakeWindow(WS_POPUP, 0, 0, 10, 10);
  DestroyWindow(destroyed);
  // The first handle once named a window, the second never came from a creation call.
  HWND handles[] = {destroyed, (HWND)(UINT_PTR)0x00F0F0F0};
  for (HWND bad : handles) {
    RECT r = {1, 2, 3, 4};
    MSG msg;
    PAINTSTRUCT ps;
    char text[8] = "keep";
    CHECK(!IsWindow(bad));
    CHECK(!IsWindowVisible(bad));
    CHECK(!GetClientRect(bad, &r));
    CHECK(!GetWindowRect(bad, &r));
    CHECK(!DestroyWindow(bad));
    CHECK(!ShowWindow(bad, SW_SHOW));
    CHECK(!PostMessageA(bad, WM_USER, 0, 0));
    CHECK_EQ(SendMessageA(bad, WM_USER, 0, 0), 0);
    CHECK(!InvalidateRect(bad, nullptr, TRUE));
    CHECK(GetDC(bad) == nullptr);
    CHECK(BeginPaint(bad, &ps) == nullptr);
    CHECK_EQ(SetTimer(bad, 1, 10, nullptr), 0);
    CHECK(!KillTimer(bad, 1));
    // An error is -1, not 0, so a loop must test for more than 0 or it would run on with a bad
    // handle.
    CHECK_EQ(GetMessageA(&msg, bad, 0, 0), -1);
    CHECK(!PeekMessageA(&msg, bad, 0, 0, PM_REMOVE));
    CHECK_EQ(SetWindowLongPtrA(bad, GWLP_USERDATA, 1), 0);
    CHECK_EQ(GetWindowLongPtrA(bad, GWLP_USERDATA), 0);
    CHECK(!SetWindowTextA(bad, "x"));
    CHECK_EQ(GetWindowTextA(bad, text, sizeof text), 0);
    CHECK(GetParent(bad) == nullptr);
  }
}

CHECK_MAIN()
