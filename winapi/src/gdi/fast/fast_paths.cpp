// The level of the tuned paths, read once from the environment.
#include <cstdlib>
#include <cstring>

#include "gdi/fast/fast.h"
#include "gdi/fast/kernels.h"

namespace winapi::gdi {
namespace {

// Turns the environment's setting into a level capped at the processor's, for the global at
// start-up and again whenever the paths are switched back on.
FastLevel LevelOfEnvironment() {
  const FastLevel have = ProcessorLevel();
  const char* v = std::getenv("QUIBEX_FAST_PATHS");
  if (!v) return have;
  static const struct {
    const char* name;
    FastLevel level;
  } kNames[] = {{"off", FastLevel::Off},
                {"portable", FastLevel::Portable},
                {"avx2", FastLevel::Avx2},
                {"avx512", FastLevel::Avx512}};
  // Needs FastLevel's ascending order; the match is case-sensitive, so "AVX2" falls through to the
  // processor's level.
  for (const auto& n : kNames)
    if (std::strcmp(v, n.name) == 0) return n.level < have ? n.level : have;
  return have;
}

}  // namespace

// Zero, hence Off, to any static initialiser that runs before this one.
FastLevel g_fast_level = LevelOfEnvironment();

void SetFastPaths(bool on) { g_fast_level = on ? LevelOfEnvironment() : FastLevel::Off; }

}  // namespace winapi::gdi
