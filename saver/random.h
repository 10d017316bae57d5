// The process's one random source, a linear congruential generator whose
// arithmetic wraps modulo 2^32 (unsigned, so the wrap is defined). Inline:
// a frame of dots asks it for three numbers a square.
#pragma once
#include <cstdint>

inline uint32_t g_random_state = 1;

inline void SeedRandom(uint32_t seed) { g_random_state = seed; }

inline int32_t NextRandom() {
  g_random_state = g_random_state * 214013u + 2531011u;
  return (int32_t)((g_random_state >> 16) & 0x7FFF);
}
