// Starts quibex.scr with each form of command line and watches what it
// shows and what it ends with, on the real platform (Windows build only).
//
//   wine_modes_test PATH\quibex.scr
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "common/check.h"
#include "common/wine_program.h"

// The cases that run the program start it through Start, wait in WaitForWindow until one of its
// windows is recognised or it ends, act on that window with messages, and check the exit code with
// WaitForExit. Windows are told apart by class name and title alone, in ProgramWindowShows for
// top-level ones and ChildWindowShows for the preview. Cases that need a host or foreground window
// make one with MakeParentWindow; its procedure keeps forwarded help messages as window
// properties, which the preview case reads back. main sets g_scr before the cases run, and they
// share it.
static const char* g_scr = "quibex.scr";

enum Shows { kNothing, kDialog, kSaver, kPreview };

struct Watch {
  HWND found;
  Shows shows;
};

// What a top-level window of the program is.
static Shows ProgramWindowShows(HWND window) {
  wchar_t title[128] = {};
  char class_name[64] = {};
  GetWindowTextW(window, title, 128);
  GetClassNameA(window, class_name, 64);
  // Without a buffer the call returns the size needed, so a variable that is set turns the trace
  // on. The title goes out as hexadecimal UTF-16 units, which the console's code page cannot
  // garble.
  if (GetEnvironmentVariableA("QUIBEX_DEBUG", nullptr, 0)) {
    std::printf("window %p class %s title", (void*)window, class_name);
    for (wchar_t* c = title; *c; ++c) std::printf(" %04x", (unsigned)*c);
    std::printf("\n");
  }
  // The caption's Japanese part comes through the ANSI code page, so only
  // its start is compared here; the dialog's own tests check every text.
  if (std::strcmp(class_name, "#32770") == 0 && std::wcsncmp(title, L"QUIBEX - ", 9) == 0)
    return kDialog;
  // The preview has the same window class, so the title is what separates the two.
  if (std::strcmp(class_name, "WindowsScreenSaverClass") == 0 &&
      std::wcscmp(title, L"Screen Saver") == 0)
    return kSaver;
  return kNothing;
}

// What a child of the test's parent window is.
static Shows ChildWindowShows(HWND window) {
  char class_name[64] = {}, title[64] = {};
  GetClassNameA(window, class_name, 64);
  GetWindowTextA(window, title, 64);
  if (std::strcmp(class_name, "WindowsScreenSaverClass") == 0 && std::strcmp(title, "Preview") == 0)
    return kPreview;
  return kNothing;
}

static void PumpFor(DWORD ms) { PumpMessagesFor(ms); }

static LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Both messages are kept by their wparam. A property that was never set reads back as null, so a
  // message that did not arrive shows up too.
  if (message == WM_HELP || message == WM_CONTEXTMENU)
    SetPropA(window, message == WM_HELP ? "help" : "context", (HANDLE)(UINT_PTR)wparam);
  return DefWindowProcA(window, message, wparam, lparam);
}

static HWND MakeParentWindow() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ParentProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QuibexTestParent";
  // From the second case on this fails because the class exists already; the window is then made
  // from the first registration, so the result is not looked at.
  RegisterClassA(&wc);
  HWND w = CreateWindowExA(0, "QuibexTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                           10, 200, 160, nullptr, nullptr, wc.hInstance, nullptr);
  PumpFor(200);
  return w;
}

static ProgramRun Start(const char* arguments) { return StartProgram(g_scr, arguments); }

// Waits until the program shows one of its windows (a child of `parent`,
// when one is given) or ends.
static Watch WaitForWindow(const ProgramRun& run, HWND parent, DWORD ms) {
  Watch watch = {nullptr, kNothing};
  // The callback leaves its verdict in watch.shows as it goes, so the kind belongs to the window
  // that stopped the wait.
  watch.found = WaitForWindowOf(run, parent, ms, [&](HWND window) {
    watch.shows = parent ? ChildWindowShows(window) : ProgramWindowShows(window);
    return watch.shows != kNothing;
  });
  // Keeps the pair consistent: no window means kNothing, whatever the callback last stored.
  if (!watch.found) watch.shows = kNothing;
  return watch;
}

