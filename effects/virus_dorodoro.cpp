#include "effects/effects.h"

int32_t DrawVirus(HWND, HDC, SaverState*) { return 1; }
int32_t DrawDoroDoro(HWND, HDC, SaverState*) { return 1; }
