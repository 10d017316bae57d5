#include "effects/effects.h"

int32_t DrawSystemInformation(HWND, HDC, SaverState*) { return 1; }