TEST_CASE("arguments that show nothing end with -1") {
  HWND parent = MakeParentWindow();
  char bad_window[64];
  // A well-formed decimal number, but not the parent's handle: it tests the window check rather
  // than the parsing of the number.
  std::snprintf(bad_window, sizeof bad_window, "/p %u", (unsigned)(UINT_PTR)parent + 1000000u);
  const char* cases[] = {"/p:1234", "/p", "/p 0", "/x", "/1", "/\ts", bad_window, "/a 0"};
  for (const char* arguments : cases) {
    ProgramRun run = Start(arguments);
    CHECK(run.started);
    Watch watch = WaitForWindow(run, nullptr, 3000);
    CHECK_MSG(watch.shows == kNothing, "[%s] showed a window", arguments);
    CHECK_MSG(WaitForExit(run, 5000) == -1, "[%s] did not end with -1", arguments);
  }
  DestroyWindow(parent);
}

TEST_CASE("no arguments and c open the configuration dialog; Cancel ends with 0") {
  HWND foreground = MakeParentWindow();
  struct Row { const char* arguments; bool owned; };
  // With c the dialog's owner must be the foreground window, even where the argument carries a
  // number of its own, as in /c:1234. Without arguments it must not be.
  const Row rows[] = {{"", false}, {"c", true}, {"/c:1234", true}};
  for (const Row& row : rows) {
    // Repeated for each row, because the dialog of the row before may have taken the foreground.
    SetForegroundWindow(foreground);
    PumpFor(100);
    ProgramRun run = Start(row.arguments);
    Watch watch = WaitForWindow(run, nullptr, 15000);
    CHECK_MSG(watch.shows == kDialog, "[%s] showed no configuration dialog", row.arguments);
    if (watch.shows == kDialog) {
      HWND owner = GetWindow(watch.found, GW_OWNER);
      CHECK_MSG((owner == foreground) == row.owned, "[%s] owner %p, foreground %p", row.arguments,
                (void*)owner, (void*)foreground);
      // The same message a click on Cancel gives: the button's id in the low word, and 0 for a
      // click in the high word.
      PostMessageA(watch.found, WM_COMMAND, IDCANCEL, 0);
    }
    CHECK_MSG(WaitForExit(run, 10000) == 0, "[%s] did not end with 0", row.arguments);
  }
  DestroyWindow(foreground);
}

TEST_CASE("s in every spelling starts the full-screen saver; a key ends it with 0") {
  const char* cases[] = {"-S", "s", "/ /s", "/S"};
  for (const char* arguments : cases) {
    ProgramRun run = Start(arguments);
    Watch watch = WaitForWindow(run, nullptr, 15000);
    CHECK_MSG(watch.shows == kSaver, "[%s] showed no saver window", arguments);
    if (watch.shows == kSaver) {
      PumpFor(300);
      // Posted straight to the window, so the case does not depend on which window has the
      // keyboard focus.
      PostMessageA(watch.found, WM_KEYDOWN, 'A', 0);
    }
    CHECK_MSG(WaitForExit(run, 10000) == 0, "[%s] did not end with 0", arguments);
  }
}

TEST_CASE("a second full-screen start brings the first to the front and ends with 0") {
  ProgramRun first = Start("/s");
  Watch watch = WaitForWindow(first, nullptr, 15000);
  CHECK(watch.shows == kSaver);
  // Started only once the first one's window shows. It gets no input, so it has to end by itself.
  ProgramRun second = Start("/s");
  CHECK_EQ(WaitForExit(second, 10000), 0);
  CHECK(IsWindow(watch.found));
  // A null handle would post the key to this test's own thread.
  if (watch.found) PostMessageA(watch.found, WM_KEYDOWN, 'A', 0);
  CHECK_EQ(WaitForExit(first, 10000), 0);
}

