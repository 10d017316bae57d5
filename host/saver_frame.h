// The ordinary window that -window runs the saver in (Linux).
#pragma once
#include <windows.h>

#include "host/options.h"

// XScreenSaver's display programs open at this size, made smaller to fit
// the screen.
enum { kFrameWidth = 1280, kFrameHeight = 720 };

// The frame's place on a screen of that size: -geometry's size and place,
// else the default size, centred.
RECT FramePlace(const WindowGeometry& geometry, LONG screen_width, LONG screen_height);

// Makes the frame and shows it; null when it cannot be made.
HWND OpenSaverFrame(const WindowGeometry& geometry);
