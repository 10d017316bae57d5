// Grow-only working buffers, one per use, so that steady drawing
// allocates nothing. Each path names its own uses (ReferenceScratch,
// FastScratch): a buffer is never shared by two uses that may be live at
// once.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace winapi::gdi {

template <typename Use>
uint32_t* Scratch(Use use, size_t pixels) {
  static std::vector<uint32_t> buffers[(int)Use::Count];
  std::vector<uint32_t>& b = buffers[(int)use];
  if (b.size() < pixels) b.resize(pixels);
  return b.data();
}

}  // namespace winapi::gdi
