// The three allocators: zero-filled when asked, and failing on demand for
// the tests of callers that must survive an exhausted heap.
#include <gtest/gtest.h>
#include <windows.h>
#include <winapi_ext_kernel.h>

#include <cstring>

namespace {

// Puts LocalAlloc, GlobalAlloc and HeapAlloc behind one pair of function pointers and runs the
// same checks over all three. The tests walk the table, allocate through it and hand each block
// back through the matching release, which itself checks that the free succeeded. The failure
// count set by WinapiFailNextAllocations is shared by the three allocators, so a test has to use
// up or cancel what it asked for before it makes an allocation that must succeed.
struct Allocator {
  const char* name;
  void* (*allocate)(SIZE_T bytes, bool zero);
  void (*release)(void* block);
};

// LocalFree and GlobalFree report success with a null pointer, HeapFree with a nonzero result, so
// each release checks its own convention.
const Allocator kAllocators[] = {
    {"LocalAlloc", [](SIZE_T n, bool zero) -> void* { return LocalAlloc(zero ? LPTR : LMEM_FIXED, n); },
     [](void* p) { EXPECT_EQ(LocalFree(p), nullptr); }},
    {"GlobalAlloc", [](SIZE_T n, bool zero) -> void* { return GlobalAlloc(zero ? GPTR : GMEM_FIXED, n); },
     [](void* p) { EXPECT_EQ(GlobalFree(p), nullptr); }},
    {"HeapAlloc",
     [](SIZE_T n, bool zero) -> void* { return HeapAlloc(GetProcessHeap(), zero ? HEAP_ZERO_MEMORY : 0, n); },
     [](void* p) { EXPECT_TRUE(HeapFree(GetProcessHeap(), 0, p)); }},
};

}  // namespace

TEST(Memory, ZeroFillingAllocationsAreZeroEvenInReusedMemory) {
  const SIZE_T kSize = 777;
  for (const Allocator& a : kAllocators) {
    // Dirty a block of that size first, so that a reused one would show it.
    void* dirty = a.allocate(kSize, false);
    ASSERT_NE(dirty, nullptr) << a.name;
    std::memset(dirty, 0xAB, kSize);
    a.release(dirty);
    unsigned char* block = (unsigned char*)a.allocate(kSize, true);
    ASSERT_NE(block, nullptr) << a.name;
    for (SIZE_T i = 0; i < kSize; ++i) {
      ASSERT_EQ(block[i], 0) << a.name << " byte " << i;
    }
    a.release(block);
  }
}

TEST(Memory, AZeroByteBlockIsStillABlock) {
  for (const Allocator& a : kAllocators) {
    void* first = a.allocate(0, false);
    void* second = a.allocate(0, true);
    EXPECT_NE(first, nullptr) << a.name;
    // The first block is still held here, so an equal address would mean two live blocks in one
    // place.
    EXPECT_NE(first, second) << a.name;
    a.release(first);
    a.release(second);
  }
}

TEST(Memory, TheNextAllocationsFailWhenAsked) {
  for (const Allocator& a : kAllocators) {
    WinapiFailNextAllocations(2);
    // Cleared so that the code read below can only come from the failed allocation.
    SetLastError(0);
    EXPECT_EQ(a.allocate(16, true), nullptr) << a.name;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_ENOUGH_MEMORY) << a.name;
    EXPECT_EQ(a.allocate(16, false), nullptr) << a.name;
    void* third = a.allocate(16, true);
    EXPECT_NE(third, nullptr) << a.name << ": only two were to fail";
    a.release(third);
  }
  // The failures count across the allocators, and 0 cancels what is left.
  WinapiFailNextAllocations(2);
  EXPECT_EQ(LocalAlloc(LPTR, 8), nullptr);
  EXPECT_EQ(HeapAlloc(GetProcessHeap(), 0, 8), nullptr);
  // The two calls above used up both failures, one through each allocator, so this one must
  // succeed.
  void* after = GlobalAlloc(GPTR, 8);
  EXPECT_NE(after, nullptr);
  GlobalFree(after);
  WinapiFailNextAllocations(5);
  WinapiFailNextAllocations(0);
  void* cancelled = LocalAlloc(LPTR, 8);
  EXPECT_NE(cancelled, nullptr);
  LocalFree(cancelled);
}
