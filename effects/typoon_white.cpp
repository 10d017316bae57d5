#include "effects/effects.h"

int32_t DrawTypoon(HWND, HDC, SaverState*) { return 1; }
int32_t DrawWhite(HWND, HDC, SaverState*) { return 1; }
