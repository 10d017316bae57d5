// winapi's own allocations that a test may make fail, as
// WinapiFailNextAllocations makes the heap's fail (winapi_ext_kernel.h).
#pragma once

namespace winapi {

// Whether the next allocation is to fail; counts it as one of those asked
// to fail.
bool AllocationRefused();

}  // namespace winapi
