// Which of the x86 kernels the processor has.
#include "gdi/fast/kernels.h"

namespace winapi::gdi {

FastLevel ProcessorLevel() {
  // Asked before the runtime's own constructors may have run.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f") ? FastLevel::Avx512
         : __builtin_cpu_supports("avx2")  ? FastLevel::Avx2
                                           : FastLevel::Portable;
}

}  // namespace winapi::gdi
