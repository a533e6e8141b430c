#include "toolkit.h"

#include <gtest/gtest.h>

#include <cstdlib>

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
