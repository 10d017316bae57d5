// The effects' indices and display names, made from the rows of
// saver/effect_table.h; what the settings and the dialog know of the
// catalogue.
#pragma once
#include <cstdint>

#include "saver/effect_table.h"

enum EffectId : int32_t {
#define QUIBEX_EFFECT_ID(id, name, short_name, draw) id,
  QUIBEX_EFFECT_TABLE(QUIBEX_EFFECT_ID)
#undef QUIBEX_EFFECT_ID
  kEffectCount
};

// The display names in index order, then a null pointer.
extern const char* const EffectNames[kEffectCount + 1];
