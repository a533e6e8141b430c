// Helpers shared by the tests of the scene and what it owns.
#ifndef ZEVUDE_TESTS_SCENE_SCENE_TEST_UTIL_H
#define ZEVUDE_TESTS_SCENE_SCENE_TEST_UTIL_H

#include <gtest/gtest.h>

#include "core/model/kzevudemanager.h"

namespace zevude_2006_11_1 {
namespace test {

// One SDK manager per test; the classes come through the toolkit's own
// registration road.
class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mManager = CreateKZevUdeManager();
    ASSERT_NE(mManager, nullptr);
  }
  void TearDown() override {
    if (mManager) mManager->Destroy();
  }

  KZevUdeManager* mManager = nullptr;
};

}  // namespace test
}  // namespace zevude_2006_11_1

#endif
