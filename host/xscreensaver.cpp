// XScreenSaver's conventions on Linux (see xscreensaver.h).
#ifndef _WIN32
#include "host/xscreensaver.h"

#include <winapi_ext_kernel.h>
#include <winapi_ext_x11.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/host.h"
#include "host/saver_frame.h"
#include "host/xscreensaver_images.h"

namespace {

std::vector<std::string> Words(const char* text) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = text;; ++p) {
    if (*p == '\0' || *p == ' ' || *p == '\t') {
      if (!word.empty()) words.push_back(word);
      word.clear();
      if (*p == '\0') return words;
    } else {
      word += *p;
    }
  }
}

int DigitValue(char c, int base) {
  if (c >= '0' && c <= '9') return c - '0';
  if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An X window id: decimal, or hexadecimal after "0x"; 0 for anything else.
uintptr_t WindowNumber(const char* text) {
  if (!text) return 0;
  int base = 10;
  if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text += 2;
  }
  if (!*text) return 0;
  uint64_t value = 0;
  for (; *text; ++text) {
    int digit = DigitValue(*text, base);
    if (digit < 0) return 0;
    value = value * (uint64_t)base + (uint64_t)digit;
    if (value > 0xFFFFFFFFu) return 0;
  }
  return (uintptr_t)value;
}

bool IsWord(const std::string& word, const char* option) {
  // XScreenSaver takes its options with one dash or two.
  return word == option || word == std::string("-") + option;
}

// The saver's windows go on the display unless a display backend was asked
// for by name: the full-screen saver on the Wayland compositor where the
// session has one, anything placed in a window (an X window's number) on
// the X display. Without a display that can be reached, the backend ends
// the process with a message. Before this, nothing may have touched the
// display.
void ChooseDisplayBackend(bool full_screen) {
  const char* backend = std::getenv("QUIBEX_BACKEND");
  if (backend && *backend) return;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  setenv("QUIBEX_BACKEND", full_screen && wayland && *wayland ? "wayland" : "x11", 1);
}

uintptr_t RootWindow() {
  ChooseDisplayBackend(false);
  return (uintptr_t)WinapiX11RootWindow();
}

struct CoverQuestion {
  LONG width, height;
  bool covers;
};

BOOL CALLBACK CoversMonitor(HMONITOR, HDC, LPRECT rect, LPARAM data) {
  CoverQuestion* question = (CoverQuestion*)data;
  if (question->width >= rect->right - rect->left && question->height >= rect->bottom - rect->top)
    question->covers = true;
  return !question->covers;
}

// The daemon makes a window per monitor, each the size of its monitor; the
// settings' preview pane is smaller than any monitor.
bool CoversScreen(uintptr_t number) {
  ChooseDisplayBackend(false);
  HWND window = (HWND)number;
  RECT client;
  if (!IsWindow(window) || !GetClientRect(window, &client)) return false;
  if (client.right >= GetSystemMetrics(SM_CXSCREEN) &&
      client.bottom >= GetSystemMetrics(SM_CYSCREEN))
    return true;
  CoverQuestion question = {client.right, client.bottom, false};
  EnumDisplayMonitors(nullptr, nullptr, CoversMonitor, (LPARAM)&question);
  return question.covers;
}

}  // namespace

std::string XScreenSaverArguments(const char* arguments, const XScreenSaverSystem& system) {
  std::vector<std::string> words = Words(arguments ? arguments : "");
  const char* variable = system.xscreensaver_window;
  bool has_variable = variable && *variable;
  uintptr_t target = 0;
  bool chosen = false;
  for (size_t i = 0; i < words.size() && !chosen; ++i) {
    if (IsWord(words[i], "-window-id")) {
      target = i + 1 < words.size() ? WindowNumber(words[i + 1].c_str()) : 0;
      chosen = true;
    }
  }
  for (size_t i = 0; i < words.size() && !chosen; ++i) {
    if (IsWord(words[i], "-root")) {
      target = has_variable ? WindowNumber(variable) : system.root_window();
      chosen = true;
    }
  }
  // The frame is ours and of the size asked for: the full saver, whatever
  // its size.
  if (!chosen && system.in_window) {
    uintptr_t frame = system.open_window();
    return frame ? "-p " + std::to_string(frame) : "/p 0";
  }
  if (!chosen && words.empty() && has_variable) {
    target = WindowNumber(variable);
    chosen = true;
  }
  if (!chosen) return std::string();
  if (target == 0) return "/p 0";
  bool full = system.covers_screen(target);
  return std::string(full ? "-p " : "/p ") + std::to_string(target);
}

namespace {

WindowGeometry g_frame_geometry;

uintptr_t OpenFrame() {
  ChooseDisplayBackend(false);
  return (uintptr_t)OpenSaverFrame(g_frame_geometry);
}

// The window that -window-id, XSCREENSAVER_WINDOW or /p named, as given.
std::string NamedWindow(const char* arguments) {
  std::vector<std::string> words = Words(arguments);
  for (size_t i = 0; i + 1 < words.size(); ++i)
    if (IsWord(words[i], "-window-id")) return "-window-id " + words[i + 1];
  const char* variable = std::getenv("XSCREENSAVER_WINDOW");
  if (variable && *variable) return std::string("XSCREENSAVER_WINDOW ") + variable;
  return words.empty() ? std::string("the window") : words[0] + " " + words.back();
}

}  // namespace

void ApplyXScreenSaverConventions(bool in_window, const WindowGeometry& geometry) {
  const char* line = GetCommandLineA();
  // Kept: the command line is replaced below.
  const std::string arguments = SkipProgramName(line);
  g_frame_geometry = geometry;
  // The desktop's source is settled before anything reads the screen or a
  // daemon's screenshot; the dialogs need none.
  HostMode given = ReadArguments(arguments.c_str()).mode;
  const char* variable = std::getenv("XSCREENSAVER_WINDOW");
  bool dialog = given == kModeConfigureOwned || given == kModePasswordChange ||
                (given == kModeConfigure && !in_window && !(variable && *variable));
  if (!dialog) ApplyImagePreferences();
  XScreenSaverSystem system = {std::getenv("XSCREENSAVER_WINDOW"), RootWindow, CoversScreen,
                               in_window, OpenFrame};
  std::string mapped = XScreenSaverArguments(arguments.c_str(), system);
  if (!mapped.empty()) {
    std::string program(line, (size_t)(SkipProgramName(line) - line));
    while (!program.empty() && (unsigned char)program.back() <= 32) program.pop_back();
    WinapiSetCommandLine((program + " " + mapped).c_str());
  }
  // The configuration dialog has a display realisation of its own; its
  // windows must not show as bare X windows beside it.
  HostMode mode = ReadArguments(SkipProgramName(GetCommandLineA())).mode;
  if (mode == kModeSaver || mode == kModePreview) ChooseDisplayBackend(mode == kModeSaver);
}

void RequireNamedWindow(const char* given) {
  HostRequest request = ReadArguments(SkipProgramName(GetCommandLineA()));
  if (request.mode != kModePreview || IsWindow((HWND)(UINT_PTR)request.window_number)) return;
  std::fprintf(stderr, "quibex: %s: no such window\n", NamedWindow(given).c_str());
  ExitProcess(kOptionsBadStatus);
}
#endif
