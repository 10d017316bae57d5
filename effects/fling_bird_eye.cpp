#include "effects/effects.h"

int32_t DrawFlingDesktop(HWND, HDC, SaverState*) { return 1; }
int32_t DrawBirdEye(HWND, HDC, SaverState*) { return 1; }
