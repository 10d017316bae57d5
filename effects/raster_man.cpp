#include "effects/effects.h"

int32_t DrawRasterMan(HWND, HDC, SaverState*) { return 1; }
