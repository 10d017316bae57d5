// -fps: the frame rate and the processor's share in the bottom left corner,
// as XScreenSaver's display programs show them: white on black, two lines,
// "FPS:" and "Load:", measured over about a second and shown until the
// next measure. Load is the share of the time spent drawing frames.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "config/run_settings.h"
#include "saver/saver.h"

namespace {

using Clock = std::chrono::steady_clock;

struct FrameRateBox {
  Clock::time_point window_start;
  Clock::duration busy;
  int32_t frames;
  bool started;
  char lines[2][32];
};

FrameRateBox g_box;

void CountFrameTime(Clock::time_point began, Clock::time_point ended) {
  FrameRateBox& box = g_box;
  if (!box.started) {
    box = FrameRateBox{began, {}, 0, true, {"FPS: ... ", ""}};
  }
  box.busy += ended - began;
  box.frames++;
  double seconds = std::chrono::duration<double>(ended - box.window_start).count();
  if (seconds < 1.0) return;
  double load = 100.0 * std::chrono::duration<double>(box.busy).count() / seconds;
  std::snprintf(box.lines[0], sizeof box.lines[0], "FPS:  %.1f ", box.frames / seconds);
  std::snprintf(box.lines[1], sizeof box.lines[1], "Load: %.1f%% ", load > 100 ? 100.0 : load);
  box.window_start = ended;
  box.busy = {};
  box.frames = 0;
}

void DrawFrameRateBox(HWND window, HDC dc) {
  RECT client;
  if (!GetClientRect(window, &client)) return;
  SIZE em = {};
  GetTextExtentPoint32A(dc, "m", 1, &em);
  int line_height = em.cy > 0 ? em.cy : 16;
  int lines = g_box.lines[1][0] ? 2 : 1;
  RECT box = {10, client.bottom - 10 - lines * line_height, 10 + 12 * (em.cx > 0 ? em.cx : 8),
              client.bottom - 10};
  FillRect(dc, &box, (HBRUSH)GetStockObject(BLACK_BRUSH));
  // The window's DC is its own for the whole run: what the effects set on
  // it stays theirs.
  int mode = SetBkMode(dc, TRANSPARENT);
  COLORREF colour = SetTextColor(dc, RGB(255, 255, 255));
  for (int i = 0; i < lines; ++i)
    TextOutA(dc, box.left, box.top + i * line_height, g_box.lines[i],
             (int)std::strlen(g_box.lines[i]));
  SetTextColor(dc, colour);
  SetBkMode(dc, mode);
}

}  // namespace

int DrawFrameWithRate(HWND window, HDC dc, SaverState* state) {
  if (!g_run_settings.show_frame_rate) return DrawFrame(window, dc, state);
  Clock::time_point began = Clock::now();
  int drawn = DrawFrame(window, dc, state);
  CountFrameTime(began, Clock::now());
  DrawFrameRateBox(window, dc);
  return drawn;
}
