// The sixteen effects' draw operations, each of the shape EffectDrawFn.
#pragma once
#include "saver/saver.h"

int32_t DrawVirus(HWND window, HDC dc, SaverState* state);
int32_t DrawDoroDoro(HWND window, HDC dc, SaverState* state);
int32_t DrawTileBreak(HWND window, HDC dc, SaverState* state);
int32_t DrawSmallHole(HWND window, HDC dc, SaverState* state);
int32_t DrawHot(HWND window, HDC dc, SaverState* state);
int32_t DrawFlingDesktop(HWND window, HDC dc, SaverState* state);
int32_t DrawBirdEye(HWND window, HDC dc, SaverState* state);
int32_t DrawRasterMan(HWND window, HDC dc, SaverState* state);
int32_t DrawTypoon(HWND window, HDC dc, SaverState* state);
int32_t DrawWhite(HWND window, HDC dc, SaverState* state);
int32_t DrawCragyVsync(HWND window, HDC dc, SaverState* state);
int32_t DrawSnow(HWND window, HDC dc, SaverState* state);
int32_t DrawXZone(HWND window, HDC dc, SaverState* state);
int32_t DrawBlack(HWND window, HDC dc, SaverState* state);
int32_t DrawDot(HWND window, HDC dc, SaverState* state);
int32_t DrawSystemInformation(HWND window, HDC dc, SaverState* state);
