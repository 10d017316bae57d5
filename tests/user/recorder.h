// Windows for USER tests that write down the messages they receive, on the
// platform or on winapi/ alike.
//
//   HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
//   Pump();                         // every message waiting, dispatched
//   Sequence({WM_CREATE, WM_PAINT}) // the log, only those messages
#pragma once
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/check.h"

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

inline std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}

// What a test's window procedure does besides recording; null passes every
// message to DefWindowProcA. Return true with *result set to answer itself.
typedef bool (*Handler)(HWND, UINT, WPARAM, LPARAM, LRESULT* result);
inline Handler& CurrentHandler() {
  static Handler handler = nullptr;
  return handler;
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Log().push_back(Seen{hwnd, message, wparam, lparam});
  LRESULT result = 0;
  if (CurrentHandler() && CurrentHandler()(hwnd, message, wparam, lparam, &result)) return result;
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

inline const char* kRecorderClass = "QuibexRecorder";
inline const char* kOwnDCClass = "QuibexRecorderOwnDC";

// Registers again at every call: winapi's test reset forgets classes, and a
// second registration only fails.
inline void RegisterRecorderClasses() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc.lpszClassName = kRecorderClass;
  RegisterClassA(&wc);
  wc.style = CS_OWNDC;
  wc.lpszClassName = kOwnDCClass;
  RegisterClassA(&wc);
}

inline HWND MakeWindow(DWORD style, int x, int y, int w, int h, HWND parent = nullptr,
                       const char* title = "recorder", const char* cls = nullptr) {
  RegisterRecorderClasses();
  return CreateWindowExA(0, cls ? cls : kRecorderClass, title, style, x, y, w, h, parent, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Dispatches everything waiting now, timers that are due included.
inline void Pump() {
  MSG msg;
  for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// A fresh start for a case: nothing left in the queue, an empty log.
inline void Fresh() {
  CurrentHandler() = nullptr;
  Pump();
  Log().clear();
}

// The log's messages that are among `wanted`, in order.
inline std::vector<UINT> Sequence(std::initializer_list<UINT> wanted, HWND only = nullptr) {
  std::vector<UINT> out;
  for (const Seen& s : Log()) {
    if (only && s.hwnd != only) continue;
    for (UINT w : wanted)
      if (s.message == w) out.push_back(s.message);
  }
  return out;
}

inline int Count(UINT message, HWND only = nullptr) {
  int n = 0;
  for (const Seen& s : Log())
    if (s.message == message && (!only || s.hwnd == only)) ++n;
  return n;
}

inline std::string Names(const std::vector<UINT>& messages) {
  std::string out;
  char buf[16];
  for (UINT m : messages) {
    std::snprintf(buf, sizeof buf, "%s0x%04X", out.empty() ? "" : " ", m);
    out += buf;
  }
  return out;
}

#define CHECK_SEQUENCE(got, ...)                                                         \
  do {                                                                                   \
    std::vector<UINT> want_ = {__VA_ARGS__};                                             \
    std::vector<UINT> got_ = (got);                                                      \
    CHECK_MSG(got_ == want_, "messages [%s], expected [%s]", Names(got_).c_str(),        \
              Names(want_).c_str());                                                     \
  } while (0)
