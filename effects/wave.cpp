#include "effects/wave.h"

#include <cmath>

namespace {

// 3.1415926535 / 128, exact as a decimal.
constexpr double kWaveStep = 0.02454369260546875;

// Filled before main, so that no frame computes a sine.
double g_wave_sines[256];
const bool g_wave_sines_filled = [] {
  for (int k = 0; k < 256; ++k) g_wave_sines[k] = std::sin(k * kWaveStep);
  return true;
}();

}  // namespace

int32_t WaveShift(int32_t k, int32_t amplitude) {
  return (int32_t)(g_wave_sines[k & 255] * amplitude);
}
