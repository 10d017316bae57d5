#include "effects/effects.h"

int32_t DrawTileBreak(HWND, HDC, SaverState*) { return 1; }
