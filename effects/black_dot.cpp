#include "effects/effects.h"

int32_t DrawBlack(HWND, HDC, SaverState*) { return 1; }
int32_t DrawDot(HWND, HDC, SaverState*) { return 1; }
