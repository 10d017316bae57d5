#include "effects/effects.h"

int32_t DrawCragyVsync(HWND, HDC, SaverState*) { return 1; }
