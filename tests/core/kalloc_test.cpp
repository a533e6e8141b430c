#include "toolkit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

using namespace zevude_2006_11_1;

namespace {
int gMallocCalls = 0;
int gFreeCalls = 0;
void* CountingMalloc(size_t pSize) {
  ++gMallocCalls;
  return std::malloc(pSize);
}
void CountingFree(void* pPtr) {
  ++gFreeCalls;
  std::free(pPtr);
}
}  // namespace

TEST(Allocation, ForwardsThroughHooksAndIgnoresNullFree) {
  KSetAllocationHooks(&CountingMalloc, nullptr, nullptr, &CountingFree);
  gMallocCalls = gFreeCalls = 0;
  void* p = KMalloc(16);
  ASSERT_NE(p, nullptr);
  KFree(p);
  KFree(nullptr);  // must not reach the hook
  EXPECT_EQ(gMallocCalls, 1);
  EXPECT_EQ(gFreeCalls, 1);
  KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr);

  unsigned char* z = static_cast<unsigned char*>(KCalloc(4, 8));
  ASSERT_NE(z, nullptr);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(z[i], 0);
  z = static_cast<unsigned char*>(KRealloc(z, 64));
  ASSERT_NE(z, nullptr);
  KFree(z);
}

// Blocks for big buffers: from half a large page on they start on a large
// page, hold every byte asked for, and go back through the hooks with the
// allocation they came from; smaller ones are plain blocks of the hooks.
// A null block is ignored; a vector over the allocator grows and keeps its
// bytes.
TEST(Allocation, LargePageBlocksStartOnALargePageAndGoBackWhole) {
  KSetAllocationHooks(&CountingMalloc, nullptr, nullptr, &CountingFree);
  for (const size_t lSize : {size_t{1}, size_t{4096}, kLargePageSize / 2 - 1, kLargePageSize / 2,
                             kLargePageSize, kLargePageSize + 1, 3 * kLargePageSize + 12345}) {
    SCOPED_TRACE(lSize);
    gMallocCalls = gFreeCalls = 0;
    unsigned char* lBlock = static_cast<unsigned char*>(KAllocateLargePages(lSize));
    ASSERT_NE(lBlock, nullptr);
    EXPECT_EQ(gMallocCalls, 1);
    if (lSize >= kLargePageSize / 2) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(lBlock) % kLargePageSize, 0u);
    }
    // Every byte is the caller's (the sanitizer reports a touch past it).
    for (size_t i = 0; i < lSize; i += 511) lBlock[i] = static_cast<unsigned char>(i);
    lBlock[lSize - 1] = 7;
#if defined(__SANITIZE_ADDRESS__)
    // A touch just past the block is one the sanitizer reports.
    EXPECT_TRUE(__asan_address_is_poisoned(lBlock + lSize));
    EXPECT_FALSE(__asan_address_is_poisoned(lBlock + lSize - 1));
#endif
    KFreeLargePages(lBlock, lSize);
    EXPECT_EQ(gFreeCalls, 1);
  }
  gFreeCalls = 0;
  KFreeLargePages(nullptr, kLargePageSize);
  EXPECT_EQ(gFreeCalls, 0);
  KSetAllocationHooks(nullptr, nullptr, nullptr, nullptr);

  std::vector<int, KLargePageAllocator<int>> lValues;
  for (int i = 0; i < 1 << 20; ++i) lValues.push_back(i);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(lValues.data()) % kLargePageSize, 0u);
  long long lSum = 0;
  for (int lValue : lValues) lSum += lValue;
  EXPECT_EQ(lSum, (1LL << 20) * ((1LL << 20) - 1) / 2);
}

// The room just before a large-page block (where the block keeps the start
// of its allocation) is no more the caller's than the bytes after it: a
// touch there is reported as one before a KMalloc block would be, and the
// block still goes back whole.
TEST(Allocation, TouchJustBeforeALargePageBlockIsReported) {
#if defined(__SANITIZE_ADDRESS__)
  for (const size_t lSize : {size_t{1}, kLargePageSize / 2, kLargePageSize, 3 * kLargePageSize + 5}) {
    SCOPED_TRACE(lSize);
    char* lBlock = static_cast<char*>(KAllocateLargePages(lSize));
    ASSERT_NE(lBlock, nullptr);
    for (size_t i = 1; i <= 2 * sizeof(void*); ++i) {
      EXPECT_TRUE(__asan_address_is_poisoned(lBlock - i)) << i;
    }
    EXPECT_FALSE(__asan_address_is_poisoned(lBlock));
    KFreeLargePages(lBlock, lSize);
  }
  char* lBlock = static_cast<char*>(KAllocateLargePages(kLargePageSize));
  ASSERT_NE(lBlock, nullptr);
  EXPECT_DEATH(
      {
        volatile char* lBefore = lBlock - 1;
        *lBefore = 1;
      },
      "AddressSanitizer");
  KFreeLargePages(lBlock, kLargePageSize);
#else
  GTEST_SKIP() << "only the address sanitizer tells a touched byte";
#endif
}
