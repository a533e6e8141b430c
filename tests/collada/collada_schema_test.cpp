// The hand-written fixtures that stand for real documents are valid Collada
// 1.4.1, checked against the schema where this machine has it.
#include <gtest/gtest.h>

#include <string>

#include "collada_schema_util.h"

namespace zevude_2006_11_1 {
namespace {

using test::kColladaSchema;
using test::HaveColladaSchema;
using test::ValidateCollada;

TEST(ColladaSchema, RigFixtureIsValid) {
  if (!HaveColladaSchema()) GTEST_SKIP() << "no Collada schema at " << kColladaSchema;
  EXPECT_EQ(ValidateCollada(std::string(ZEVUDE_TEST_DATA_DIR) + "/collada/rig.dae"), 0);
}

}  // namespace
}  // namespace zevude_2006_11_1
