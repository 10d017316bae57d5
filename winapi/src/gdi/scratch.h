// Grow-only working buffers, one per use, so that steady drawing
// allocates nothing. Each path names its own uses (ReferenceScratch,
// FastScratch): a buffer is never shared by two uses that may be live at
// once.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gdi/grow_buffer.h"

namespace winapi::gdi {

template <typename Use>
uint32_t* Scratch(Use use, size_t pixels) {
  static GrowBuffer<uint32_t> buffers[(int)Use::Count];
  return GrowTo(buffers[(int)use], pixels);
}

}  // namespace winapi::gdi
