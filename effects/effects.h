// The sixteen effects' draw operations, each of the shape EffectDrawFn,
// and how an effect reaches its own layout of EffectScratch.
#pragma once
#include <cstring>
#include <type_traits>

#include "saver/saver.h"

// An effect lays EffectScratch out as a record of its own, whose first
// field is `started`. A frame reads the record whole at its start and
// writes it back whole at its end: a copy, not a cast, so that neither the
// compiler nor a reader needs to reason about the two types aliasing. A
// record larger than EffectScratch does not compile.
template <class Layout>
Layout LoadScratch(const SaverState* state) {
  static_assert(sizeof(Layout) <= sizeof(EffectScratch), "larger than EffectScratch");
  static_assert(std::is_trivially_copyable_v<Layout>);
  Layout layout;
  std::memcpy(&layout, &state->scratch, sizeof layout);
  return layout;
}

template <class Layout>
void StoreScratch(SaverState* state, const Layout& layout) {
  static_assert(sizeof(Layout) <= sizeof(EffectScratch), "larger than EffectScratch");
  static_assert(std::is_trivially_copyable_v<Layout>);
  std::memcpy(&state->scratch, &layout, sizeof layout);
}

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