TEST_CASE("the preview child ignores input, passes help to its parent and dies with it") {
  HWND parent = MakeParentWindow();
  char arguments[64];
  // Window handles have 32 significant bits even in 64-bit programs, so the cast loses nothing.
  std::snprintf(arguments, sizeof arguments, "/p %u", (unsigned)(UINT_PTR)parent);
  ProgramRun run = Start(arguments);
  Watch watch = WaitForWindow(run, parent, 15000);
  CHECK(watch.shows == kPreview);
  if (watch.shows == kPreview) {
    RECT child, client;
    GetClientRect(watch.found, &child);
    GetClientRect(parent, &client);
    // Client rectangles start at 0,0, so right and bottom are the width and height: the child must
    // fill its parent.
    CHECK_EQ(child.right, client.right);
    CHECK_EQ(child.bottom, client.bottom);
    const UINT inputs[] = {WM_KEYDOWN, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
    for (UINT input : inputs) PostMessageA(watch.found, input, 0, 0);
    SetCursorPos(150, 150);
    PostMessageA(watch.found, WM_MOUSEMOVE, 0, MAKELPARAM(100, 100));
    HELPINFO help = {};
    help.cbSize = sizeof help;
    help.iContextType = HELPINFO_WINDOW;
    DWORD_PTR answer;
    // Sent rather than posted, because lparam points to a structure on this stack that must
    // outlive the handling. The limit of 3 s keeps a hung preview from blocking the test.
    SendMessageTimeoutA(watch.found, WM_HELP, 0, (LPARAM)&help, SMTO_NORMAL, 3000, &answer);
    // Both help messages leave here with a wparam of 0, so the parent's handle found in the
    // properties below must have been put in on the way.
    PostMessageA(watch.found, WM_CONTEXTMENU, 0, 0x5678);
    // The parent belongs to this thread, so what the child forwards is handled only while messages
    // are pumped.
    PumpFor(800);
    CHECK(IsWindow(watch.found));
    // A wait of 0 ms only asks: a timeout means the process still runs.
    CHECK(WaitForSingleObject(run.process.hProcess, 0) == WAIT_TIMEOUT);
    CHECK(GetPropA(parent, "help") == (HANDLE)parent);
    CHECK(GetPropA(parent, "context") == (HANDLE)parent);
  }
  // Destroying a window destroys its children, also one of another process; the program has to
  // take that as its end.
  DestroyWindow(parent);
  CHECK_EQ(WaitForExit(run, 10000), 0);
}

TEST_CASE("the program exports its two procedures under their plain names") {
  // Maps the image without running its entry point or loading the libraries it imports, so the
  // saver does not start.
  HMODULE image = LoadLibraryExA(g_scr, nullptr, DONT_RESOLVE_DLL_REFERENCES);
  CHECK(image != nullptr);
  if (!image) return;
  CHECK(GetProcAddress(image, "ScreenSaverProc") != nullptr);
  CHECK(GetProcAddress(image, "ScreenSaverConfigureDialog") != nullptr);
  FreeLibrary(image);
}

int main(int argc, char** argv) {
  // A Unix path given by the build reaches the program through Wine's Z:.
  static char path[MAX_PATH];
  if (argc > 1) {
    // For example, /build/quibex.scr becomes Z:\build\quibex.scr once the slashes are turned.
    std::snprintf(path, sizeof path, "%s%s", argv[1][0] == '/' ? "Z:" : "", argv[1]);
    for (char* c = path; *c; ++c)
      if (*c == '/') *c = '\\';
    g_scr = path;
  }
  // The path takes the place of the program name in the arguments the runner gets.
  return check::run(argc - 1, argv + 1);
}
