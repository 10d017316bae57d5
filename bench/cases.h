// The benchmark cases: each draws one frame on surfaces made as the render
// tool makes them (the sample desktop on the snapshot, the work surface and
// a memory surface standing for the window), from the random seed 1.
#pragma once
#include <string>
#include <vector>

#include "render_setup.h"

namespace bench {

struct Case {
  std::string name;  // "virus/d0/1920x1080", "bitblt_copy/1920x1080"
  int width = 0, height = 0;
  int dynamic = 0;
  int warm_up = 0;  // frames drawn before the measured ones
  // One frame: an effect through the catalogue, or a raster primitive.
  void (*draw)(RenderSetup* setup, const Case& c) = nullptr;
  int effect = -1;  // for effects
};

// Sixteen effects at dynamic 0 and 7, then the primitives, at each size.
std::vector<Case> AllCases(const std::vector<std::pair<int, int>>& sizes);

// Surfaces for a case, its system snapshot loaded, the seed set; then the
// warm-up frames. False when a surface cannot be made.
bool BeginCase(const Case& c, RenderSetup* setup);

}  // namespace bench
