// The scalar check's own test: the program is built with the SSE2 kernels
// switched off (ZEVUDE_NO_SIMD), so that the tests linked beside this one run
// the scalar bodies of the kernels in the sources built with it.
#include <gtest/gtest.h>

#include "core/base/kcompilersettings.h"

static_assert(ZEVUDE_SSE2 == 0, "the scalar check is built with the SSE2 kernels switched off");

TEST(ScalarBodies, BuiltWithoutTheSse2Kernels) { EXPECT_EQ(ZEVUDE_SSE2, 0); }
