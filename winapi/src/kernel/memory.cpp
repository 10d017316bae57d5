// The three heaps of the platform are one here: the C library's.
#include <windows.h>
#include <winapi_ext_kernel.h>

#include <cstdlib>

#include "kernel/allocation.h"

// Every Local, Global and Heap allocation goes through one helper, which asks the failure counter
// first and sets the last error when it gives no block. The free calls skip the counter and go
// straight to std::free, so a block from one family can be released through another.
static int g_failures_left = 0;

void WinapiFailNextAllocations(int count) { g_failures_left = count > 0 ? count : 0; }

// Each refusal uses up one count: after a count of 2, two calls return true and the third false.
bool winapi::AllocationRefused() {
  if (g_failures_left <= 0) return false;
  --g_failures_left;
  return true;
}

static void* Allocate(SIZE_T bytes, bool zero) {
  if (winapi::AllocationRefused()) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // A zero-byte block is still a distinct, freeable block on the platform.
  if (bytes == 0) bytes = 1;
  void* block = zero ? std::calloc(1, bytes) : std::malloc(bytes);
  if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return block;
}

HLOCAL WINAPI LocalAlloc(UINT flags, SIZE_T bytes) {
  return Allocate(bytes, (flags & LMEM_ZEROINIT) != 0);
}

HLOCAL WINAPI LocalFree(HLOCAL mem) {
  std::free(mem);
  return nullptr;
}

HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes) {
  return Allocate(bytes, (flags & GMEM_ZEROINIT) != 0);
}

HGLOBAL WINAPI GlobalFree(HGLOBAL mem) {
  std::free(mem);
  return nullptr;
}

// Only its address is used, as a non-null handle; the heap calls just test it for null.
static char g_process_heap;

HANDLE WINAPI GetProcessHeap(void) { return &g_process_heap; }

LPVOID WINAPI HeapAlloc(HANDLE heap, DWORD flags, SIZE_T bytes) {
  // Returns before the helper, so a null heap uses up no pending failure and leaves the last error
  // alone.
  if (!heap) return nullptr;
  return Allocate(bytes, (flags & HEAP_ZERO_MEMORY) != 0);
}

BOOL WINAPI HeapFree(HANDLE heap, DWORD, LPVOID mem) {
  if (!heap) return FALSE;
  std::free(mem);
  return TRUE;
}
