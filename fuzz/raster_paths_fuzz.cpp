// BitBlt, PatBlt and StretchBlt calls of any shape, drawn once through the
// raster layer's tuned paths and once through its reference path: every
// pixel of the destination, and of a source of its own, must agree.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/fuzz_support.h"
#include "gdi/raster_paths.h"

namespace {

// Calls in one input: enough to let an input walk between shapes.
constexpr int kMostCalls = 16;

struct BytePick {
  FuzzedDataProvider* in;
  int operator()(int lo, int hi) { return in->ConsumeIntegralInRange<int>(lo, hi); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  BytePick pick{&in};
  for (int i = 0; i < kMostCalls && in.remaining_bytes() > 0; ++i) {
    const raster_paths::Call c = raster_paths::MakeCall(pick);
    std::vector<uint32_t> src_fast, src_reference;
    const std::vector<uint32_t> reference = raster_paths::Draw(c, false, &src_reference);
    const std::vector<uint32_t> fast = raster_paths::Draw(c, true, &src_fast);
    std::string where = raster_paths::FirstDifference(c, reference, fast);
    if (where.empty() && src_fast != src_reference) where = "the source surface changed";
    FUZZ_ASSERT(where.empty(), "%s: %s", c.Describe().c_str(), where.c_str());
  }
  return 0;
}
