// An animated WebP of the rendered frames, for the README and bug reports
// (native build only).
#pragma once
#include <cstdint>

struct AnimationWriter;

AnimationWriter* BeginAnimation(int width, int height);
// Adds a frame shown for `duration_ms`; false when the encoder refused it.
bool AddAnimationFrame(AnimationWriter* writer, const uint32_t* pixels, int stride,
                       int duration_ms);
// Writes the file and releases the writer, also on failure.
bool FinishAnimation(AnimationWriter* writer, const char* path);
