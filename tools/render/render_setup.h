// The render tool's stand-ins for the saver window: a SaverState made the
// way creation makes it, over a desktop picture that stands for the
// screen, with a memory surface that stands for the window.
#pragma once
#include <windows.h>

#include "image.h"
#include "saver/saver.h"

struct RenderSetup {
  int width = 0, height = 0;
  HDC screen_dc = nullptr;  // the desktop picture, width x height
  HBITMAP screen_bitmap = nullptr;
  uint32_t* screen_bits = nullptr;
  HDC window_dc = nullptr;  // what the saver draws on; starts as the desktop
  HBITMAP window_bitmap = nullptr;
  HDC readback_dc = nullptr;  // a copy of the window, read from memory
  HBITMAP readback_bitmap = nullptr;
  uint32_t* readback_bits = nullptr;
  SaverState* state = nullptr;
};

// Makes the surfaces and the state. `desktop` (null: the default desktop)
// sits at the top-left, cut to the drawing area, black where it does not
// reach. False when a surface cannot be made.
bool BeginRender(RenderSetup* setup, const Image* desktop, int width, int height, int preview,
                 int dynamic);

// The window's pixels now, width x height words, rows from the top.
const uint32_t* ReadWindow(RenderSetup* setup);

// The desktop picture, rows from the top.
const uint32_t* ReadScreen(RenderSetup* setup);

void EndRender(RenderSetup* setup);
