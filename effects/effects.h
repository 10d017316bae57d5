// The effects' draw operations, each of the shape EffectDrawFn and
// declared from the rows of saver/effect_table.h, and how an effect
// reaches its own layout of EffectScratch.
#pragma once
#include <cstring>
#include <type_traits>

#include "saver/effect_table.h"
#include "saver/random.h"
#include "saver/saver_state.h"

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

#define QUIBEX_EFFECT_DRAW_FN(id, name, short_name, draw) int32_t draw(HWND window, HDC dc, SaverState* state);
QUIBEX_EFFECT_TABLE(QUIBEX_EFFECT_DRAW_FN)
#undef QUIBEX_EFFECT_DRAW_FN
