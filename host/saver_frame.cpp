// -window: the full saver in an ordinary window of the desktop (Linux), as
// XScreenSaver's display programs run outside the daemon. The frame is a
// top-level window of ours; the saver runs as its child, as it runs inside
// the daemon's window, and ends when the frame is closed.
#ifndef _WIN32
#include "host/saver_frame.h"

#include <algorithm>

namespace {

const char kFrameClass[] = "QuibexFrame";

// Closing the frame destroys the saver with it; the saver's own end (its
// WM_DESTROY) ends the message loop.
LRESULT WINAPI FrameProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

RECT FramePlace(const WindowGeometry& geometry, LONG screen_width, LONG screen_height) {
  LONG width = geometry.has_size ? geometry.width : std::min<LONG>(kFrameWidth, screen_width);
  LONG height = geometry.has_size ? geometry.height : std::min<LONG>(kFrameHeight, screen_height);
  LONG x = (screen_width - width) / 2, y = (screen_height - height) / 2;
  if (geometry.has_place) {
    x = geometry.from_right ? screen_width - width - geometry.x : geometry.x;
    y = geometry.from_bottom ? screen_height - height - geometry.y : geometry.y;
  }
  return RECT{x, y, x + width, y + height};
}

HWND OpenSaverFrame(const WindowGeometry& geometry) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA frame_class = {};
  frame_class.lpfnWndProc = FrameProc;
  frame_class.hInstance = instance;
  frame_class.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
  frame_class.lpszClassName = kFrameClass;
  if (!RegisterClassA(&frame_class)) return nullptr;
  RECT place = FramePlace(geometry, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  return CreateWindowExA(0, kFrameClass, "Quibex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, place.left,
                         place.top, place.right - place.left, place.bottom - place.top, nullptr,
                         nullptr, instance, nullptr);
}
#endif
