#include "effects/effects.h"

int32_t DrawSnow(HWND, HDC, SaverState*) { return 1; }
int32_t DrawXZone(HWND, HDC, SaverState*) { return 1; }
