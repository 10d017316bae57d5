#include <iterator>

#include "effects/effects.h"
#include "saver/saver.h"

#define QUIBEX_EFFECT_NAME(id, name, short_name, draw) name,
#define QUIBEX_EFFECT_DRAW(id, name, short_name, draw) draw,

const char* const EffectNames[] = {QUIBEX_EFFECT_TABLE(QUIBEX_EFFECT_NAME) nullptr};
const EffectDrawFn EffectDrawFns[] = {QUIBEX_EFFECT_TABLE(QUIBEX_EFFECT_DRAW)};

// Both are declared with their sizes in saver.h; these say that the table
// filled every slot, so that no index reaches a null name or draw operation.
static_assert(std::size(EffectNames) == kEffectCount + 1);
static_assert(std::size(EffectDrawFns) == kEffectCount);
