// A buffer kept from call to call that only grows: drawing repeats calls
// of a few sizes, so after the first frames it allocates nothing.
#pragma once
#include <cstddef>
#include <vector>

namespace winapi::gdi {

template <class T>
struct GrowBuffer {
  std::vector<T> items;
};

// Room for at least `count` items; what was there before is not kept for
// the caller's use.
template <class T>
T* GrowTo(GrowBuffer<T>& buffer, size_t count) {
  if (buffer.items.size() < count) buffer.items.resize(count);
  return buffer.items.data();
}

}  // namespace winapi::gdi
