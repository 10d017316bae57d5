#include "effects/effects.h"

int32_t DrawSmallHole(HWND, HDC, SaverState*) { return 1; }
int32_t DrawHot(HWND, HDC, SaverState*) { return 1; }
