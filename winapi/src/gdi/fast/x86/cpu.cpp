// Which of the x86 kernels the processor has, looked up once.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "gdi/fast/kernels.h"

namespace winapi::gdi {

int LineRowsLevel() {
  static const int level = [] {
    int have = __builtin_cpu_supports("avx512f") ? 2 : __builtin_cpu_supports("avx2") ? 1 : 0;
    const char* cap = std::getenv("QUIBEX_STRETCH_ISA");
    if (cap && std::strcmp(cap, "portable") == 0) return 0;
    if (cap && std::strcmp(cap, "avx2") == 0) return std::min(have, 1);
    return have;
  }();
  return level;
}

}  // namespace winapi::gdi
