// Every effect's frames through the saver window's whole life, as the host
// runs it on the headless display with the test clock: a settings file
// with any SPEED, DYNAMIC and CHANGE that a hand-edited file can hold
// (negative, huge, 8 and above) and any playing order; full screen, or a
// preview in a host window of any size, from none at all to larger than
// the screen; and paints of any part of the window, down to an empty one,
// which makes a 0 x 0 drawing area in preview.
#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>
#include <winapi_ext_kernel.h>
#include <winapi_ext_sound.h>
#include <winapi_ext_user.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/settings.h"
#include "fuzz/fuzz_support.h"
#include "host/host.h"
#include "saver/saver.h"

namespace {

// The loop's value when the time limit, not the saver, ended it.
constexpr int kTimeLimit = 77;

// Values a hand-edited file is likely to hold, and the edges of the
// formulas: 7 and 8 around the frame interval's sign, 15 and 16 for the
// switch interval, the ends of 32-bit arithmetic, and values whose
// intervals wrap round to short ones (17179870: 1551 ms a frame, 1073742:
// 1204 ms a switch).
const int32_t kEdgeValues[] = {0, 1, 3, 6, 7, 8, 9, 15, 16, 100, -1, -2, -4, -8,
                               17179870, 1073742, INT_MAX, INT_MIN, INT_MIN + 1};

int32_t SettingValue(FuzzedDataProvider& in) {
  if (in.ConsumeBool()) return in.ConsumeIntegral<int32_t>();
  return in.PickValueInArray(kEdgeValues);
}

struct Event {
  enum Kind { kInvalidatePart, kEmptyPaint, kSwitch } kind;
  RECT rect;
};

std::vector<Event> g_events;
size_t g_next_event;
UINT_PTR g_event_timer;

// One event per tick of a thread timer, which the host's own loop
// dispatches between the saver's frames.
void CALLBACK RunEvent(HWND, UINT, UINT_PTR id, DWORD) {
  HWND window = g_host.saver_window;
  if (g_next_event >= g_events.size() || !IsWindow(window)) {
    KillTimer(nullptr, id);
    g_event_timer = 0;
    return;
  }
  const Event& event = g_events[g_next_event++];
  switch (event.kind) {
    case Event::kInvalidatePart:
      InvalidateRect(window, &event.rect, FALSE);
      UpdateWindow(window);
      break;
    case Event::kEmptyPaint:
      // Nothing is invalid: the paint rectangle is empty.
      ValidateRect(window, nullptr);
      SendMessageA(window, WM_PAINT, 0, 0);
      break;
    case Event::kSwitch:
      // A switch tick between the switch timer's own.
      SaverTimerProc(window, WM_TIMER, kSwitchTimerId, GetTickCount());
      break;
  }
}

std::string SettingsText(FuzzedDataProvider& in) {
  char text[512];
  int32_t speed = SettingValue(in), dynamic = SettingValue(in), change = SettingValue(in);
  std::snprintf(text, sizeof text,
                "[OPTION]\r\nSPEED=%d\r\nDYNAMIC=%d\r\nCHANGE=%d\r\nSOUND_STARTUP=NO\r\n"
                "SOUND_CHANGE=NO\r\nSOUND_EXIT=NO\r\n[LIST]\r\n",
                speed, dynamic, change);
  std::string file = text;
  int count = in.ConsumeIntegralInRange(0, 20);
  for (int i = 0; i < count; ++i) {
    // Mostly real effects, now and then an index that names none.
    int entry = in.ConsumeIntegralInRange(-2, 17);
    std::snprintf(text, sizeof text, "%03d=%d\r\n", i, entry);
    file += text;
  }
  int listnum = in.ConsumeIntegralInRange(0, 9) == 0 ? SettingValue(in) : count;
  std::snprintf(text, sizeof text, "LISTNUM=%d\r\n", listnum);
  return file + text;
}

// As in a fresh process. The display itself is kept from run to run: a
// reset would paint a full-size sample desktop every time.
void StartFresh() {
  WinapiResetKernel();
  WinapiUseTestClock(TRUE);
  WinapiSoundRecord(FALSE);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  g_host = HostState{};
  g_host.instance = instance;
  g_playlist = Playlist{};
}

void EndRun() {
  if (IsWindow(g_host.saver_window)) DestroyWindow(g_host.saver_window);
  if (g_event_timer) KillTimer(nullptr, g_event_timer);
  g_event_timer = 0;
  MSG left;
  while (PeekMessageA(&left, nullptr, 0, 0, PM_REMOVE)) {
  }
  UnregisterClassA("WindowsScreenSaverClass", g_host.instance);
  WinapiSoundStopRecording();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzWindowsDirectory();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  WinapiResetUser();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string settings_path = FuzzWindowsDirectory() + "/quibex.ini";
  FuzzedDataProvider in(data, size);
  StartFresh();

  const int screen_w = in.ConsumeIntegralInRange(1, 80);
  const int screen_h = in.ConsumeIntegralInRange(1, 60);
  FUZZ_ASSERT(WinapiSetScreenSize(screen_w, screen_h), "screen %dx%d", screen_w, screen_h);
  const std::string settings = SettingsText(in);
  WriteFileBytes(settings_path, (const uint8_t*)settings.data(), settings.size());

  // Full screen; a preview, with or without the saver's preview flag; or
  // full screen with the flag, whose drawing area follows each paint.
  const int mode = in.ConsumeIntegralInRange(0, 3);
  const int parent_w = in.ConsumeIntegralInRange(0, 2 * screen_w + 40);
  const int parent_h = in.ConsumeIntegralInRange(0, 2 * screen_h + 40);
  HostRequest request = {kModeSaver, 0};
  const char* line = mode == 3 ? "quibex.scr /s /p" : "quibex.scr /s";
  if (mode == 1 || mode == 2) {
    request.mode = kModePreview;
    request.window_number = (uint32_t)WinapiCreateForeignWindow(0, 0, parent_w, parent_h);
    line = mode == 1 ? "quibex.scr /p 1" : "quibex.scr /P 1";
  }
  WinapiSetCommandLine(line);

  g_events.clear();
  g_next_event = 0;
  const int event_count = in.ConsumeIntegralInRange(0, 12);
  const int limit_w = 2 * screen_w + 40, limit_h = 2 * screen_h + 40;
  for (int i = 0; i < event_count; ++i) {
    Event event = {};
    event.kind = (Event::Kind)in.ConsumeIntegralInRange(0, 2);
    event.rect.left = in.ConsumeIntegralInRange(-8, limit_w);
    event.rect.top = in.ConsumeIntegralInRange(-8, limit_h);
    event.rect.right = in.ConsumeIntegralInRange(-8, limit_w);
    event.rect.bottom = in.ConsumeIntegralInRange(-8, limit_h);
    g_events.push_back(event);
  }
  const UINT event_period = in.ConsumeIntegralInRange(10, 700);
  // Up to 600 frames at the fastest speed: past the effects' longest cycles.
  const DWORD run_ms = in.ConsumeIntegralInRange(0, 6000);
  if (!g_events.empty()) g_event_timer = SetTimer(nullptr, 0, event_period, RunEvent);
  WinapiQuitAt(GetTickCount() + run_ms, kTimeLimit);

  const int value = RunHostMode(request);
  FUZZ_ASSERT(value == 0 || value == kTimeLimit, "the run ended with %d", value);
  EndRun();
  if (request.window_number) WinapiDestroyForeignWindow(request.window_number);
  return 0;
}
