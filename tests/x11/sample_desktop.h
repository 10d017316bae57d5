// The built-in sample desktop's pixels, 0x00RRGGBB, for a screen of the
// given size (kept apart from the X headers, whose names clash with the
// platform's).
#pragma once
#include <cstdint>
#include <vector>

std::vector<uint32_t> SampleDesktop(int width, int height);
